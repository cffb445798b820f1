//! What the host does with spans: whether tokens lexed from text already
//! carry the call site, giving them the call site where they do not, and
//! whether the host can place the call site elsewhere. Needs nothing but
//! `proc_macro`, so that a probe can ask the same questions of a host.

use proc_macro::{Group, Span, TokenStream, TokenTree};
use std::sync::atomic::{AtomicU8, Ordering};

/// `lexed`, a stream parsed from text, with the call site's span on every
/// token. rustc gives lexed tokens that span already; other hosts (the
/// editor's macro server) give each the range it had in the text, so there
/// every token is given the call site again.
pub(crate) fn with_call_site(lexed: TokenStream) -> TokenStream {
    if lexing_keeps_call_site() {
        lexed
    } else {
        respanned(lexed, Span::call_site())
    }
}

/// Whether `located`, the call site located at another span, differs from
/// the call site. The editor's macro server in its `Id` span mode hands the
/// call site back unchanged, and may change modes between calls, so this is
/// asked once a call.
pub(crate) fn locates_elsewhere(located: Span) -> bool {
    lexing_keeps_call_site() || format!("{:?}", located) != format!("{:?}", Span::call_site())
}

/// Whether the host gives every token parsed from text exactly the call
/// site's span. Asked until a call can tell, then kept for the process: a
/// process that loaded the library serves one host for good. rustc answers
/// yes: both tokens of a parsed `a bb` stand for the call site's own source
/// text. The editor's macro server has no source text for any span, in
/// either of its span modes, so it never answers, and a mode it switches to
/// later cannot find an early answer wrong. A host that does not answer yes
/// only costs the respanning.
pub(crate) fn lexing_keeps_call_site() -> bool {
    const UNKNOWN: u8 = 0;
    const YES: u8 = 1;
    const NO: u8 = 2;
    static ANSWER: AtomicU8 = AtomicU8::new(UNKNOWN);
    match ANSWER.load(Ordering::Relaxed) {
        YES => true,
        NO => false,
        _ => match lexed_tokens_stand_for_call_site() {
            Some(keeps) => {
                ANSWER.store(if keeps { YES } else { NO }, Ordering::Relaxed);
                keeps
            }
            None => false,
        },
    }
}

/// Whether the tokens of a parsed `a bb` both stand for the call site's
/// source text; `None` when the call site has none to compare.
fn lexed_tokens_stand_for_call_site() -> Option<bool> {
    let call_site = text_of(Span::call_site())?;
    let lexed = match "a bb".parse::<TokenStream>() {
        Ok(lexed) => lexed,
        Err(_) => return Some(false),
    };
    let mut tokens = 0;
    for tree in lexed {
        tokens += 1;
        if text_of(tree.span()).as_ref() != Some(&call_site) {
            return Some(false);
        }
    }
    Some(tokens == 2)
}

/// The source text behind `span`, which tells spans apart by where they
/// point. (Before 1.66, `SourceTextBefore166` answers.)
#[allow(unstable_name_collisions, clippy::incompatible_msrv)]
fn text_of(span: Span) -> Option<String> {
    span.source_text()
}

/// `Span::source_text` for compilers before 1.66, where it is not stable:
/// there an inherent method of that name is unstable, so a call resolves to
/// this trait's, which stands in with rustc's `Debug` text of the span
/// (`#N bytes(A..B)`, its context and range), the one reading of a span those
/// compilers offer. From 1.66 on the inherent method wins and this is unused.
#[allow(dead_code)]
trait SourceTextBefore166 {
    fn source_text(&self) -> Option<String>;
}

impl SourceTextBefore166 for Span {
    fn source_text(&self) -> Option<String> {
        let text = format!("{:?}", self);
        let rustc_form = text.starts_with('#') && text.contains(" bytes(") && text.ends_with(')');
        if rustc_form {
            Some(text)
        } else {
            None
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
