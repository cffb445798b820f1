//! The compiler's trees as the core's input records, and the handles they
//! cross as: a span handle indexes the call's origins, a group handle its
//! unopened groups. Groups are opened one level at a time, when the core asks,
//! and the texts of the identifiers and literals inside them go when it reads
//! them: most of a function body it hands back as the group it came in.

use super::abi::*;
use super::spans::locates_elsewhere;
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::cell::Cell;
use std::ffi::c_void;
use std::fmt::Display;
use std::mem::ManuallyDrop;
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

/// A leaf the compiler sent, kept to go back as the very tree received.
/// On current compilers none of its kinds owns anything, so a table of them
/// drops at once (older ones, the declared 1.63 among them, hold leaves as
/// handles that need dropping).
#[derive(Clone)]
pub(super) enum Leaf {
    Ident(Ident),
    Punct(Punct),
    Literal(Literal),
}

/// What a span handle stands for: the span, and for a leaf the leaf it came
/// with and its text (in the call's `Texts`, once sent), so that a leaf the
/// core hands back unchanged goes back as the very tree received.
pub(super) struct Origin {
    pub(super) span: Span,
    pub(super) leaf: Option<Leaf>,
    text: *const u8,
    len: usize,
    /// The macro-made span located at `span`, once a result asks for it:
    /// the core gives one location to many generated tokens, and each
    /// `located_at` is a round trip to the compiler.
    made: Cell<Option<Span>>,
}

impl Origin {
    #[inline(always)]
    fn new(span: Span, leaf: Option<Leaf>, text: (*const u8, usize)) -> Self {
        Origin {
            span,
            leaf,
            text: text.0,
            len: text.1,
            made: Cell::new(None),
        }
    }

    /// The text of a leaf that the compiler sent (a punctuation mark's one
    /// character), empty for a group, the call site or a leaf whose text the
    /// core never asked for (and so cannot hand back).
    #[inline(always)]
    pub(super) fn text(&self) -> &[u8] {
        if self.len == 0 {
            return &[];
        }
        // SAFETY: `text` points at `len` bytes of the call's `Texts` or of
        // `ASCII`, which outlive the tables.
        unsafe { std::slice::from_raw_parts(self.text, self.len) }
    }
}

/// The texts of the leaves the compiler sent in one call, each where the
/// compiler's printing put it, kept until the call ends so that records
/// point into them.
struct Texts {
    texts: Vec<String>,
}

impl Texts {
    fn new() -> Self {
        Texts {
            texts: Vec::with_capacity(TYPICAL_TEXTS),
        }
    }

    /// The text of `leaf`, as the compiler prints it, kept for the call.
    /// (`format!` runs the standard library's own compiled writer; writing
    /// into a buffer of this crate instantiates the writer here, unoptimised
    /// in a dev build, which costs more than the allocation it spares.)
    #[inline(always)]
    fn add(&mut self, leaf: &dyn Display) -> (*const u8, usize) {
        let text = format!("{}", leaf);
        let at = (text.as_ptr(), text.len());
        // The bytes stay put when the `String` moves into the list.
        self.texts.push(text);
        at
    }

    /// The text of `leaf` when the core is to get it with the record, else
    /// none: the core asks for it if it reads it.
    #[inline(always)]
    fn add_if(&mut self, leaf: &dyn Display, send: bool) -> (*const u8, usize) {
        if send {
            self.add(leaf)
        } else {
            (std::ptr::null(), 0)
        }
    }
}

/// The trees and groups a typical entry-point call sends: its arguments, the
/// item's top level and the body's.
const TYPICAL_ORIGINS: usize = 96;
const TYPICAL_GROUPS: usize = 16;
/// The texts a typical call sends: the item's and the arguments' leaves.
const TYPICAL_TEXTS: usize = 16;

