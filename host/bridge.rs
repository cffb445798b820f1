//! The Rust half of the bridge: hands the compiler's token streams to the C++
//! core one group level at a time and rebuilds what the core returns. Spans
//! and groups cross as integer handles into tables that live for one call.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::cell::Cell;
use std::ffi::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::sync::atomic::{AtomicU8, Ordering};

/// The C ABI: record structs, codes and the core's functions, written from
/// `host/abi.def` (which the C++ side includes too) into `host/abi.rs`.
mod abi {
    include!("abi.rs");
}
use abi::*;

/// What a failure reports when the core had no memory left for its message.
const NO_MESSAGE: &str =
    "internal error: the macro core ended the call and had no memory left to say why";

/// Every ASCII character once, so punctuation records can point at static text.
static ASCII: [u8; 128] = {
    let mut table = [0u8; 128];
    let mut i = 0;
    while i < 128 {
        table[i] = i as u8;
        i += 1;
    }
    table
};

/// What a span handle stands for: the span, and for a leaf the tree it came
/// with and its text, so that a leaf the core hands back unchanged goes back
/// as the very tree received.
struct Origin {
    span: Span,
    leaf: Option<TokenTree>,
    text: String,
    /// The macro-made span located at `span`, once a result asks for it:
    /// the core gives one location to many generated tokens, and each
    /// `located_at` is a round trip to the compiler.
    made: Cell<Option<Span>>,
}

/// Handles handed to the core during one call.
struct Tables {
    origins: Vec<Origin>,
    /// Groups handed out unopened, with the span handle they went out with.
    groups: Vec<(Group, u32)>,
    /// The records of the last opened group, alive until the next opening.
    scratch: Vec<InToken>,
    /// Whether the host can locate the call site elsewhere; asked at the
    /// first macro-made span of the call (see `macro_made`).
    locates: Cell<Option<bool>>,
    /// A panic caught in `open_group`, resumed once the core has returned.
    panic: Option<Box<dyn std::any::Any + Send>>,
}

impl Tables {
    fn new() -> Self {
        Tables {
            origins: vec![Origin {
                span: Span::call_site(),
                leaf: None,
                text: String::new(),
                made: Cell::new(None),
            }],
            groups: vec![(Group::new(Delimiter::None, TokenStream::new()), 0)],
            scratch: Vec::new(),
            locates: Cell::new(None),
            panic: None,
        }
    }

    /// What span handle `handle` stands for, whether or not it is marked
    /// macro-made. (The small helpers run for every record are
    /// `inline(always)`, which a dev build honours too: a call each spared.)
    #[inline(always)]
    fn origin(&self, handle: u32) -> &Origin {
        match self.origins.get((handle & !SPAN_MACRO_MADE) as usize) {
            Some(origin) => origin,
            None => panic!("internal error: the core's result has span handle {handle}, which this call never gave out"),
        }
    }

    #[inline(always)]
    fn span(&self, handle: u32) -> Span {
        self.span_of(self.origin(handle), handle)
    }

    /// The span of `handle`, whose origin is `origin`.
    #[inline(always)]
    fn span_of(&self, origin: &Origin, handle: u32) -> Span {
        if handle & SPAN_MACRO_MADE == 0 {
            return origin.span;
        }
        match origin.made.get() {
            Some(span) => span,
            None => {
                let span = self.macro_made(origin.span);
                origin.made.set(Some(span));
                span
            }
        }
    }

    /// The call site located at `location`: reads as made by the macro, and
    /// points at `location`. rustc and the editor's macro server in its
    /// `RustAnalyzer` span mode make one; in its `Id` mode a span is one
    /// token's id, and the call site comes back unchanged. There the token
    /// keeps `location`, which is what an editor shows. rustc is known by
    /// `lexing_keeps_call_site`; elsewhere the first located span of each
    /// call is compared with the call site, as that server may change modes
    /// between calls.
    fn macro_made(&self, location: Span) -> Span {
        let located = Span::call_site().located_at(location);
        let locates = match self.locates.get() {
            Some(answer) => answer,
            None => {
                let answer = lexing_keeps_call_site()
                    || format!("{:?}", located) != format!("{:?}", Span::call_site());
                self.locates.set(Some(answer));
                answer
            }
        };
        if locates {
            located
        } else {
            location
        }
    }

