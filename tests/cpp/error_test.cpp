// Error values: their compile_error! rendering with the start and end spans,
// the spans of errors built on tokens, and string literal escaping.
#include <string>
#include <vector>

#include "tests/cpp/support.h"

namespace quarlo::test {
namespace {

TEST(ErrorTest, RendersAsCompileErrorWithStartAndEndSpans) {
  Source src("flavor = \"x\"");
  Error error(src.span_of("flavor"), src.span_of("\"x\""), "Unknown `flavor` \"x\".");
  TokenStream out = error.to_compile_error();
  EXPECT_TRUE(same_tokens(out, R"(:: core :: compile_error ! { "Unknown `flavor` \"x\"." })"));
  // The seven leading tokens carry the start span, the brace group and the
  // string literal the end span.
  EXPECT_EQ(to_string(out, {.spans = &src}),
            ":@[flavor] :@[flavor] core@[flavor] :@[flavor] :@[flavor] compile_error@[flavor] "
            "!@[flavor] {@[\"x\"] \"Unknown `flavor` \\\"x\\\".\"@[\"x\"] }");
}

TEST(ErrorTest, AppendingRendersAfterTheTokensAlreadyThere) {
  Source src("fn f() {}");
  TokenStream out = src.tokens();
  Error::at(src.span_of("f"), "first").append_compile_error(out);
  Error::at(Span::call_site(), "second").append_compile_error(out);
  EXPECT_TRUE(same_tokens(out, R"(fn f ( ) { } :: core :: compile_error ! { "first" })"
                               R"( :: core :: compile_error ! { "second" })"));
  EXPECT_EQ(out[4].span(), src.span_of("f"));
  EXPECT_EQ(out[11].stream()[0].span(), src.span_of("f"));
  EXPECT_EQ(out[12].span(), Span::call_site());
}

TEST(ErrorTest, CoveringSpansFromTheFirstTokenToTheLast) {
  struct Case {
    const char* tokens;
    const char* start;  // text of the start span
    const char* end;
  };
  const Case cases[] = {
      {"", "<call site>", "<call site>"},
      {"a", "a", "a"},
      {"a b", "a", "b"},
      {"pub ( crate ) fn", "pub", "fn"},
      {"x = [ 1 , 2 ]", "x", "[ 1 , 2 ]"},
  };
  for (const Case& c : cases) {
    Source src(c.tokens);
    Error error = Error::covering(src.tokens(), "message");
    EXPECT_EQ(src.text_of(error.start()), c.start) << "tokens: " << c.tokens;
    EXPECT_EQ(src.text_of(error.end()), c.end) << "tokens: " << c.tokens;
    EXPECT_EQ(error.message(), "message");
  }
  Error at = Error::at(Span{5}, "m");
  EXPECT_EQ(at.start(), Span{5});
  EXPECT_EQ(at.end(), Span{5});
}

TEST(ErrorTest, StringLiteralTextEscapesWhatRustRequires) {
  struct Case {
    std::string value;
    std::string literal;
  };
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b\\", R"("a\\b\\")"},
      {"line\nnext\r\ttab", R"("line\nnext\r\ttab")"},
      {std::string("nul\0x", 5), R"("nul\0x")"},
      {"\x01\x1f\x7f", R"("\x01\x1f\x7f")"},
      {"' {} #", R"("' {} #")"},
      // Non-ASCII stays as written, in UTF-8.
      {"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80",
       "\"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) {
    std::string literal(syntax::string_literal_text(c.value));
    EXPECT_EQ(literal, c.literal);
    // The text must be one valid string literal to the lexer as well.
    TokenStream lexed = lex(literal);
    ASSERT_EQ(lexed.size(), 1u) << literal;
    EXPECT_TRUE(lexed[0].is_literal());
    EXPECT_EQ(lexed[0].text(), literal);
  }
}

}  // namespace
}  // namespace quarlo::test
