// Parse errors that name what was expected, and the keyword table.
#include "syntax/parse.h"

#include "host/text.h"
#include "host/text_view.h"

namespace quarlo::syntax {
namespace {

// Strict and reserved keywords, sorted for binary search. `_` is listed
// because it can never name anything; `gen` (reserved from the 2024 edition
// on) is left out so that older code may still use it.
constexpr Text KEYWORDS[] = {
    "Self",   "_",        "abstract", "as",      "async",    "await", "become", "box",    "break",
    "const",  "continue", "crate",    "do",      "dyn",      "else",  "enum",   "extern", "false",
    "final",  "fn",       "for",      "if",      "impl",     "in",    "let",    "loop",   "macro",
    "match",  "mod",      "move",     "mut",     "override", "priv",  "pub",    "ref",    "return",
    "self",   "static",   "struct",   "super",   "trait",    "true",  "try",    "type",   "typeof",
    "unsafe", "unsized",  "use",      "virtual", "where",    "while", "yield",
};
constexpr size_t KEYWORD_COUNT = sizeof(KEYWORDS) / sizeof(KEYWORDS[0]);

}  // namespace

Error unexpected_end(const Cursor& at) {
  return Error::at(at.end_span(), "unexpected end of input");
}

Error expected(const Cursor& at, Text what) {
  if (at.eof()) return unexpected_end(at);
  return Error::at(at.span(), host::TextBuilder("expected ").add(what).view());
}

Status expect_end(const Cursor& at) {
  if (at.eof()) return success();
  return Error::at(at.span(), "unexpected token");
}

Result<Step<const TokenTree*>> expect_punct(const Cursor& at, char ch) {
  if (auto p = at.punct(ch)) return Step<const TokenTree*>{p->first, p->second};
  const char what[] = {'`', ch, '`', '\0'};
  return expected(at, what);
}

Result<Step<const TokenTree*>> expect_keyword(const Cursor& at, Text word) {
  if (auto k = at.keyword(word)) return Step<const TokenTree*>{k->first, k->second};
  return expected(at, host::TextBuilder("`").add(word).add('`').view());
}

Cursor skip_outer_attributes(Cursor at) {
  while (at.punct('#') && at.next().group(Delimiter::Bracket)) at = at.advance(2);
  return at;
}

// A binary search written out: <algorithm> would cost every unity file that
// holds this one a tenth of its standard headers.
bool is_keyword(Text text) {
  size_t low = 0;
  size_t high = KEYWORD_COUNT;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (KEYWORDS[mid] < text) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low < KEYWORD_COUNT && KEYWORDS[low] == text;
}

Result<Step<const TokenTree*>> expect_ident(const Cursor& at) {
  if (auto id = at.ident(); id && !is_keyword(id->first->text()))
    return Step<const TokenTree*>{id->first, id->second};
  return expected(at, "an identifier");
}

}  // namespace quarlo::syntax
