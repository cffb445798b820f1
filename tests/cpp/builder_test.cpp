// Tests of the token builder: each kind of append with its span and
// spacing, source text in the notation generators use, splices of nodes
// that keep the user's spans, and repetitions.
#include "syntax/builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/literal.h"
#include "syntax/path.h"
#include "tests/cpp/support.h"
#include "tests/lexer/lexer.h"

namespace quarlo::syntax {
namespace {

using test::Source;

constexpr test::CompareOptions EXACT{.spacing = true, .spans = true};
constexpr Span SPAN{41};
constexpr Span OTHER{42};

// `source` lexed by the project's lexer with `span` on every token: what
// fixed generator text must come out as.
TokenStream lex_spanned(std::string_view source, Span span) {
  host::LexResult lexed = host::lex(source, span);
  EXPECT_TRUE(lexed.ok()) << source;
  return lexed.ok() ? std::move(lexed).value() : TokenStream();
}

// Every tree of `tokens`, groups and their contents included, carries `span`.
bool all_spans_are(const TokenStream& tokens, Span span) {
  for (const TokenTree& t : tokens) {
    if (t.span() != span) return false;
    if (t.is_group() && !all_spans_are(t.stream(), span)) return false;
  }
  return true;
}

// Text is split as the generators write it: blanks separate tokens, and
// punctuation is joint only where two characters touch (`::`, `>>`, `->`).
TEST(Builder, TextFollowsTheGeneratorNotation) {
  struct Case {
    const char* text;
    const char* printed;  // joint punctuation glued to the next token
  };
  const Case cases[] = {
      {"pub ( super ) enum Out <", "pub ( super ) enum Out <"},
      {":: core :: pin :: Pin", ":: core :: pin :: Pin"},
      {"a::b", "a :: b"},
      {"Output = T >>", "Output = T >>"},
      {"> >", "> >"},
      {"&mut dyn", "& mut dyn"},
      {"-> 'a", "-> 'a"},
      {"# [ cfg ( not ( all ( ) ) ) ]", "# [ cfg ( not ( all ( ) ) ) ]"},
      {R"(. expect ( "Failed building the Runtime" ) ;)",
       R"(. expect ( "Failed building the Runtime" ) ;)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TokenBuilder b;
    b.splice(lex_spanned(c.text, SPAN));
    TokenStream out = std::move(b).finish();
    EXPECT_TRUE(all_spans_are(out, SPAN)) << c.text;
    EXPECT_EQ(test::to_string(out), c.printed) << c.text;
  }
  // The string literal is one token.
  TokenBuilder b;
  b.splice(lex_spanned(R"("Failed building the Runtime")", SPAN));
  TokenStream out = std::move(b).finish();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].is_literal());
}

// Text split when the program is compiled gives exactly the trees, spacing
// and spans that lexing the same text gives, groups and their contents
// included.
TEST(Builder, FixedTextMatchesLexedText) {
  struct Case {
    FixedText fixed;
    const char* source;
  };
  static constexpr Case cases[] = {
      {"pub ( super ) enum Out <", "pub ( super ) enum Out <"},
      {":: core :: pin :: Pin < & mut dyn", ":: core :: pin :: Pin < & mut dyn"},
      {"a::b", "a::b"},
      {"Output = T >> = body ;", "Output = T >> = body ;"},
      {"> > -> ..= #!", "> > -> ..= #!"},
      {"# [ cfg ( not ( all ( ) ) ) ]", "# [ cfg ( not ( all ( ) ) ) ]"},
      {"{ [ ( x1 ) ] } ( ) _y", "{ [ ( x1 ) ] } ( ) _y"},
      {". expect ( \"Failed building the Runtime\" ) ;",
       ". expect ( \"Failed building the Runtime\" ) ;"},
      {"a_name_longer_than_sixteen \"\" x", "a_name_longer_than_sixteen \"\" x"},
      {"# [ allow ( clippy :: expect_used , clippy :: diverging_sub_expression ) ]",
       "# [ allow ( clippy :: expect_used , clippy :: diverging_sub_expression ) ]"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TokenBuilder fixed;
    fixed.ident("before", OTHER).text(c.fixed, SPAN).ident("after", OTHER);
    TokenBuilder lexed;
    lexed.ident("before", OTHER).splice(lex_spanned(c.source, SPAN)).ident("after", OTHER);
    EXPECT_TRUE(test::same_tokens(std::move(fixed).finish(), std::move(lexed).finish(), EXACT))
        << c.source;
  }
}

TEST(Builder, AppendsEachKindWithItsSpanAndSpacing) {
  TokenBuilder b;
  b.ident("pin", SPAN)
      .punct('!', Spacing::Alone, SPAN)
      .op("::", OTHER)
      .op("->", SPAN)
      .literal("1u8", OTHER)
      .string("say \"hi\"\n", SPAN)
      .usize(4, OTHER)
      .boolean(true, SPAN)
      .boolean(false, OTHER)
      .group(Delimiter::Parenthesis, SPAN, [](TokenBuilder& inner) { inner.ident("body", OTHER); })
      .group(Delimiter::Brace, TokenStream(), OTHER)
      .group(Delimiter::Bracket, lex_spanned("a , b", SPAN), OTHER);
  TokenStream out = std::move(b).finish();

  TokenStream expected;
  expected.push(TokenTree::ident("pin", SPAN));
  expected.push(TokenTree::punct('!', Spacing::Alone, SPAN));
  expected.push(TokenTree::punct(':', Spacing::Joint, OTHER));
  expected.push(TokenTree::punct(':', Spacing::Alone, OTHER));
  expected.push(TokenTree::punct('-', Spacing::Joint, SPAN));
  expected.push(TokenTree::punct('>', Spacing::Alone, SPAN));
  expected.push(TokenTree::literal("1u8", OTHER));
  expected.push(TokenTree::literal(R"("say \"hi\"\n")", SPAN));
  expected.push(TokenTree::literal("4usize", OTHER));
  expected.push(TokenTree::ident("true", SPAN));
  expected.push(TokenTree::ident("false", OTHER));
  TokenStream body;
  body.push(TokenTree::ident("body", OTHER));
  expected.push(TokenTree::group(Delimiter::Parenthesis, std::move(body), SPAN));
  expected.push(TokenTree::group(Delimiter::Brace, TokenStream(), OTHER));
  TokenStream list;
  list.push(TokenTree::ident("a", SPAN));
  list.push(TokenTree::punct(',', Spacing::Alone, SPAN));
  list.push(TokenTree::ident("b", SPAN));
  expected.push(TokenTree::group(Delimiter::Bracket, std::move(list), OTHER));
  EXPECT_TRUE(test::same_tokens(out, expected, EXACT));

  // The string literal holds its value, escaped.
  auto value = str_literal_value(out[7].text());
  ASSERT_TRUE(value);
  EXPECT_EQ(value->value, "say \"hi\"\n");
}

// Spliced streams and nodes keep the user's spans; only written tokens get
// the builder's.
TEST(Builder, SplicesKeepTheirOwnSpans) {
  Source src("my_rt :: inner");
  TokenStream user = src.tokens();
  auto path = parse_path_all(user, PathStyle::Type);
  ASSERT_TRUE(path);

  TokenBuilder b;
  b.node(path.value()).text(":: runtime ::", SPAN).splice(user).tree(user[0]);
  TokenStream moved = user;
  b.splice(std::move(moved));
  TokenStream out = std::move(b).finish();

  TokenStream expected;
  expected.extend(user);
  TokenStream written = test::lex(":: runtime ::");
  for (TokenTree& t : written.mutable_trees()) t.set_span(SPAN);
  expected.extend(written);
  expected.extend(user);
  expected.push(user[0]);
  expected.extend(user);
  EXPECT_TRUE(test::same_tokens(out, expected, EXACT));
  EXPECT_EQ(src.text_of(out[0].span()), "my_rt");
}

TEST(Builder, RepeatsWithSeparatorsBetweenNeighboursOnly) {
  struct Case {
    size_t count;
    const char* expected;
  };
  const Case cases[] = {
      {0, "< >"},
      {1, "< _0 >"},
      {3, "< _0 , _1 , _2 >"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (size_t i = 0; i < c.count; ++i) names.push_back("_" + std::to_string(i));
    TokenBuilder b;
    b.text("<", SPAN)
        .repeat(names, ",", SPAN,
                [](TokenBuilder& out, const std::string& name) { out.ident(name, SPAN); })
        .text(">", SPAN);
    EXPECT_FALSE(b.is_empty());
    TokenStream out = std::move(b).finish();
    EXPECT_TRUE(all_spans_are(out, SPAN)) << c.count;
    EXPECT_TRUE(test::same_tokens(out, c.expected)) << c.count;
  }
  EXPECT_TRUE(TokenBuilder().is_empty());
}

}  // namespace
}  // namespace quarlo::syntax