    /// The group the compiler sent under `handle` (0 is none) and the span
    /// handle it went out with.
    #[inline(always)]
    fn group(&self, handle: u32) -> Option<&(Group, u32)> {
        match self.groups.get(handle as usize) {
            Some(_) if handle == 0 => None,
            Some(group) => Some(group),
            None => {
                panic!("internal error: group handle {handle} was never given out in this call")
            }
        }
    }

    /// A handle for `span` alone (groups).
    #[inline(always)]
    fn add_span(&mut self, span: Span) -> u32 {
        self.origins.push(Origin {
            span,
            leaf: None,
            text: String::new(),
            made: Cell::new(None),
        });
        (self.origins.len() - 1) as u32
    }

    /// The record of an identifier or literal, whose origin keeps the tree
    /// and its text; the text's bytes stay put while the table lives.
    #[inline(always)]
    fn text_leaf(
        &mut self,
        kind: u8,
        handle: u32,
        span: Span,
        text: String,
        tree: TokenTree,
    ) -> InToken {
        let record = InToken {
            kind,
            flag: 0,
            span: handle,
            handle: 0,
            text: text.as_ptr(),
            len: text.len(),
        };
        self.origins.push(Origin {
            span,
            leaf: Some(tree),
            text,
            made: Cell::new(None),
        });
        record
    }

    fn records(&mut self, stream: TokenStream) -> Vec<InToken> {
        let trees = stream.into_iter();
        let mut out = Vec::with_capacity(trees.size_hint().0);
        self.origins.reserve(trees.size_hint().0);
        for tree in trees {
            // A leaf's span handle is the origin pushed for it here; the
            // text's bytes stay put while the table lives.
            let handle = self.origins.len() as u32;
            // The texts come from `format!`, not `to_string`: `format!` runs
            // the standard library's own compiled `String` writer, while
            // `to_string` builds one in this crate, unoptimised in a dev
            // build, which costs markedly more instructions a leaf.
            let record = match tree {
                TokenTree::Ident(ref ident) => {
                    let (span, text) = (ident.span(), format!("{}", ident));
                    self.text_leaf(IDENT, handle, span, text, tree)
                }
                TokenTree::Punct(ref punct) => {
                    let ch = punct.as_char() as usize;
                    if ch >= ASCII.len() {
                        panic!(
                            "internal error: the compiler sent punctuation `{}`, which is not ASCII",
                            punct.as_char()
                        );
                    }
                    let record = InToken {
                        kind: PUNCT,
                        flag: if punct.spacing() == Spacing::Joint {
                            JOINT
                        } else {
                            ALONE
                        },
                        span: handle,
                        handle: 0,
                        text: &ASCII[ch],
                        len: 1,
                    };
                    self.origins.push(Origin {
                        span: punct.span(),
                        leaf: Some(tree),
                        text: String::new(),
                        made: Cell::new(None),
                    });
                    record
                }
                TokenTree::Literal(ref literal) => {
                    let (span, text) = (literal.span(), format!("{}", literal));
                    self.text_leaf(LITERAL, handle, span, text, tree)
                }
                TokenTree::Group(group) => {
                    let span = self.add_span(group.span());
                    let flag = match group.delimiter() {
                        Delimiter::Parenthesis => PARENTHESIS,
                        Delimiter::Brace => BRACE,
                        Delimiter::Bracket => BRACKET,
                        Delimiter::None => NO_DELIMITER,
                    };
                    self.groups.push((group, span));
                    let handle = (self.groups.len() - 1) as u32;
                    InToken {
                        kind: GROUP,
                        flag,
                        span,
                        handle,
                        text: std::ptr::null(),
                        len: 0,
                    }
                }
            };
            out.push(record);
        }
        out
    }
}

