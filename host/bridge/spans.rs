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
/// site's span, asked once per process: a process that loaded the library
/// serves one host for good. Only rustc answers yes: its spans print as
/// `#N bytes(A..B)`, and both tokens of a parsed `a b` print as the call
/// site does. (The editor's server prints its spans otherwise, in either of
/// its span modes, so that switching modes cannot make an early answer
/// wrong.) A host that answers no only costs the respanning.
pub(crate) fn lexing_keeps_call_site() -> bool {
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
