//! The core's checked records rebuilt into the compiler's trees: a leaf the
//! core handed back unchanged is the very tree received, a group left
//! unopened the compiler's own group, and a run of call-site text is lexed in
//! one step.

use super::abi::*;
use super::check::RecordCheck;
use super::input::{Leaf, Origin, Tables};
use super::spans::with_call_site;
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// The delimiter of a group record whose flag has been checked.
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

/// The text of the record at `at..at + len` of `text`, which the core writes
/// as UTF-8. `valid` says that the whole of `text` is, so that the record
/// only needs to start and end between characters.
#[inline(always)]
fn record_text(text: &[u8], valid: bool, at: usize, len: usize) -> &str {
    let end = at + len;
    let bytes = &text[at..end];
    // A byte that starts a character (not 0b10xx_xxxx), or the end.
    if valid
        && (at == text.len() || (text[at] as i8) >= -0x40)
        && (end == text.len() || (text[end] as i8) >= -0x40)
    {
        // SAFETY: a run of valid UTF-8 that starts and ends between characters.
        return unsafe { std::str::from_utf8_unchecked(bytes) };
    }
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

/// The tree of leaf record `token`, checked, whose text is in `text`.
fn leaf(origins: &[Origin], token: &OutToken, span: Span, text: &[u8], valid: bool) -> TokenTree {
    // A macro-made span is never the leaf's own: no leaf is reused for it.
    if token.span & SPAN_MACRO_MADE == 0 {
        let origin = Tables::origin(origins, token.span);
        if let Some(original) = &origin.leaf {
            // The leaf the compiler sent, when the core hands it back unchanged.
            let same_text =
                || origin.text() == &text[token.text_offset..token.text_offset + token.text_len];
            let unchanged = match original {
                Leaf::Ident(_) => token.kind == IDENT && same_text(),
                Leaf::Literal(_) => token.kind == LITERAL && same_text(),
                Leaf::Punct(punct) => {
                    token.kind == PUNCT
                        && punct.as_char() as u32 == text[token.text_offset] as u32
                        && matches!(punct.spacing(), Spacing::Joint) == (token.flag == JOINT)
                }
            };
            if unchanged {
                return match original.clone() {
                    Leaf::Ident(ident) => TokenTree::Ident(ident),
                    Leaf::Punct(punct) => TokenTree::Punct(punct),
                    Leaf::Literal(literal) => TokenTree::Literal(literal),
                };
            }
        }
    }
    let at = token.text_offset;
    match token.kind {
        IDENT => {
            // Byte tests: each library call costs in an unoptimised build.
            if token.text_len > 2 && text[at] == b'r' && text[at + 1] == b'#' {
                let name = record_text(text, valid, at + 2, token.text_len - 2);
                TokenTree::Ident(Ident::new_raw(name, span))
            } else {
                TokenTree::Ident(Ident::new(
                    record_text(text, valid, at, token.text_len),
                    span,
                ))
            }
        }
        PUNCT => {
            let spacing = if token.flag == JOINT {
                Spacing::Joint
            } else {
                Spacing::Alone
            };
            let mut punct = Punct::new(text[at] as char, spacing);
            punct.set_span(span);
            TokenTree::Punct(punct)
        }
        LITERAL => {
            let text = record_text(text, valid, at, token.text_len);
            let integer = if !text.is_empty() && text.as_bytes()[0].is_ascii_digit() {
                plain_integer(text)
            } else {
                None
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
            TokenTree::Literal(literal)
        }
        kind => unreachable!("a leaf record of kind {kind} passed the check"),
    }
}

/// The span of span handle `handle`, and the handle and span of the record
/// before, which the core's runs of tokens at one span mostly repeat: a
/// repeat costs no lookup.
#[inline(always)]
fn span_of(tables: &Tables, origins: &[Origin], handle: u32, last: &mut (u32, Span)) -> Span {
    if handle != last.0 {
        *last = (
            handle,
            tables.span_of(Tables::origin(origins, handle), handle),
        );
    }
    last.1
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
        let waiting = Waiting::take(trees, self.start);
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

/// The trees from `at` on of the rebuild's buffer, handed on by value in
/// order: the buffer is cut back to `at` first, so each is read out once.
/// (`Vec::drain` would do, but its iterator costs several calls a tree in an
/// unoptimised build.) Trees a panic leaves unread are leaked, never dropped
/// twice.
struct Waiting {
    base: *const TokenTree,
    at: usize,
    end: usize,
}

impl Waiting {
    #[inline(always)]
    fn take(trees: &mut Vec<TokenTree>, at: usize) -> Self {
        let end = trees.len();
        // SAFETY: `at <= end`; the trees past `at` now belong to `Waiting`
        // alone, and the buffer is not touched until it is used up.
        unsafe { trees.set_len(at) };
        Waiting {
            base: trees.as_ptr(),
            at,
            end,
        }
    }
}

impl Iterator for Waiting {
    type Item = TokenTree;

    #[inline(always)]
    fn next(&mut self) -> Option<TokenTree> {
        if self.at == self.end {
            return None;
        }
        // SAFETY: a tree of the buffer's spare room, read out once.
        let tree = unsafe { std::ptr::read(self.base.add(self.at)) };
        self.at += 1;
        Some(tree)
    }

    /// What `collect` and `extend` run: a plain loop, without an `Option`
    /// made and taken apart for every tree.
    #[inline(always)]
    fn fold<B, F: FnMut(B, TokenTree) -> B>(mut self, init: B, mut f: F) -> B {
        let mut done = init;
        while self.at != self.end {
            // SAFETY: as in `next`.
            let tree = unsafe { std::ptr::read(self.base.add(self.at)) };
            self.at += 1;
            done = f(done, tree);
        }
        done
    }

    #[inline(always)]
    fn size_hint(&self) -> (usize, Option<usize>) {
        let left = self.end - self.at;
        (left, Some(left))
    }
}

/// Rebuilds the core's prefix-ordered records into a stream, checking each
/// as it comes, without recursing on nesting depth.
pub(super) fn rebuild(
    tables: &Tables,
    tokens: &[OutToken],
    top_level: usize,
    text: &[u8],
) -> TokenStream {
    /// A group being filled, and how many trees its parent level still
    /// waits for after it. (The innermost level's count is a local of its
    /// own, counted down for every record.)
    struct Open {
        delimiter: Delimiter,
        span: Span,
        parent_left: usize,
        level: Level,
    }
    // The trees of every open level, innermost last.
    let mut trees: Vec<TokenTree> = Vec::with_capacity(tokens.len());
    let mut top = Level::new(0);
    // The groups being filled, innermost last.
    let mut open: Vec<Open> = Vec::new();
    // The trees the innermost open level still waits for.
    let mut left = top_level;
    let mut check = RecordCheck::new(top_level);
    // One check of the whole text spares one a record.
    let valid = std::str::from_utf8(text).is_ok();
    let origins = tables.origins();
    // The call site's handle is 0, which has no lookup to spare.
    let mut last = (0, Span::call_site());
    let mut i = 0;
    while i < tokens.len() {
        let token = &tokens[i];
        i += 1;
        check.record(token, text);
        left -= 1;
        if token.kind == GROUP {
            let span = span_of(tables, origins, token.span, &mut last);
            if let Some((original, original_span)) = tables.group(token.handle) {
                // The very group the compiler sent, delimiter spans and all,
                // unless the core gave it another span.
                let mut group = Group::clone(original);
                if token.span != *original_span {
                    group.set_span(span);
                }
                trees.push(TokenTree::Group(group));
            } else if token.count == 0 {
                // An empty group is done at once, with nothing to gather.
                let mut group = Group::new(delimiter(token.flag), TokenStream::new());
                group.set_span(span);
                trees.push(TokenTree::Group(group));
            } else {
                open.push(Open {
                    delimiter: delimiter(token.flag),
                    span,
                    parent_left: left,
                    level: Level::new(trees.len()),
                });
                left = token.count as usize;
            }
        } else if token.kind == TEXT {
            let text = record_text(text, valid, token.text_offset, token.text_len);
            let level = match open.last_mut() {
                Some(group) => &mut group.level,
                None => &mut top,
            };
            match text.parse::<TokenStream>() {
                Ok(stream) => level.push_stream(&mut trees, with_call_site(stream)),
                Err(_) => {
                    panic!("internal error: the core's result has text that does not lex: `{text}`")
                }
            }
        } else {
            let span = span_of(tables, origins, token.span, &mut last);
            trees.push(leaf(origins, token, span, text, valid));
        }
        // Close every group the record just placed completed.
        while left == 0 {
            let done = match open.pop() {
                Some(done) => done,
                None => break,
            };
            left = done.parent_left;
            let mut group = Group::new(done.delimiter, done.level.finish(&mut trees));
            group.set_span(done.span);
            trees.push(TokenTree::Group(group));
        }
    }
    check.finish();
    top.finish(&mut trees)
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::panic::catch_unwind;

    #[test]
    fn record_texts_are_whole_characters_of_the_result() {
        // "aé€b": `é` is two bytes (1..3), `€` three (3..6).
        let text = "aé€b".as_bytes();
        let whole: &[(usize, usize, &str)] = &[
            (0, 1, "a"),
            (1, 2, "é"),
            (1, 5, "é€"),
            (3, 4, "€b"),
            (6, 1, "b"),
            (7, 0, ""),
        ];
        for &(at, len, expected) in whole {
            for valid in [true, false] {
                assert_eq!(record_text(text, valid, at, len), expected, "{at}..+{len}");
            }
        }
        // Records that start or end inside a character, in a text that is
        // valid UTF-8 as a whole, and a text that is not.
        let cut: &[(&[u8], usize, usize)] = &[
            (text, 0, 2),
            (text, 2, 1),
            (text, 3, 2),
            (text, 4, 3),
            (b"a\xffb", 1, 1),
        ];
        for &(text, at, len) in cut {
            let valid = std::str::from_utf8(text).is_ok();
            let message = catch_unwind(|| record_text(text, valid, at, len))
                .err()
                .and_then(|panic| panic.downcast::<String>().ok())
                .map(|message| *message)
                .unwrap_or_default();
            assert!(
                message.contains("has text that is not UTF-8"),
                "{at}..+{len}: {message}"
            );
        }
    }
}