/// Hands the core the children of group `handle`. A panic stays on this side:
/// kept in the tables and resumed by `expand` once the core has unwound, as
/// the compiler's own bridge carries a panic back to its caller.
extern "C" fn open_group(context: *mut c_void, handle: u32, out: *mut InStream) -> i32 {
    // SAFETY: `context` is the `Tables` that `expand` passed for this call.
    let tables = unsafe { &mut *(context as *mut Tables) };
    let result = catch_unwind(AssertUnwindSafe(|| {
        let group = match tables.group(handle) {
            Some((group, _)) => group.stream(),
            None => panic!("internal error: the core opened group handle 0, which is no group"),
        };
        let records = tables.records(group);
        tables.scratch = records;
        InStream {
            tokens: tables.scratch.as_ptr(),
            len: tables.scratch.len(),
        }
    }));
    match result {
        Ok(stream) => {
            // SAFETY: the core passes a valid pointer to write the result to.
            unsafe { *out = stream };
            0
        }
        Err(panic) => {
            tables.panic.get_or_insert(panic);
            1
        }
    }
}

/// The delimiter of a group record whose flag `check_records` has checked.
#[inline(always)]
fn delimiter(flag: u8) -> Delimiter {
    match flag {
        PARENTHESIS => Delimiter::Parenthesis,
        BRACE => Delimiter::Brace,
        BRACKET => Delimiter::Bracket,
        NO_DELIMITER => Delimiter::None,
        _ => unreachable!("a group of delimiter {flag} passed the check"),
    }
}

/// The text of a record, which the core writes as UTF-8.
#[inline(always)]
fn as_text(bytes: &[u8]) -> &str {
    match std::str::from_utf8(bytes) {
        Ok(text) => text,
        Err(e) => {
            panic!(
                "internal error: the core's result has text that is not UTF-8 ({e}): `{}`",
                String::from_utf8_lossy(bytes)
            )
        }
    }
}

/// The tree of a leaf record that `check_records` has checked.
fn leaf(tables: &Tables, token: &OutToken, bytes: &[u8]) -> TokenTree {
    let origin = tables.origin(token.span);
    if let Origin {
        leaf: Some(original),
        text: original_text,
        ..
    } = origin
    {
        // The leaf the compiler sent, when the core hands it back unchanged.
        let unchanged = match original {
            TokenTree::Ident(_) => token.kind == IDENT && original_text.as_bytes() == bytes,
            TokenTree::Literal(_) => token.kind == LITERAL && original_text.as_bytes() == bytes,
            TokenTree::Punct(punct) => {
                token.kind == PUNCT
                    && punct.as_char() as u32 == bytes[0] as u32
                    && (punct.spacing() == Spacing::Joint) == (token.flag == JOINT)
            }
            TokenTree::Group(_) => false,
        };
        // A macro-made span is never the leaf's own: no leaf is reused for it.
        if unchanged && token.span & SPAN_MACRO_MADE == 0 {
            return original.clone();
        }
    }
    let span = tables.span_of(origin, token.span);
    match token.kind {
        IDENT => {
            // Byte tests: each library call costs in an unoptimised build.
            if bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#' {
                Ident::new_raw(as_text(&bytes[2..]), span).into()
            } else {
                Ident::new(as_text(bytes), span).into()
            }
        }
        PUNCT => {
            let spacing = if token.flag == JOINT {
                Spacing::Joint
            } else {
                Spacing::Alone
            };
            let mut punct = Punct::new(bytes[0] as char, spacing);
            punct.set_span(span);
            punct.into()
        }
        LITERAL => {
            let text = as_text(bytes);
            let integer = match bytes.first() {
                Some(b) if b.is_ascii_digit() => plain_integer(text),
                _ => None,
            };
            let mut literal: Literal = match integer {
                Some(literal) => literal,
                None => match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => panic!(
                        "internal error: the core's result has a literal that does not lex: `{text}`"
                    ),
                },
            };
            literal.set_span(span);
            literal.into()
        }
        kind => unreachable!("a leaf record of kind {kind} passed the check"),
    }
}

/// The literal `text` spells, made without the compiler's lexer, for the one
/// form whose constructor writes exactly `text` back: a decimal integer
/// written plainly, unsuffixed or `usize`. Anything else is `None`. (Strings
/// go through the lexer: `Literal::string` is only a little cheaper, and
/// checking that a string has nothing it would escape costs more.)
fn plain_integer(text: &str) -> Option<Literal> {
    let bytes = text.as_bytes();
    let mut value: u64 = 0;
    let mut digits = 0;
    while digits < bytes.len() && digits < 20 {
        let b = bytes[digits];
        if !b.is_ascii_digit() {
            break;
        }
        value = value.checked_mul(10)?.checked_add(u64::from(b - b'0'))?;
        digits += 1;
    }
    if digits == 0 || (bytes[0] == b'0' && digits > 1) {
        return None;
    }
    match &bytes[digits..] {
        b"" => Some(Literal::u64_unsuffixed(value)),
        b"usize" if value <= usize::MAX as u64 => Some(Literal::usize_suffixed(value as usize)),
        _ => None,
    }
}

