// Tests of the expression checker: where a value ends, whether it is one
// literal, the errors for malformed values, and the nesting limit.
#include "syntax/expr.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

TEST(Expr, EndsAtTheTopLevelComma) {
  // Each expression is followed by `, next`; it must end right before the
  // comma, whatever commas, braces and operators it holds.
  const char* cases[] = {
      "current_thread",
      "2 + 2 * 3 - 1 / 4 % 5",
      "a && b || !c == d",
      "x <= y",
      "a << 2 >> 1 & 3 ^ 4 | 5",
      "x += 1",
      "x = y = z",
      "a ..= b",
      "..",
      "..b",
      "a..",
      "x as u8 + 1",
      "-x",
      "*p",
      "&mut x",
      "&&x",
      "&raw const x",
      "f()?",
      "f(a, b)",
      "f::<A, B>()",
      "<T as Trait>::f(x)",
      "::std::mem::drop(x)",
      "Self::new()",
      "x.y.0",
      "t.0.1",
      "v.iter().map(|a| a + 1).collect::<Vec<_>>()",
      "x.await",
      "a[0][i + 1]",
      "|a, b| a + b",
      "|(a, b): (u8, u8), mut c| -> u8 { a }",
      "move || x",
      "async move {}",
      "async { 1 }",
      "{ let x = 1; x }",
      "unsafe { f() }",
      "const { 1 }",
      "[a; 3]",
      "[1, 2,]",
      "[]",
      "()",
      "(1,)",
      "(a, b)",
      "S { a: 1, b, ..base }",
      "S { 0: x }",
      "S {}",
      "m!(a, b)",
      "vec![1, 2]",
      "if a { b } else if c { d } else { e }",
      "if let Some(x) = y && x > 0 { x } else { 0 }",
      "match x { Some(y) if y > 0 => y, None => {} _ => { 0 } }",
      "match x { A | B => 1, }",
      "loop { break 'a 1; }",
      "'a: loop { continue 'a; }",
      "'b: { break 'b; }",
      "while let Some(x) = it.next() {}",
      "for (i, x) in v.iter().enumerate() { s += x; }",
      "for i in 0.. {}",
      "if x == S {}",
      "return",
      "return x + 1",
      "break",
      "_",
      "{ fn f() {} struct S; use a::{b, c}; if a {} b }",
      // Items that start with `unsafe` or `async`, beside blocks that do.
      "{ unsafe fn f() {} unsafe impl T for S {} unsafe trait T {} unsafe extern \"C\" {} x }",
      "{ async fn f() {} async unsafe fn g() {} async { 1 }; unsafe { 2 } }",
      "{ #![allow(unused)] #[cfg(x)] let _ = 1; ;; }",
      "{ let Some(x) = y else { return }; x }",
      "{ match x {}.len() }",
      "{ m! { a } b }",
      // A range without a start wherever rustc takes one as an operand:
      // after a prefix operator, as either side of a binary operator, as a
      // range's end.
      ".. ..",
      ".. ..=1",
      "..=..",
      "1.. ..",
      "1..=..",
      ".. .. ..",
      "&..",
      "&&..",
      "&mut ..",
      "-..",
      "- - ..",
      "!..",
      "*..=1",
      "-..1 + 2",
      "-.. + 1",
      "-.. as u8",
      "1 + -..",
      "1 + ..",
      "1 + ..2",
      "1 + .. + 2",
      "1 == ..",
      "1 || ..",
      "a = ..",
      "a += ..",
      "a = .. = b",
      "f(..)",
      "x[..]",
      "(..)",
      "[..]",
      "return ..",
      "|| ..",
  };
  for (const char* text : cases) {
    Source src(std::string(text) + " , next");
    TokenStream ts = src.tokens();
    auto e = parse_expr(Cursor(ts));
    ASSERT_TRUE(e.ok()) << text << ": " << e.error().message();
    EXPECT_TRUE(test::same_tokens(e->value.tokens, text)) << text;
    ASSERT_TRUE(e->rest.punct(',')) << text;
    EXPECT_FALSE(e->value.is_literal()) << text;
  }
}

