// Tests of the test support itself: span lookup, none-delimited groups in
// source text, the printer and the stream comparison.
#include "tests/cpp/support.h"

#include <gtest/gtest-spi.h>

#include <string>

namespace quarlo::test {
namespace {

TEST(SupportTest, SpansNameTheirText) {
  Source src("fn f(x: u8) { f(x) }");
  TokenStream ts = src.tokens();
  // `f` occurs twice as a whole token, as the function name (number 0) and as the call in the
  // braces (number 1). `fn` is not counted, because the piece has to match the exact text.
  EXPECT_EQ(ts[1].span(), src.span_of("f"));
  EXPECT_EQ(ts[3].stream()[0].span(), src.span_of("f", 1));
  EXPECT_EQ(ts[2].span(), src.span_of("(x: u8)"));
  EXPECT_EQ(src.text_of(ts[3].span()), "{ f(x) }");
  EXPECT_EQ(src.text_of(Span::call_site()), "<call site>");
  EXPECT_TRUE(src.owns(ts[0].span()));
  EXPECT_FALSE(src.owns(Span{0}));
  // The covered text runs from the first `x`, the parameter, to the end of `u8`, so it includes
  // the `: ` between them.
  EXPECT_EQ(src.text_covered(src.span_of("x"), src.span_of("u8")), "x: u8");

  // Two sources never share a span, even for the same text.
  Source again("fn f(x: u8) { f(x) }");
  EXPECT_NE(again.span_of("fn"), src.span_of("fn"));
  EXPECT_FALSE(src.owns(again.span_of("fn")));
  // `rfind` from position 0 can match only at the start, which makes this a prefix test. The
  // number after `<foreign` depends on ids handed out earlier and is left open.
  EXPECT_EQ(src.text_of(again.span_of("fn")).rfind("<foreign", 0), 0u);

  // The text holds numbers 0 and 1 of `f`, so 2 is the first one missing.
  EXPECT_NONFATAL_FAILURE(src.span_of("f", 2), "no token number 2 with text `f`");
  EXPECT_NONFATAL_FAILURE(Source("( x").tokens(), "unclosed delimiter");
}

TEST(SupportTest, GuillemetsStandForNoneDelimitedGroups) {
  // The guillemets are spelled as UTF-8 bytes. The blank after `\xAB` also ends the escape, which
  // would otherwise take in the digit `1`.
  Source src("x = \xC2\xAB 1 + 2 \xC2\xBB * [\xC2\xAB y \xC2\xBB]");
  TokenStream ts = src.tokens();
  ASSERT_EQ(ts.size(), 5u);
  EXPECT_TRUE(ts[2].is_group(Delimiter::None));
  EXPECT_EQ(ts[2].stream().size(), 3u);
  EXPECT_TRUE(ts[4].stream()[0].is_group(Delimiter::None));
  EXPECT_EQ(src.text_of(ts[2].span()), "\xC2\xAB 1 + 2 \xC2\xBB");
  EXPECT_EQ(to_string(ts), "x = \xC2\xAB 1 + 2 \xC2\xBB * [ \xC2\xAB y \xC2\xBB ]");
}

TEST(SupportTest, PrinterShowsSpacingAndOptionallySpans) {
  struct Case {
    const char* input;
    const char* printed;
    const char* without_spacing;
  };
  // Only a joint character differs between the two printed columns: the `-` of `->` is joint,
  // while the `#` before `[` is alone and prints the same both ways.
  const Case cases[] = {
      {"a::b", "a :: b", "a : : b"},
      {"'a: x", "'a : x", "' a : x"},
      {"f () -> [u8; 2]", "f ( ) -> [ u8 ; 2 ]", "f ( ) - > [ u8 ; 2 ]"},
      {"#[doc = \"x\"] {}", "# [ doc = \"x\" ] { }", "# [ doc = \"x\" ] { }"},
  };
  for (const Case& c : cases) {
    TokenStream ts = lex(c.input);
    EXPECT_EQ(to_string(ts), c.printed);
    EXPECT_EQ(to_string(ts, {.show_spacing = false}), c.without_spacing);
  }
  Source src("a :: (b)");
  TokenStream ts = src.tokens();
  ts.push(TokenTree::ident("made"));
  // The group shows its span once, after the opener. The joint `:` is followed by a blank here
  // because its span text comes in between, and `made`, pushed without a span, prints no `@`.
  EXPECT_EQ(to_string(ts, {.spans = &src}), "a@[a] :@[:] :@[:] (@[(b)] b@[b] ) made");
}

TEST(SupportTest, SameTokensNamesTheFirstDifference) {
  struct Case {
    const char* actual;
    const char* expected;
    const char* message;  // part of the failure message
  };
  // Paths count from 0, so `[1][1]` is the second tree inside the second tree. A difference in
  // size is reported when all the trees both sides have agree.
  const Case cases[] = {
      {"a ( b c )", "a ( b d )", "token [1][1] is `c`, expected `d`"},
      {"a ( b )", "a [ b ]", "token [1] is delimited by ( instead of ["},
      {"a \"b\"", "a b", "token [1] is literal `\"b\"`, expected identifier `b`"},
      {"a : : b", "a :: b", "token [1] `:` is alone, expected joint"},
      {"{ a b }", "{ a }", "group [0] has 2 token trees, expected 1"},
      {"a", "a b", "the stream has 1 token trees, expected 2"},
  };
  for (const Case& c : cases) {
    ::testing::AssertionResult result = same_tokens(lex(c.actual), c.expected);
    ASSERT_FALSE(result) << c.actual;
    EXPECT_NE(std::string(result.message()).find(c.message), std::string::npos) << result.message();
  }
  EXPECT_TRUE(same_tokens(lex("a : : b"), "a :: b", {.spacing = false}));

  Source one("x y");
  Source two("x y");
  EXPECT_TRUE(same_tokens(one.tokens(), two.tokens()));
  EXPECT_FALSE(same_tokens(one.tokens(), two.tokens(), {.spans = true}));
  EXPECT_TRUE(same_tokens(one.tokens(), one.tokens(), {.spans = true}));
}

}  // namespace
}  // namespace quarlo::test