/// One level of the result, gathered so that the compiler sees few bridge
/// calls: its leaves and groups wait at the end of the rebuild's shared
/// buffer, from `start` on, until a lexed text comes; then they join `stream`
/// in one step, and the text after them. (`joined` says whether `stream`
/// holds anything, which asking it would cost a call.) One buffer for all
/// levels spares an allocation a group.
struct Level {
    stream: TokenStream,
    joined: bool,
    start: usize,
}

impl Level {
    fn new(start: usize) -> Self {
        Level {
            stream: TokenStream::new(),
            joined: false,
            start,
        }
    }

    fn push_stream(&mut self, trees: &mut Vec<TokenTree>, stream: TokenStream) {
        if !self.joined && trees.len() == self.start {
            self.stream = stream;
        } else {
            self.flush(trees);
            self.stream.extend(std::iter::once(stream));
        }
        self.joined = true;
    }

    fn flush(&mut self, trees: &mut Vec<TokenTree>) {
        if trees.len() == self.start {
            return;
        }
        let waiting = trees.drain(self.start..);
        if self.joined {
            self.stream.extend(waiting);
        } else {
            self.stream = waiting.collect();
            self.joined = true;
        }
    }

    fn finish(mut self, trees: &mut Vec<TokenTree>) -> TokenStream {
        self.flush(trees);
        self.stream
    }
}

/// `lexed`, a stream parsed from text, with the call site's span on every
/// token. rustc gives lexed tokens that span already; other hosts (the
/// editor's macro server) give each the range it had in the text, so there
/// every token is given the call site again.
fn with_call_site(lexed: TokenStream) -> TokenStream {
    if lexing_keeps_call_site() {
        lexed
    } else {
        respanned(lexed, Span::call_site())
    }
}

/// Whether the host gives every token parsed from text exactly the call
/// site's span, asked once per process: a process that loaded the library
/// serves one host for good. Only rustc answers yes: its spans print as
/// `#N bytes(A..B)`, and both tokens of a parsed `a b` print as the call
/// site does. (The editor's server prints its spans otherwise, in either of
/// its span modes, so that switching modes cannot make an early answer
/// wrong.) A host that answers no only costs the respanning.
fn lexing_keeps_call_site() -> bool {
    const UNKNOWN: u8 = 0;
    const YES: u8 = 1;
    const NO: u8 = 2;
    static ANSWER: AtomicU8 = AtomicU8::new(UNKNOWN);
    match ANSWER.load(Ordering::Relaxed) {
        YES => true,
        NO => false,
        _ => {
            let call_site = format!("{:?}", Span::call_site());
            let rustc_form = call_site.starts_with('#')
                && call_site.contains(" bytes(")
                && call_site.ends_with(')');
            let keeps = rustc_form
                && match "a b".parse::<TokenStream>() {
                    Ok(lexed) => {
                        let spans: Vec<String> = lexed
                            .into_iter()
                            .map(|t| format!("{:?}", t.span()))
                            .collect();
                        spans.len() == 2 && spans.iter().all(|span| *span == call_site)
                    }
                    Err(_) => false,
                };
            ANSWER.store(if keeps { YES } else { NO }, Ordering::Relaxed);
            keeps
        }
    }
}

