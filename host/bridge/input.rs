//! The compiler's trees as the core's input records, and the handles they
//! cross as: a span handle indexes the call's origins, a group handle its
//! unopened groups. Groups are opened one level at a time, when the core asks.

use super::abi::*;
use super::spans::locates_elsewhere;
use proc_macro::{Delimiter, Group, Spacing, Span, TokenStream, TokenTree};
use std::cell::Cell;
use std::ffi::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};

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
pub(super) struct Origin {
    pub(super) span: Span,
    pub(super) leaf: Option<TokenTree>,
    pub(super) text: String,
    /// The macro-made span located at `span`, once a result asks for it:
    /// the core gives one location to many generated tokens, and each
    /// `located_at` is a round trip to the compiler.
    made: Cell<Option<Span>>,
}

impl Origin {
    #[inline(always)]
    fn new(span: Span, leaf: Option<TokenTree>, text: String) -> Self {
        Origin {
            span,
            leaf,
            text,
            made: Cell::new(None),
        }
    }
}

/// Handles handed to the core during one call.
pub(super) struct Tables {
    origins: Vec<Origin>,
    /// Groups handed out unopened, with the span handle they went out with.
    groups: Vec<(Group, u32)>,
    /// The records of the last opened group, alive until the next opening.
    scratch: Vec<InToken>,
    /// Whether the host can locate the call site elsewhere; asked at the
    /// first macro-made span of the call (see `macro_made`).
    locates: Cell<Option<bool>>,
    /// A panic caught in `open_group`, resumed once the core has returned.
    pub(super) panic: Option<Box<dyn std::any::Any + Send>>,
}

impl Tables {
    pub(super) fn new() -> Self {
        Tables {
            origins: vec![Origin::new(Span::call_site(), None, String::new())],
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
    pub(super) fn origin(&self, handle: u32) -> &Origin {
        match self.origins.get((handle & !SPAN_MACRO_MADE) as usize) {
            Some(origin) => origin,
            None => panic!("internal error: the core's result has span handle {handle}, which this call never gave out"),
        }
    }

    #[inline(always)]
    pub(super) fn span(&self, handle: u32) -> Span {
        self.span_of(self.origin(handle), handle)
    }

    /// The span of `handle`, whose origin is `origin`.
    #[inline(always)]
    pub(super) fn span_of(&self, origin: &Origin, handle: u32) -> Span {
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
    /// keeps `location`, which is what an editor shows.
    fn macro_made(&self, location: Span) -> Span {
        let located = Span::call_site().located_at(location);
        let locates = match self.locates.get() {
            Some(answer) => answer,
            None => {
                let answer = locates_elsewhere(located);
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
    pub(super) fn group(&self, handle: u32) -> Option<&(Group, u32)> {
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
        self.origins.push(Origin::new(span, None, String::new()));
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
        self.origins.push(Origin::new(span, Some(tree), text));
        record
    }

    pub(super) fn records(&mut self, stream: TokenStream) -> Vec<InToken> {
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
                    self.origins
                        .push(Origin::new(punct.span(), Some(tree), String::new()));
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
pub(super) extern "C" fn open_group(context: *mut c_void, handle: u32, out: *mut InStream) -> i32 {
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
