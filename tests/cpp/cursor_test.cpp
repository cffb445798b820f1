// The cursor's single-token steps: they take an identifier, literal or
// lifetime also from a none-delimited group holding just that token, and
// nothing else from a group.
#include "syntax/cursor.h"

#include <gtest/gtest.h>

#include "syntax/literal.h"
#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

TEST(Cursor, SingleTokenStepsLookThroughFragmentsOfOneToken) {
  enum Step { Ident, Keyword, Literal, Lifetime };
  struct Case {
    const char* text;
    Step step;
    const char* token;  // the text of the token the step returns; null: none
  };
  const Case cases[] = {
      {"x rest", Ident, "x"},
      {"«x» rest", Ident, "x"},
      {"«««x»»» rest", Ident, "x"},
      {"«fn» rest", Keyword, "fn"},
      {"«1» rest", Literal, "1"},
      {"««\"s\"»» rest", Literal, "\"s\""},
      {"«'a» rest", Lifetime, "'"},
      {"'a rest", Lifetime, "'"},
      // Groups of anything else stay groups.
      {"«x y» rest", Ident, nullptr},
      {"«» rest", Ident, nullptr},
      {"«(x)» rest", Ident, nullptr},
      {"«x» rest", Literal, nullptr},
      {"«1» rest", Ident, nullptr},
      {"«fn» rest", Keyword, nullptr},  // asked for `async`
      {"«'a b» rest", Lifetime, nullptr},
      {"«-1» rest", Literal, nullptr},
      {"«x» rest", Lifetime, nullptr},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream tokens = src.tokens();
    Cursor at(tokens);
    bool asked_async = c.step == Keyword && c.token == nullptr;
    auto got = c.step == Ident     ? at.ident()
               : c.step == Keyword ? at.keyword(asked_async ? "async" : "fn")
               : c.step == Literal ? at.literal()
                                   : at.lifetime();
    ASSERT_EQ(got.has_value(), c.token != nullptr) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->value->text(), c.token) << c.text;
    EXPECT_EQ(src.text_of(got->value->span()), c.token) << c.text;
    // The step goes past the outermost group.
    ASSERT_NE(got->rest.peek(), nullptr) << c.text;
    EXPECT_TRUE(got->rest.peek()->is_ident("rest")) << c.text;
  }
}

TEST(Cursor, LiteralsFromFragmentsKeepTheirOwnSpans) {
  // `true`, `false` and negative numbers are literals to option values, also
  // as `$l:literal` fragments; the two tokens of `-1` still come as one.
  struct Case {
    const char* text;
    const char* literal;
    const char* span;
  };
  const Case cases[] = {
      {"«true»", "true", "true"},
      {"««7»»", "7", "7"},
      {"«-1»", "-1", "-"},
      {"«- 2.5»", "-2.5", "-"},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream tokens = src.tokens();
    auto lit = read_literal(Cursor(tokens));
    ASSERT_TRUE(lit) << c.text;
    EXPECT_EQ(lit->value.text(), c.literal) << c.text;
    EXPECT_EQ(src.text_of(lit->value.span()), c.span) << c.text;
    EXPECT_TRUE(lit->rest.eof()) << c.text;
  }
}

}  // namespace
}  // namespace quarlo::syntax