/// `stream` with `span` on every token and group, without recursing on
/// nesting depth.
fn respanned(stream: TokenStream, span: Span) -> TokenStream {
    struct Frame {
        group: Option<Group>,
        trees: std::vec::IntoIter<TokenTree>,
        done: Vec<TokenTree>,
    }
    let top: Vec<TokenTree> = stream.into_iter().collect();
    let mut stack = vec![Frame {
        group: None,
        done: Vec::with_capacity(top.len()),
        trees: top.into_iter(),
    }];
    loop {
        let frame = stack.last_mut().expect("nonempty stack");
        match frame.trees.next() {
            Some(TokenTree::Group(group)) => {
                let inner: Vec<TokenTree> = group.stream().into_iter().collect();
                stack.push(Frame {
                    group: Some(group),
                    done: Vec::with_capacity(inner.len()),
                    trees: inner.into_iter(),
                });
            }
            Some(mut tree) => {
                tree.set_span(span);
                frame.done.push(tree);
            }
            None => {
                let frame = stack.pop().expect("nonempty stack");
                let stream: TokenStream = frame.done.into_iter().collect();
                match (frame.group, stack.last_mut()) {
                    (Some(original), Some(parent)) => {
                        let mut group = Group::new(original.delimiter(), stream);
                        group.set_span(span);
                        parent.done.push(group.into());
                    }
                    _ => return stream,
                }
            }
        }
    }
}

/// Checks that the core's prefix-ordered records describe trees the bridge
/// can build: every kind and flag one the ABI declares, every text inside
/// `text` and a punctuation record's a single punctuation character, and the
/// counts of the groups adding up to exactly `top_level` trees. Panics with
/// the first fault. What needs the tables (span and group handles, and
/// whether texts are UTF-8) is checked as the trees are built. (Plain
/// comparisons and indexing throughout: in a dev build each library call,
/// a checked addition or a range slice included, is a call a record.)
fn check_records(tokens: &[OutToken], top_level: usize, text: &[u8]) {
    // How many records are still to come: each record takes one place and a
    // new group adds its children's. The records are prefix-ordered trees of
    // the announced counts exactly when this stays above zero until the last
    // record and ends at zero.
    let mut due = top_level;
    let mut i = 0;
    while i < tokens.len() {
        let token = &tokens[i];
        i += 1;
        if due == 0 {
            panic!(
                "internal error: the core's result has more top-level records than it announced"
            );
        }
        due -= 1;
        if token.kind == GROUP {
            if token.flag > NO_DELIMITER {
                panic!(
                    "internal error: the core's result has a group of unknown delimiter {}",
                    token.flag
                );
            }
            if token.handle == 0 {
                due += token.count as usize;
            }
        } else if matches!(token.kind, IDENT | PUNCT | LITERAL | TEXT) {
            if token.text_offset > text.len() || token.text_len > text.len() - token.text_offset {
                panic!(
                    "internal error: the core's result has text at {}..+{} of {} bytes",
                    token.text_offset,
                    token.text_len,
                    text.len()
                );
            }
            if token.kind == PUNCT {
                check_punct(token, text);
            }
        } else {
            panic!(
                "internal error: the core's result has a record of unknown kind {}",
                token.kind
            );
        }
    }
    if due != 0 {
        panic!("internal error: the core's result ends before all the trees it announced");
    }
}

/// The spacing and the character of a punctuation record whose text is
/// inside `text`.
#[inline(always)]
fn check_punct(token: &OutToken, text: &[u8]) {
    if token.flag != ALONE && token.flag != JOINT {
        panic!(
            "internal error: the core's result has punctuation of unknown spacing {}",
            token.flag
        );
    }
    // The characters `Punct::new` takes.
    let one_char = token.text_len == 1
        && matches!(
            text[token.text_offset],
            b'=' | b'<'
                | b'>'
                | b'!'
                | b'~'
                | b'+'
                | b'-'
                | b'*'
                | b'/'
                | b'%'
                | b'^'
                | b'&'
                | b'|'
                | b'@'
                | b'.'
                | b','
                | b';'
                | b':'
                | b'#'
                | b'$'
                | b'?'
                | b'\''
        );
    if !one_char {
        panic!(
            "internal error: the core's result has punctuation `{}`, which is not one punctuation character",
            String::from_utf8_lossy(&text[token.text_offset..token.text_offset + token.text_len])
        );
    }
}

/// Rebuilds the core's prefix-ordered records, once checked, into a stream,
/// without recursing on nesting depth.
fn rebuild(tables: &Tables, tokens: &[OutToken], top_level: usize, text: &[u8]) -> TokenStream {
    check_records(tokens, top_level, text);
    assemble(tables, tokens, top_level, text)
}

