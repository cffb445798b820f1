//! The check of the core's records before any tree is built from them: every
//! kind and flag one the ABI declares, every text where the records say, and
//! the group counts adding up. A fault is a bug of the core, reported loudly.

use super::abi::*;
use super::punct_chars::PUNCT_CHARS;

/// `PUNCT_TABLE[c]`: whether the ASCII character `c` is one `Punct::new`
/// takes (`PUNCT_CHARS`, written from the table the C++ side reads). (A
/// `static`: an unoptimised build copies a `const` array each time it is
/// indexed.)
static PUNCT_TABLE: [bool; 128] = ascii_set(PUNCT_CHARS);

/// The set of the ASCII characters `chars`; a character outside ASCII stops
/// the build.
const fn ascii_set(chars: &[u8]) -> [bool; 128] {
    let mut set = [false; 128];
    let mut i = 0;
    while i < chars.len() {
        set[chars[i] as usize] = true;
        i += 1;
    }
    set
}

/// Checks, record by record as the rebuild reads them, that the core's
/// prefix-ordered records describe trees the bridge can build: every kind and
/// flag one the ABI declares, every text inside `text` and a punctuation
/// record's a single punctuation character, and the counts of the groups
/// adding up to exactly `top_level` trees. Panics with the first fault. What
/// needs the tables (span and group handles, and whether texts are UTF-8) the
/// rebuild checks as it uses them. (Plain comparisons and indexing
/// throughout: in a dev build each library call, a checked addition or a
/// range slice included, is a call a record.)
pub(super) struct RecordCheck {
    /// How many records are still to come: each record takes one place and
    /// a new group adds its children's. The records are prefix-ordered trees
    /// of the announced counts exactly when this stays above zero until the
    /// last record and ends at zero.
    due: usize,
}

impl RecordCheck {
    pub(super) fn new(top_level: usize) -> Self {
        RecordCheck { due: top_level }
    }

    /// The next record, before anything is built from it.
    #[inline(always)]
    pub(super) fn record(&mut self, token: &OutToken, text: &[u8]) {
        if self.due == 0 {
            panic!(
                "internal error: the core's result has more top-level records than it announced"
            );
        }
        self.due -= 1;
        if token.kind == GROUP {
            if token.flag > NO_DELIMITER {
                panic!(
                    "internal error: the core's result has a group of unknown delimiter {}",
                    token.flag
                );
            }
            if token.handle == 0 {
                self.due += token.count as usize;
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

    /// After the last record.
    pub(super) fn finish(&self) {
        if self.due != 0 {
            panic!("internal error: the core's result ends before all the trees it announced");
        }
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
    let one_char = token.text_len == 1
        && text[token.text_offset] < 128
        && PUNCT_TABLE[text[token.text_offset] as usize];
    if !one_char {
        panic!(
            "internal error: the core's result has punctuation `{}`, which is not one punctuation character",
            String::from_utf8_lossy(&text[token.text_offset..token.text_offset + token.text_len])
        );
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use std::panic::catch_unwind;

    #[test]
    fn the_punctuation_set_holds_the_table_and_nothing_else() {
        let set: Vec<u8> = (0u8..128).filter(|&c| PUNCT_TABLE[c as usize]).collect();
        let mut chars = PUNCT_CHARS.to_vec();
        chars.sort_unstable();
        assert_eq!(set, chars);
        assert!(PUNCT_TABLE[b'\'' as usize] && PUNCT_TABLE[b'#' as usize]);
        assert!(!PUNCT_TABLE[b'a' as usize] && !PUNCT_TABLE[b'_' as usize]);
    }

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

    /// The message the check of `tokens` stops with, if it does.
    fn fault(tokens: &[OutToken], top_level: usize, text: &[u8]) -> Option<String> {
        let result = catch_unwind(|| {
            let mut check = RecordCheck::new(top_level);
            for token in tokens {
                check.record(token, text);
            }
            check.finish();
        });
        result.err().map(|panic| match panic.downcast::<String>() {
            Ok(message) => *message,
            Err(panic) => panic
                .downcast::<&str>()
                .map_or_else(|_| String::new(), |m| m.to_string()),
        })
    }

    #[test]
    fn records_are_checked_as_they_are_read() {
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