/// Handles handed to the core during one call.
pub(super) struct Tables {
    origins: Vec<Origin>,
    texts: Texts,
    /// Groups handed out unopened, with the span handle they went out with.
    /// Their handles are the compiler's, which releases every handle of a
    /// call when the call ends; dropping each here would be a round trip of
    /// its own.
    groups: Vec<(ManuallyDrop<Group>, u32)>,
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
        // Room for a typical call at once: growing a table copies it.
        let mut origins = Vec::with_capacity(TYPICAL_ORIGINS);
        origins.push(Origin::new(Span::call_site(), None, (std::ptr::null(), 0)));
        let mut groups = Vec::with_capacity(TYPICAL_GROUPS);
        groups.push((
            ManuallyDrop::new(Group::new(Delimiter::None, TokenStream::new())),
            0,
        ));
        Tables {
            origins,
            texts: Texts::new(),
            groups,
            scratch: Vec::new(),
            locates: Cell::new(None),
            panic: None,
        }
    }

    /// Every origin, by span handle without the macro-made bit.
    #[inline(always)]
    pub(super) fn origins(&self) -> &[Origin] {
        &self.origins
    }

    /// What span handle `handle` stands for, whether or not it is marked
    /// macro-made. (The small helpers run for every record are
    /// `inline(always)`, which a dev build honours too: a call each spared.)
    #[inline(always)]
    pub(super) fn origin(origins: &[Origin], handle: u32) -> &Origin {
        let index = (handle & !SPAN_MACRO_MADE) as usize;
        if index >= origins.len() {
            panic!("internal error: the core's result has span handle {handle}, which this call never gave out");
        }
        &origins[index]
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
    pub(super) fn group(&self, handle: u32) -> Option<&(ManuallyDrop<Group>, u32)> {
        let groups: &[(ManuallyDrop<Group>, u32)] = &self.groups;
        let index = handle as usize;
        if index >= groups.len() {
            panic!("internal error: group handle {handle} was never given out in this call")
        }
        if index == 0 {
            None
        } else {
            Some(&groups[index])
        }
    }

    /// The records of `stream`, with the texts of its identifiers and
    /// literals when `send_texts`; without, the core asks for each it reads
    /// (`leaf_text`).
    pub(super) fn records(&mut self, stream: TokenStream, send_texts: bool) -> Vec<InToken> {
        let trees = stream.into_iter();
        let mut out = Vec::with_capacity(trees.size_hint().0);
        // No `reserve` of the origins: made for a typical call at once, they
        // rarely grow, and each `reserve` is a dozen calls unoptimised.
        for tree in trees {
            // A tree's span handle is the origin pushed for it here; each arm
            // pushes its record and its origin at once.
            let span = self.origins.len() as u32;
            match tree {
                TokenTree::Ident(ident) => {
                    let text = self.texts.add_if(&ident, send_texts);
                    out.push(InToken::leaf(IDENT, 0, span, text));
                    self.origins
                        .push(Origin::new(ident.span(), Some(Leaf::Ident(ident)), text));
                }
                TokenTree::Punct(punct) => {
                    let ch = punct.as_char() as usize;
                    if ch >= ASCII.len() {
                        panic!(
                            "internal error: the compiler sent punctuation `{}`, which is not ASCII",
                            punct.as_char()
                        );
                    }
                    // `matches!`, not `==`: a comparison is a call unoptimised.
                    let flag = if matches!(punct.spacing(), Spacing::Joint) {
                        JOINT
                    } else {
                        ALONE
                    };
                    let text = (&ASCII[ch] as *const u8, 1);
                    out.push(InToken::leaf(PUNCT, flag, span, text));
                    self.origins
                        .push(Origin::new(punct.span(), Some(Leaf::Punct(punct)), text));
                }
                TokenTree::Literal(literal) => {
                    let text = self.texts.add_if(&literal, send_texts);
                    out.push(InToken::leaf(LITERAL, 0, span, text));
                    self.origins.push(Origin::new(
                        literal.span(),
                        Some(Leaf::Literal(literal)),
                        text,
                    ));
                }
                TokenTree::Group(group) => {
                    let flag = match group.delimiter() {
                        Delimiter::Parenthesis => PARENTHESIS,
                        Delimiter::Brace => BRACE,
                        Delimiter::Bracket => BRACKET,
                        Delimiter::None => NO_DELIMITER,
                    };
                    out.push(InToken {
                        kind: GROUP,
                        flag,
                        span,
                        handle: self.groups.len() as u32,
                        text: std::ptr::null(),
                        len: 0,
                    });
                    self.origins
                        .push(Origin::new(group.span(), None, (std::ptr::null(), 0)));
                    self.groups.push((ManuallyDrop::new(group), span));
                }
            }
        }
        out
    }

    /// The text of the identifier or literal sent under span handle `span`
    /// without one, kept for the call from now on.
    fn leaf_text(&mut self, span: u32) -> LeafTextOut {
        let Tables { origins, texts, .. } = self;
        let origin = match origins.get_mut(span as usize) {
            Some(origin) => origin,
            None => panic!(
                "internal error: the core asked for the text of span handle {span}, which this call never gave out"
            ),
        };
        if origin.len == 0 {
            let text = match &origin.leaf {
                Some(Leaf::Ident(ident)) => texts.add(ident),
                Some(Leaf::Literal(literal)) => texts.add(literal),
                _ => panic!(
                    "internal error: the core asked for the text of span handle {span}, which is no identifier or literal"
                ),
            };
            origin.text = text.0;
            origin.len = text.1;
        }
        LeafTextOut {
            text: origin.text,
            len: origin.len,
        }
    }
}

impl InToken {
    /// The record of a leaf sent under span handle `span`, with its text or
    /// none (a null pointer).
    #[inline(always)]
    fn leaf(kind: u8, flag: u8, span: u32, text: (*const u8, usize)) -> Self {
        InToken {
            kind,
            flag,
            span,
            handle: 0,
            text: text.0,
            len: text.1,
        }
    }
}

/// Answers a callback of the core with `answer` on the call's tables. A panic
/// stays on this side: kept in the tables and resumed by `expand` once the
/// core has unwound, as the compiler's own bridge carries a panic back to its
/// caller.
fn answer<T>(context: *mut c_void, out: *mut T, answer: impl FnOnce(&mut Tables) -> T) -> i32 {
    // SAFETY: `context` is the `Tables` that `expand` passed for this call.
    let tables = unsafe { &mut *(context as *mut Tables) };
    match catch_unwind(AssertUnwindSafe(|| answer(&mut *tables))) {
        Ok(value) => {
            // SAFETY: the core passes a valid pointer to write the result to.
            unsafe { *out = value };
            0
        }
        Err(panic) => {
            tables.panic.get_or_insert(panic);
            1
        }
    }
}

/// Hands the core the children of group `handle`.
pub(super) extern "C" fn open_group(context: *mut c_void, handle: u32, out: *mut InStream) -> i32 {
    answer(context, out, |tables| {
        let group = match tables.group(handle) {
            Some((group, _)) => group.stream(),
            None => panic!("internal error: the core opened group handle 0, which is no group"),
        };
        let records = tables.records(group, false);
        tables.scratch = records;
        InStream {
            tokens: tables.scratch.as_ptr(),
            len: tables.scratch.len(),
        }
    })
}

/// Hands the core the text of the leaf sent under span handle `span`.
pub(super) extern "C" fn leaf_text(context: *mut c_void, span: u32, out: *mut LeafTextOut) -> i32 {
    answer(context, out, |tables| tables.leaf_text(span))
}