/// The trees of records that `check_records` has checked.
fn assemble(tables: &Tables, tokens: &[OutToken], top_level: usize, text: &[u8]) -> TokenStream {
    struct Frame {
        delimiter: Delimiter,
        span: Span,
        left: usize,
        level: Level,
    }
    // The trees of every open level, innermost last.
    let mut trees: Vec<TokenTree> = Vec::with_capacity(tokens.len());
    // The innermost open group, or the top level; the groups around it.
    let mut open = Frame {
        delimiter: Delimiter::None,
        span: Span::call_site(),
        left: top_level,
        level: Level::new(0),
    };
    let mut outer: Vec<Frame> = Vec::new();
    for token in tokens {
        open.left -= 1;
        if token.kind == GROUP {
            let span = tables.span(token.span);
            if let Some((original, original_span)) = tables.group(token.handle) {
                // The very group the compiler sent, delimiter spans and all,
                // unless the core gave it another span.
                let mut group = original.clone();
                if token.span != *original_span {
                    group.set_span(span);
                }
                trees.push(group.into());
            } else {
                let inner = Frame {
                    delimiter: delimiter(token.flag),
                    span,
                    left: token.count as usize,
                    level: Level::new(trees.len()),
                };
                outer.push(std::mem::replace(&mut open, inner));
            }
        } else {
            let bytes = &text[token.text_offset..token.text_offset + token.text_len];
            if token.kind == TEXT {
                let text = as_text(bytes);
                match text.parse::<TokenStream>() {
                    Ok(stream) => open.level.push_stream(&mut trees, with_call_site(stream)),
                    Err(_) => panic!(
                        "internal error: the core's result has text that does not lex: `{text}`"
                    ),
                }
            } else {
                let tree = leaf(tables, token, bytes);
                trees.push(tree);
            }
        }
        // Close every group the record just placed completed.
        while open.left == 0 {
            let parent = match outer.pop() {
                Some(parent) => parent,
                None => break,
            };
            let done = std::mem::replace(&mut open, parent);
            let mut group = Group::new(done.delimiter, done.level.finish(&mut trees));
            group.set_span(done.span);
            trees.push(group.into());
        }
    }
    open.level.finish(&mut trees)
}

/// Runs operation `op` of the C++ core (a macro's row, for the crate root) on
/// the given streams.
pub(crate) fn expand(op: u32, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut tables = Tables::new();
    let args = tables.records(args);
    let item = tables.records(item);
    let mut out = Output {
        tokens: std::ptr::null_mut(),
        len: 0,
        top_level: 0,
        text: std::ptr::null_mut(),
        text_len: 0,
        message: std::ptr::null_mut(),
        message_len: 0,
    };
    let (major, minor, update) = char::UNICODE_VERSION;
    // SAFETY: the records and the tables outlive the call; the core fills
    // `out`, which is released below with the core's own free function.
    let status = unsafe {
        quarlo_expand(
            op,
            InStream {
                tokens: args.as_ptr(),
                len: args.len(),
            },
            InStream {
                tokens: item.as_ptr(),
                len: item.len(),
            },
            UnicodeVersion {
                major,
                minor,
                update,
            },
            &mut tables as *mut Tables as *mut c_void,
            open_group,
            &mut out,
        )
    };
    // The rebuilt stream (or the panic that stopped it), or the message that
    // ends the expansion, `None` when the core had no memory left for one.
    let result = match status {
        OK => {
            // SAFETY: on success the core hands back `len` records and `text_len` bytes.
            let (tokens, text) = unsafe {
                (
                    slice_or_empty(out.tokens as *const OutToken, out.len),
                    slice_or_empty(out.text as *const u8, out.text_len),
                )
            };
            Ok(catch_unwind(AssertUnwindSafe(|| {
                rebuild(&tables, tokens, out.top_level, text)
            })))
        }
        ABORT | FAILURE => {
            // SAFETY: on an abort or a failure the core hands back
            // `message_len` bytes of message, none when it could not.
            let message = unsafe { slice_or_empty(out.message as *const u8, out.message_len) };
            Err((!message.is_empty()).then(|| String::from_utf8_lossy(message).into_owned()))
        }
        _ => Err(Some(format!(
            "internal error: the macro core returned the unknown status {status}"
        ))),
    };
    // SAFETY: `out` was filled by `quarlo_expand` and is released once.
    unsafe { quarlo_free_output(&mut out) };
    if let Some(panic) = tables.panic.take() {
        std::panic::resume_unwind(panic);
    }
    match result {
        Ok(Ok(stream)) => stream,
        Ok(Err(panic)) => std::panic::resume_unwind(panic),
        // An abort and an internal failure both end the expansion with their
        // message; the compiler reports it as a failed macro invocation.
        Err(Some(message)) => panic!("{message}"),
        // A fixed text, which needs no memory to report.
        Err(None) => std::panic::panic_any(NO_MESSAGE),
    }
}

