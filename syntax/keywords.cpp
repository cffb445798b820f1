// The keyword table and its lookups; the table's order is checked here, when
// it compiles, since the lookups search it by halves.
#include "syntax/keywords.h"

#include <cstddef>

#include "syntax/sorted_table.h"

namespace quarlo::syntax {
namespace {

enum class KeywordClass : unsigned char { Strict, Reserved, Wildcard };

// The uses column's names, in a namespace of their own.
namespace keyword_use {
enum : unsigned { None = 0, PathSegment = 1, StartsExpr = 2, NotRaw = 4 };
}  // namespace keyword_use

struct Keyword {
  Text text;
  KeywordClass kind;
  int edition;
  unsigned uses;
};

// The rows see the uses column's names, so that they can join them with `|`;
// nothing else in the unity file does.
namespace keyword_rows {
using namespace keyword_use;
constexpr Keyword KEYWORDS[] = {
#define QUARLO_KEYWORD(text, kind, edition, uses) {text, KeywordClass::kind, edition, uses},
#include "syntax/keywords.def"
#undef QUARLO_KEYWORD
};
}  // namespace keyword_rows
using keyword_rows::KEYWORDS;

constexpr size_t KEYWORD_COUNT = sizeof(KEYWORDS) / sizeof(KEYWORDS[0]);

constexpr bool sorted_without_repeats() {
  for (size_t i = 1; i < KEYWORD_COUNT; ++i)
    if (!(KEYWORDS[i - 1].text < KEYWORDS[i].text)) return false;
  return true;
}
static_assert(sorted_without_repeats(), "keywords.def must be sorted byte by byte, each word once");

const Keyword* find_keyword(Text text) {
  const Keyword* k =
      first_not_before(KEYWORDS, KEYWORD_COUNT, [text](const Keyword& k) { return k.text < text; });
  return k != KEYWORDS + KEYWORD_COUNT && k->text == text ? k : nullptr;
}

bool keyword_has_use(Text text, unsigned use) {
  const Keyword* k = find_keyword(text);
  return k != nullptr && (k->uses & use) != 0;
}

}  // namespace

bool is_keyword(Text text) {
  const Keyword* k = find_keyword(text);
  return k != nullptr && k->edition < 2024;
}

bool is_keyword_of_some_edition(Text text) { return find_keyword(text) != nullptr; }

bool is_expr_keyword(Text text) { return keyword_has_use(text, keyword_use::StartsExpr); }

bool is_path_keyword(Text text) {
  return text == "$crate" || keyword_has_use(text, keyword_use::PathSegment);
}

bool cannot_be_raw(Text name) { return keyword_has_use(name, keyword_use::NotRaw); }

bool is_one_of(Text word, const Text* words) {
  for (; !words->empty(); ++words)
    if (word == *words) return true;
  return false;
}

}  // namespace quarlo::syntax
