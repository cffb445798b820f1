//! The core's checked records rebuilt into the compiler's trees: a leaf the
//! core handed back unchanged is the very tree received, a group left
//! unopened the compiler's own group, and a run of call-site text is lexed in
//! one step.

use super::abi::*;
use super::check::check_records;
use super::input::{Origin, Tables};
use super::spans::with_call_site;
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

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

/// Rebuilds the core's prefix-ordered records, once checked, into a stream,
/// without recursing on nesting depth.
pub(super) fn rebuild(
    tables: &Tables,
    tokens: &[OutToken],
    top_level: usize,
    text: &[u8],
) -> TokenStream {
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