// Rust before 1.65 calls the inner `unsafe` block unneeded; newer lints
// (`unsafe_op_in_unsafe_fn`) ask for it.
#[allow(unused_unsafe)]
unsafe fn slice_or_empty<'a, T>(ptr: *const T, len: usize) -> &'a [T] {
    if ptr.is_null() || len == 0 {
        &[]
    } else {
        // SAFETY: the caller guarantees `len` valid elements at `ptr`.
        unsafe { std::slice::from_raw_parts(ptr, len) }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn record(kind: u8, flag: u8, handle: u32, count: u32, text: (usize, usize)) -> OutToken {
        OutToken {
            kind,
            flag,
            span: 0,
            handle,
            count,
            text_offset: text.0,
            text_len: text.1,
        }
    }

    /// The message `check_records` stops with, if it does.
    fn fault(tokens: &[OutToken], top_level: usize, text: &[u8]) -> Option<String> {
        let result = catch_unwind(|| check_records(tokens, top_level, text));
        result.err().map(|panic| match panic.downcast::<String>() {
            Ok(message) => *message,
            Err(panic) => panic
                .downcast::<&str>()
                .map_or_else(|_| String::new(), |m| m.to_string()),
        })
    }

    #[test]
    fn records_are_checked_before_any_tree_is_built() {
        let text = b"a+=1";
        let ident = record(IDENT, 0, 0, 0, (0, 1));
        let plus = record(PUNCT, JOINT, 0, 0, (1, 1));
        let group = |count| record(GROUP, BRACE, 0, count, (0, 0));
        // A group with no children, one that closes two levels at once, and
        // a group the compiler sent, which has no children records.
        let fine: &[(&[OutToken], usize)] = &[
            (&[], 0),
            (&[group(0), ident], 2),
            (&[group(1), group(1), ident, plus], 2),
            (&[record(GROUP, NO_DELIMITER, 1, 0, (0, 0)), ident], 2),
        ];
        for (tokens, top_level) in fine {
            assert_eq!(fault(tokens, *top_level, text), None, "{top_level}");
        }
        let faulty: &[(&[OutToken], usize, &str)] = &[
            (
                &[ident, ident],
                1,
                "more top-level records than it announced",
            ),
            (
                &[group(1), ident, ident],
                1,
                "more top-level records than it announced",
            ),
            (
                &[group(2), ident],
                1,
                "ends before all the trees it announced",
            ),
            (&[ident], 2, "ends before all the trees it announced"),
            (
                &[record(9, 0, 0, 0, (0, 1))],
                1,
                "a record of unknown kind 9",
            ),
            (
                &[record(GROUP, 4, 0, 0, (0, 0))],
                1,
                "a group of unknown delimiter 4",
            ),
            (
                &[record(LITERAL, 0, 0, 0, (3, 2))],
                1,
                "text at 3..+2 of 4 bytes",
            ),
            (&[record(TEXT, 0, 0, 0, (usize::MAX, 2))], 1, "text at"),
            (
                &[record(PUNCT, 2, 0, 0, (1, 1))],
                1,
                "punctuation of unknown spacing 2",
            ),
            (
                &[record(PUNCT, ALONE, 0, 0, (0, 1))],
                1,
                "punctuation `a`, which is not",
            ),
            (
                &[record(PUNCT, ALONE, 0, 0, (1, 2))],
                1,
                "punctuation `+=`, which is not",
            ),
        ];
        for (tokens, top_level, message) in faulty {
            let got = fault(tokens, *top_level, text).unwrap_or_default();
            assert!(
                got.starts_with("internal error: the core's result ") && got.contains(message),
                "expected `{message}`, got `{got}`"
            );
        }
    }
}