// Nothing continues a range without a start, and ranges do not chain: the
// expression ends where rustc's does, and the caller finds what is left.
TEST(Expr, ARangeWithoutAStartEndsBeforeWhatCannotContinueIt) {
  struct Case {
    const char* text;
    const char* left;  // the first token left after the expression
    size_t occurrence;
  };
  const Case cases[] = {
      {".. + 1", "+", 0},
      {"..a = b", "=", 0},
      {".. 1 ..", ".", 2},
      {"1 .. 2 ..", ".", 2},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto e = parse_expr(Cursor(ts));
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.error().message();
    EXPECT_EQ(e->rest.span(), src.span_of(c.left, c.occurrence)) << c.text;
  }
}

// A minus sign belongs to the literal only when a number follows directly and nothing else binds
// to it. So `-1` is one literal, while `--1`, `-"a"` and `-1 as u8` are ordinary expressions.
TEST(Expr, TellsOneLiteral) {
  struct Case {
    const char* text;
    const char* literal;  // null: not one literal
    const char* span_of;  // the source text the literal's span points at
  };
  const Case cases[] = {
      {"1", "1", "1"},
      {R"("current_thread")", R"("current_thread")", R"("current_thread")"},
      {"true", "true", "true"},
      {"false", "false", "false"},
      {"1.5f32", "1.5f32", "1.5f32"},
      {"-1", "-1", "-"},  // one negative literal, on the minus sign
      {"-2.5", "-2.5", "-"},
      {"2 + 2", nullptr, nullptr},
      {"current_thread", nullptr, nullptr},
      {"-x", nullptr, nullptr},
      {R"(-"a")", nullptr, nullptr},
      {"--1", nullptr, nullptr},
      {"-1 as u8", nullptr, nullptr},
      {"-1.abs()", nullptr, nullptr},  // the method call binds first
      {"(1)", nullptr, nullptr},
      {"[1]", nullptr, nullptr},
      {"1..", nullptr, nullptr},
      // `$e:expr` and `$l:literal` fragments arrive in none-delimited groups.
      {"\u00ab1\u00bb", "1", "1"},
      {"\u00ab-1\u00bb", "-1", "-"},
      {"\u00ab2 + 2\u00bb", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto e = parse_expr(Cursor(ts));
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.error().message();
    // Nothing follows the value here, so the whole text must be used up. For `-1.abs()` this rules
    // out reading `-1` and leaving the method call behind.
    EXPECT_TRUE(e->rest.eof()) << c.text;
    // Rows with a null `literal` have a null `span_of` too, so they must leave the loop before the
    // text comparisons.
    if (!c.literal) {
      EXPECT_FALSE(e->value.is_literal()) << c.text;
      continue;
    }
    ASSERT_TRUE(e->value.is_literal()) << c.text;
    // The source holds `-` and `1` as two tokens, so for a negative number this text has been
    // joined from both.
    EXPECT_EQ(e->value.literal->text(), c.literal) << c.text;
    EXPECT_EQ(src.text_of(e->value.literal->span()), c.span_of) << c.text;
    // The value's span is that of its first token, which can differ from the literal's. For `«1»`
    // the first token is the whole group, while the literal points at the `1` inside it.
    EXPECT_EQ(e->value.span(), ts[0].span()) << c.text;
  }
}

TEST(Expr, ReportsMalformedValues) {
  struct Case {
    const char* text;
    const char* message;
    const char* blamed;  // the text the error sits on; null: the end of input
    size_t occurrence;
  };
  const Case cases[] = {
      {"", "expected an expression", nullptr, 0},
      {"2 +", "expected an expression", nullptr, 0},
      {",", "expected an expression", ",", 0},
      {"a == b == c", "comparison operators cannot be chained", "=", 2},
      {"f(1 +)", "expected an expression", "(1 +)", 0},
      {"(a b)", "expected `,`", "b", 0},
      {"x.", "unexpected end of input", nullptr, 0},
      {"x.f::<u8> + 1", "expected `(`", "+", 0},
      {"|a b| a", "expected `,`", "b", 0},
      {"S { a: }", "expected an expression", "{ a: }", 0},
      {"S { a: 1 b }", "expected `,`", "b", 0},
      {"match x { 1 => }", "expected an expression", "{ 1 => }", 0},
      {"match x { 1 2 }", "expected `=>`", "2", 0},
      {"match x { 1 => a 2 => b }", "expected `,`", "2", 0},
      {"{ let x = ; }", "expected an expression", ";", 0},
      {"{ a b }", "expected `;`", "b", 0},
      {"fn", "expected an expression", "fn", 0},
      {"let x = y", "expected an expression", "let", 0},
      {"[1; ]", "expected an expression", "[1; ]", 0},
      {"[1; 2, 3]", "unexpected token", ",", 0},
      {"if a { b } else", "unexpected end of input", nullptr, 0},
      {"if a b", "expected `{`", "b", 0},
      {"a ..=", "expected an expression", nullptr, 0},
      {"1 + ..=", "expected an expression", nullptr, 0},
      {"-..=", "expected an expression", nullptr, 0},
      {"1 == .. == 2", "comparison operators cannot be chained", "=", 2},
      {"|| -> u8 1", "expected `{`", "1", 0},
      {"for x v {}", "expected `in`", "v", 0},
      {"'a: x", "expected a loop or a block", "x", 0},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto e = parse_expr(Cursor(ts));
    ASSERT_FALSE(e.ok()) << c.text;
    EXPECT_EQ(e.error().message(), c.message) << c.text;
    Span blamed = c.blamed ? src.span_of(c.blamed, c.occurrence) : Span::call_site();
    EXPECT_EQ(e.error().start(), blamed) << c.text << ": at " << src.text_of(e.error().start());
  }
}

// `prefix` `n` times, then `1`.
TokenStream repeated(const char* prefix, size_t n) {
  // The prefix is lexed once and its tokens are appended `n` times. One level may be several
  // tokens: `move ||` adds three, so 100000 levels make 300000 tokens and the final `1`.
  TokenStream one = test::lex(prefix), out;
  for (size_t i = 0; i < n; ++i) out.extend(one);
  out.push(TokenTree::literal("1"));
  return out;
}

TEST(Expr, NestingDepthIsBounded) {
  // Each prefix nests once; deep input gives an error value, not a crash.
  const char* prefixes[] = {"-", "!", "&", "*", "|x|", "x =", "return", "move ||", ".."};
  for (const char* prefix : prefixes) {
    TokenStream deep = repeated(prefix, 100000);
    auto e = parse_expr(Cursor(deep));
    ASSERT_FALSE(e.ok()) << prefix;
    EXPECT_EQ(e.error().message(), "nesting too deep") << prefix;
    TokenStream shallow = repeated(prefix, 900);
    EXPECT_TRUE(parse_expr(Cursor(shallow)).ok()) << prefix;
  }
}

TEST(Expr, DeeplyNestedGroupsGiveAnError) {
  for (Delimiter delim :
       {Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace, Delimiter::None}) {
    // The groups are built directly because the lexer refuses text nested deeper than 1024, so
    // such a stream could not come from source text.
    test::DeepGroups deep(100000, TokenTree::literal("1"), delim);
    auto e = parse_expr(Cursor(deep.stream()));
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().message(), "nesting too deep");
    // What the compiler itself accepts still reads.
    test::DeepGroups fine(900, TokenTree::literal("1"), delim);
    EXPECT_TRUE(parse_expr(Cursor(fine.stream())).ok());
  }
  // Calls and struct literals nest as well.
  std::string calls, fields;
  // Makes `f(f(…1))` and `S { a: S { a: …1}}`, each 900 groups deep. That is below the lexer's own
  // limit of 1024, so `test::lex` accepts both and the parser's limit is what gets tested.
  for (int i = 0; i < 900; ++i) calls += "f(", fields += "S { a: ";
  calls += "1" + std::string(900, ')');
  fields += "1" + std::string(900, '}');
  TokenStream call_stream = test::lex(calls), field_stream = test::lex(fields);
  EXPECT_TRUE(parse_expr(Cursor(call_stream)).ok());
  EXPECT_TRUE(parse_expr(Cursor(field_stream)).ok());
}

}  // namespace
}  // namespace quarlo::syntax
