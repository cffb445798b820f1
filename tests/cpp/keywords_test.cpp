// The keyword lookups: every row is found from either end of the table, words
// between, before and after its rows are not, and each use answers for the
// words it names.
#include "syntax/keywords.h"

#include <gtest/gtest.h>

namespace quarlo {
namespace {

TEST(Keywords, AnswersEachUseForTheWordsAtTheEdgesOfTheTable) {
  struct Case {
    const char* word;
    bool keyword;
    bool any_edition;
    bool expr;
    bool path;
    bool not_raw;
  };
  const Case cases[] = {
      // the first and last rows, and a row in the middle
      {"Self", true, true, true, true, true},
      {"yield", true, true, false, false, false},
      {"match", true, true, true, false, false},
      // the wildcard, and the edition keywords
      {"_", true, true, true, false, true},
      {"async", true, true, true, false, false},
      {"try", true, true, false, false, false},
      {"gen", false, true, false, false, false},
      // names before, between and after the rows, prefixes and extensions
      {"", false, false, false, false, false},
      {"A", false, false, false, false, false},
      {"Selfs", false, false, false, false, false},
      {"selfish", false, false, false, false, false},
      {"ma", false, false, false, false, false},
      {"zzz", false, false, false, false, false},
      {"union", false, false, false, false, false},
      {"macro_rules", false, false, false, false, false},
      // the identifier a macro's own crate is handed over as
      {"$crate", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(syntax::is_keyword(c.word), c.keyword);
    EXPECT_EQ(syntax::is_keyword_of_some_edition(c.word), c.any_edition);
    EXPECT_EQ(syntax::is_expr_keyword(c.word), c.expr);
    EXPECT_EQ(syntax::is_path_keyword(c.word), c.path);
    EXPECT_EQ(syntax::cannot_be_raw(c.word), c.not_raw);
  }
}

}  // namespace
}  // namespace quarlo
