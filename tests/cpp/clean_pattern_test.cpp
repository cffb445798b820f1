// Tests of the select pattern cleaner: which `ref` and `mut` tokens go, that
// every other token keeps its span, and input that comes back unchanged.
#include "src/select/clean_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/dispatch.h"
#include "src/macro_rows.h"
#include "tests/cpp/support.h"

namespace quarlo::select {
namespace {

using host::Delimiter;
using host::Span;
using host::TokenStream;
using host::TokenTree;
using test::Source;

// `stream` without the trees whose span is in `removed`, at any depth.
TokenStream without(const TokenStream& stream, const std::vector<Span>& removed) {
  TokenStream out;
  for (const TokenTree& t : stream) {
    if (std::find(removed.begin(), removed.end(), t.span()) != removed.end()) continue;
    if (t.is_group())
      out.push(TokenTree::group(t.delimiter(), without(t.stream(), removed), t.span()));
    else
      out.push(t);
  }
  return out;
}

struct Removed {
  const char* word;  // `ref` or `mut`
  size_t occurrence;
};

TEST(CleanPattern, RemovesTheBindingModifiers) {
  struct Case {
    const char* input;
    std::vector<Removed> removed;
    const char* output;
  };
  const Case cases[] = {
      {"mut x", {{"mut", 0}}, "x"},
      {"ref x", {{"ref", 0}}, "x"},
      {"ref mut x", {{"ref", 0}, {"mut", 0}}, "x"},
      {"&mut Some((ref a, mut b))", {{"mut", 0}, {"ref", 0}, {"mut", 1}}, "& Some ( ( a , b ) )"},
      {"x @ Some(ref mut y)", {{"ref", 0}, {"mut", 0}}, "x @ Some ( y )"},
      {"ref x @ Some(mut y)", {{"ref", 0}, {"mut", 0}}, "x @ Some ( y )"},
      {"S { ref a, b: mut c, .. }", {{"ref", 0}, {"mut", 0}}, "S { a , b : c , .. }"},
      {"[first, ref mut second, ..]", {{"ref", 0}, {"mut", 0}}, "[ first , second , .. ]"},
      {"(Ok(ref v) | Err(ref v),)", {{"ref", 0}, {"ref", 1}}, "( Ok ( v ) | Err ( v ) , )"},
      {"(mut x,)", {{"mut", 0}}, "( x , )"},
      {"&mut &mut x", {{"mut", 0}, {"mut", 1}}, "& & x"},
      {"&&mut x", {{"mut", 0}}, "&& x"},
      {"S { a: S { ref b, .. }, c: (mut d,), #[cfg(x)] ref e }",
       {{"ref", 0}, {"mut", 0}, {"ref", 1}},
       "S { a : S { b , .. } , c : ( d , ) , # [ cfg ( x ) ] e }"},
      {"<T as Tr>::C(ref x, [mut y])", {{"ref", 0}, {"mut", 0}}, "< T as Tr > :: C ( x , [ y ] )"},
      {"E::V { 0: ref mut x }", {{"ref", 0}, {"mut", 0}}, "E :: V { 0 : x }"},
      // Parenthesised patterns are cleaned inside.
      {"(mut x)", {{"mut", 0}}, "( x )"},
      {"(Ok(ref v) | Err(ref v))", {{"ref", 0}, {"ref", 1}}, "( Ok ( v ) | Err ( v ) )"},
      {"Some((ref x))", {{"ref", 0}}, "Some ( ( x ) )"},
      {"ref x @ (mut y)", {{"ref", 0}, {"mut", 0}}, "x @ ( y )"},
      {"(Some(ref v) | (Some(ref v)),)",
       {{"ref", 0}, {"ref", 1}},
       "( Some ( v ) | ( Some ( v ) ) , )"},
      {"((&mut (ref mut x)))", {{"mut", 0}, {"ref", 0}, {"mut", 1}}, "( ( & ( x ) ) )"},
      // `box` and the kinds without bindings stay.
      {"box ref x", {}, "box ref x"},
      {"m!(ref x)", {}, "m ! ( ref x )"},
      {"const { mut_x }", {}, "const { mut_x }"},
      {"_", {}, "_"},
      {"None", {}, "None"},
      {"1..=5", {}, "1 ..= 5"},
      {"-1", {}, "- 1"},
      {"Foo::Bar", {}, "Foo :: Bar"},
      {"\"text\"", {}, "\"text\""},
      {"..", {}, ".."},
  };
  for (const Case& c : cases) {
    Source src(c.input);
    TokenStream input = src.tokens();
    std::vector<Span> removed;
    for (const Removed& r : c.removed) removed.push_back(src.span_of(r.word, r.occurrence));
    TokenStream output = clean_pattern_macro(input);
    EXPECT_TRUE(test::same_tokens(output, c.output, {false, false})) << c.input;
    // Token by token: what is left is the input's own trees, spans included.
    EXPECT_TRUE(test::same_tokens(output, without(input, removed), {true, true})) << c.input;
  }
}

TEST(CleanPattern, ReturnsInputThatIsNotOnePatternUnchanged) {
  const char* cases[] = {
      "Ok(ref v) | Err(ref v)",  // top-level alternatives
      "| ref x",
      "ref x y",  // a token left over
      "ref x,",
      "Some(ref x) if x",
      "1 +",
      "",
      "ref",
      "S { ref a b }",
      "fn",
      "{ ref x }",
  };
  for (const char* text : cases) {
    Source src(text);
    TokenStream input = src.tokens();
    EXPECT_TRUE(test::same_tokens(clean_pattern_macro(input), input, {true, true})) << text;
  }
}

TEST(CleanPattern, SeesThroughNoneGroups) {
  // A `$p:pat` fragment, as the compiler hands it over, built by hand.
  Source src("ref x");
  TokenStream input;
  input.push(TokenTree::group(Delimiter::None, src.tokens(), Span{777}));
  TokenStream output = clean_pattern_macro(input);
  ASSERT_TRUE(test::same_tokens(output, "x"));
  EXPECT_EQ(output[0].span(), src.span_of("x"));

  struct Case {
    const char* input;
    std::vector<Removed> removed;
    const char* output;
  };
  const Case cases[] = {
      // At the top the group is looked into; an or-pattern stays in its
      // group, so the result is still one pattern.
      {"\u00ab\u00abmut x\u00bb\u00bb", {{"mut", 0}}, "x"},
      {"\u00abOk(ref v) | Err(ref v)\u00bb",
       {{"ref", 0}, {"ref", 1}},
       "\u00ab Ok ( v ) | Err ( v ) \u00bb"},
      // Inside a pattern the group stays and is cleaned.
      {"(\u00abref a\u00bb, &mut \u00abmut b\u00bb)",
       {{"ref", 0}, {"mut", 0}, {"mut", 1}},
       "( \u00ab a \u00bb , & \u00ab b \u00bb )"},
      {"Some(\u00abref x\u00bb)", {{"ref", 0}}, "Some ( \u00ab x \u00bb )"},
  };
  for (const Case& c : cases) {
    Source group_src(c.input);
    TokenStream in = group_src.tokens();
    std::vector<Span> removed;
    for (const Removed& r : c.removed) removed.push_back(group_src.span_of(r.word, r.occurrence));
    TokenStream out = clean_pattern_macro(in);
    EXPECT_EQ(test::to_string(out, {false, nullptr}), c.output) << c.input;
    TokenStream expected = without(in, removed);
    while (expected.size() == 1 && expected[0].is_group(Delimiter::None) &&
           !std::string(c.output).starts_with("\u00ab"))
      expected = TokenStream(expected[0].stream());
    EXPECT_TRUE(test::same_tokens(out, expected, {true, true})) << c.input;
  }
  // A group followed by more tokens is not one pattern.
  Source tail("\u00abref x\u00bb y");
  EXPECT_TRUE(test::same_tokens(clean_pattern_macro(tail.tokens()), tail.tokens(), {true, true}));
}

TEST(CleanPattern, DeepInputComesBackUnchanged) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "&";
  TokenStream input = test::lex(deep + "mut x");
  TokenStream output = clean_pattern_macro(input);
  EXPECT_EQ(output.size(), input.size());
  EXPECT_TRUE(output.back().is_ident("x"));
  EXPECT_TRUE(output[output.size() - 2].is_ident("mut"));
}

TEST(CleanPattern, AnswersRowSevenOfTheMacroTable) {
  Source src("(ref a, mut b)");
  TokenStream out = quarlo::dispatch(quarlo::ROW_CLEAN_PATTERN, src.tokens(), TokenStream());
  EXPECT_TRUE(test::same_tokens(out, "(a, b)"));
  EXPECT_EQ(out[0].stream()[0].span(), src.span_of("a"));
}

}  // namespace
}  // namespace quarlo::select
