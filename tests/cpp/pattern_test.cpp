// Tests of patterns: every kind read and printed back with its spans, the
// markers kept apart, alternatives, errors, `$p:pat` groups and nesting.
#include "syntax/pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

// Source text is lexed, read by the pattern parser and judged by kind, parts, printed tokens or
// error. `parse_pattern` accepts alternatives at the top level, `parse_single_pattern` stops
// before a `|`, and `parse_single_pattern_all` also refuses trees left over. Nested patterns hang
// off `sub`, `list` and `fields`, so the tests walk those links to see that a marker landed on the
// right node. Token comparisons include spacing and spans, which shows that the user's tokens
// survive the round trip.
TEST(Pattern, ReadsEveryKindAndPrintsItBack) {
  struct Case {
    const char* text;
    PatternKind kind;
  };
  const Case cases[] = {
      {"x", PatternKind::Ident},
      {"None", PatternKind::Ident},  // a lone name reads as a binding
      {"ref x", PatternKind::Ident},
      {"mut x", PatternKind::Ident},
      {"ref mut x", PatternKind::Ident},
      {"x @ Some(_)", PatternKind::Ident},
      {"ref x @ 1..=5", PatternKind::Ident},
      {"&x", PatternKind::Reference},
      {"&mut x", PatternKind::Reference},
      {"&&x", PatternKind::Reference},
      {"&&mut (a, b)", PatternKind::Reference},
      {"A | B", PatternKind::Or},
      {"| A | B", PatternKind::Or},
      {"| A", PatternKind::Or},
      {"[a, b, ..]", PatternKind::Slice},
      {"[]", PatternKind::Slice},
      {"[first, rest @ ..]", PatternKind::Slice},
      {"()", PatternKind::Tuple},
      {"(a,)", PatternKind::Tuple},
      {"(a, b)", PatternKind::Tuple},
      {"(..)", PatternKind::Tuple},
      {"(a, .., b,)", PatternKind::Tuple},
      {"S(a, b)", PatternKind::TupleStruct},
      {"Some(A | B)", PatternKind::TupleStruct},
      {"a::B::<T>(x)", PatternKind::TupleStruct},
      {"<T as Tr>::C(x)", PatternKind::TupleStruct},
      {"S { a: p, ref b, .. }", PatternKind::Struct},
      {"S { 0: x, #[cfg(a)] b, box ref c, }", PatternKind::Struct},
      {"S { a: A | B }", PatternKind::Struct},
      {"S {}", PatternKind::Struct},
      {"S { #[cfg(x)] .. }", PatternKind::Struct},
      {"(a)", PatternKind::Paren},
      {"(A | B)", PatternKind::Paren},
      {"1", PatternKind::Literal},
      {"-1", PatternKind::Literal},
      {"-1.5", PatternKind::Literal},
      {"\"text\"", PatternKind::Literal},
      {"b'a'", PatternKind::Literal},
      {"true", PatternKind::Literal},
      {"1..=5", PatternKind::Range},
      {"'a'..='z'", PatternKind::Range},
      {"0..10", PatternKind::Range},
      {"5..", PatternKind::Range},
      {"..=5", PatternKind::Range},
      {"..5", PatternKind::Range},
      {"-5...-1", PatternKind::Range},
      {"i32::MIN..=0", PatternKind::Range},
      {"Foo::Bar", PatternKind::Path},
      {"<T as Tr>::C", PatternKind::Path},
      {"::a::b", PatternKind::Path},
      {"Self", PatternKind::Path},
      {"m!(a, b)", PatternKind::Macro},
      {"a::m![x]", PatternKind::Macro},
      {"const { 1 + 2 }", PatternKind::ConstBlock},
      {"..", PatternKind::Rest},
      {"_", PatternKind::Wild},
      {"box x", PatternKind::Box},
      {"box ref mut x", PatternKind::Box},
      {"\u00abref x\u00bb", PatternKind::Group},
      {"\u00abA | B\u00bb", PatternKind::Group},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto p = parse_pattern(Cursor(ts));
    ASSERT_TRUE(p.ok()) << c.text << ": " << p.error().message();
    // Without this check a reader that stopped early could still report the expected kind, as `x @
    // Some(_)` would if only `x` were read.
    EXPECT_TRUE(p->rest.eof()) << c.text;
    EXPECT_EQ(p->value.kind, c.kind) << c.text;
    // The two flags turn on spacing and spans. The comparison is with the full input, so optional
    // tokens such as the first `|` of `| A` or the last comma of `(a,)` must be kept as well.
    EXPECT_TRUE(test::same_tokens(p->value.into_tokens(), ts, {true, true})) << c.text;
  }
}

// One tuple holds a sample of each part, so spans are looked up by text within a single source.
// The optional second argument of `span_of` picks a later occurrence, counted from zero.
TEST(Pattern, KeepsMarkersAndPartsApart) {
  Source src("(ref mut x @ Some(y), &mut z, &&w, S { a: p, ref b }, (q), (r,))");
  TokenStream ts = src.tokens();
  auto parsed = parse_single_pattern_all(ts);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  const Pattern& tuple = parsed.value();
  ASSERT_EQ(tuple.kind, PatternKind::Tuple);
  ASSERT_EQ(tuple.list.items.size(), 6u);
  // Six items with five commas: the outer tuple has no trailing comma, and the commas inside
  // nested patterns are not counted here.
  EXPECT_EQ(tuple.list.separators.size(), 5u);
  EXPECT_EQ(tuple.delim.span, src.span_of(src.text()));

  const Pattern& binding = *tuple.list.items[0];
  // Each optional marker is dereferenced without a check, so a missing one breaks the test here
  // and not with a readable message.
  EXPECT_EQ(binding.by_ref->span(), src.span_of("ref"));
  EXPECT_EQ(binding.mutability->span(), src.span_of("mut"));
  EXPECT_EQ(binding.name->span(), src.span_of("x"));
  EXPECT_EQ(binding.at->span(), src.span_of("@"));
  EXPECT_EQ(binding.sub->kind, PatternKind::TupleStruct);

  const Pattern& reference = *tuple.list.items[1];
  EXPECT_EQ(reference.lead->span(), src.span_of("&"));
  // The second `mut` of the source belongs to `&mut z`. It must sit on the reference and be absent
  // from the binding `z`, or `&mut z` would be confused with a reference to `mut z`.
  EXPECT_EQ(reference.mutability->span(), src.span_of("mut", 1));
  EXPECT_EQ(reference.sub->kind, PatternKind::Ident);
  EXPECT_FALSE(reference.sub->mutability.has_value());

  // `&&` is two references, one per `&`.
  const Pattern& twice = *tuple.list.items[2];
  ASSERT_EQ(twice.sub->kind, PatternKind::Reference);
  EXPECT_EQ(twice.lead->spacing(), Spacing::Joint);
  // Two steps down through `sub`: the outer `&`, the inner `&`, then the binding `w`. The outer
  // `&` stays joint so that it prints as `&&` again.
  EXPECT_EQ(twice.sub->sub->name->text(), "w");

  const Pattern& strukt = *tuple.list.items[3];
  ASSERT_EQ(strukt.fields.size(), 2u);
  EXPECT_FALSE(strukt.fields[0].is_shorthand());
  EXPECT_EQ(strukt.fields[0].member->text(), "a");
  EXPECT_EQ(strukt.fields[0].pattern->name->text(), "p");
  // A shorthand field still has a pattern: `ref b` is stored as a binding with its own `ref`, so
  // code walking the fields need not treat it apart.
  EXPECT_TRUE(strukt.fields[1].is_shorthand());
  EXPECT_EQ(strukt.fields[1].pattern->by_ref->span(), src.span_of("ref", 1));
  EXPECT_EQ(strukt.field_commas.size(), 1u);

  // Only the trailing comma tells the two apart: `(q)` is a parenthesized pattern, `(r,)` a tuple
  // of one.
  EXPECT_EQ(tuple.list.items[4]->kind, PatternKind::Paren);
  EXPECT_EQ(tuple.list.items[5]->kind, PatternKind::Tuple);
}

// Alternatives are free inside delimiters but not at the top level of a single pattern, where a
// `|` belongs to whatever comes after it.
TEST(Pattern, AlternativesOnlyWhereAllowed) {
  TokenStream top = test::lex("A | B");
  auto single = parse_single_pattern(Cursor(top));
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(single->value.kind, PatternKind::Ident);
  // From `A | B` the single reader takes `A` and leaves the cursor on the bar. That is a success
  // for this call, and the same leftover makes the `_all` form on the next line fail.
  EXPECT_TRUE(single->rest.punct('|'));
  EXPECT_FALSE(parse_single_pattern_all(top).ok());

  struct Case {
    const char* text;
    bool single;  // reads as one pattern without top-level alternatives
  };
  const Case cases[] = {
      {"(A | B)", true},        {"(A | B,)", true}, {"[A | B]", true}, {"S(A | B)", true},
      {"S { a: A | B }", true}, {"| A", false},     {"A | B", false},  {"A || B", false},
      {"Some(x) if x", false},  {"a b", false},
  };
  for (const Case& c : cases) {
    // A guard is no part of a pattern, so `Some(x) if x` is refused for its leftover `if x`.
    EXPECT_EQ(parse_single_pattern_all(test::lex(c.text)).ok(), c.single) << c.text;
  }
  // `||` is no separator of alternatives.
  TokenStream double_bar = test::lex("A || B");
  // This reader does take alternatives, so stopping after `A` shows that the joint `||` is not
  // split into two bars.
  auto p = parse_pattern(Cursor(double_bar));
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p->rest.op("||"));
}

// Rows fail inside `parse_pattern` itself, not through a check for leftovers, so they cover broken
// syntax and not merely extra input.
TEST(Pattern, ReportsMalformedPatterns) {
  struct Case {
    const char* text;
    const char* message;
    const char* blamed;  // null: the end of input
  };
  const Case cases[] = {
      {"", "unexpected end of input", nullptr},
      {"&", "unexpected end of input", nullptr},
      {"{}", "expected a pattern", "{}"},
      {"+", "expected a pattern", "+"},
      {"fn", "expected a pattern", "fn"},
      {"(a b)", "expected `,`", "b"},
      {"[a; 2]", "expected `,`", ";"},
      {"S { a: }", "unexpected end of input", "{ a: }"},
      {"S { .., a }", "unexpected token", ","},
      {"ref 1", "expected an identifier", "1"},
      {"x @", "unexpected end of input", nullptr},
      {"1..=", "unexpected end of input", nullptr},
      {"\u00aba b\u00bb", "unexpected token", "b"},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto p = parse_pattern(Cursor(ts));
    ASSERT_FALSE(p.ok()) << c.text;
    EXPECT_EQ(p.error().message(), c.message) << c.text;
    // Input that ends at the top level is blamed on the call site. Input that ends inside a group
    // is blamed on that group, as in `S { a: }`, where the braces are named.
    Span blamed = c.blamed ? src.span_of(c.blamed) : Span::call_site();
    EXPECT_EQ(p.error().start(), blamed) << c.text << ": at " << src.text_of(p.error().start());
  }
}

TEST(Pattern, SeesThroughAHandBuiltNoneGroup) {
  // What the compiler hands over for a `$p:pat` fragment holding `ref x`.
  Source src("ref x");
  // The group gets a span that is given by hand, so the checks below can tell the group's own span
  // from those of the tokens inside it.
  TokenTree group = TokenTree::group(Delimiter::None, src.tokens(), Span{4242});
  TokenStream input;
  input.push(group);
  auto parsed = parse_single_pattern_all(input);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  ASSERT_EQ(parsed->kind, PatternKind::Group);
  EXPECT_EQ(parsed->delim.span, Span{4242});
  ASSERT_EQ(parsed->sub->kind, PatternKind::Ident);
  EXPECT_EQ(parsed->sub->by_ref->span(), src.span_of("ref"));
  // The input is the wrapped stream, so printing only `ref x` without its group would fail here.
  EXPECT_TRUE(test::same_tokens(parsed->into_tokens(), input, {true, true}));
}

// Very deep input must end in an ordinary error, since a reader that recursed without a limit
// could exhaust the stack.
TEST(Pattern, NestingDepthIsBounded) {
  test::DeepGroups deep(100000, TokenTree::ident("x"));
  auto p = parse_pattern(Cursor(deep.stream()));
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().message(), "nesting too deep");
  // The lower side of the limit: depth 900 must still be read, so the bound lies somewhere above
  // that and below 100000.
  EXPECT_TRUE(parse_pattern(Cursor(test::DeepGroups(900, TokenTree::ident("x")).stream())).ok());

  // These prefixes nest patterns without any group, so depth has to be counted for them as well.
  // The final `x` makes the text a complete pattern, which leaves depth as the reason to refuse
  // it.
  for (const char* prefix : {"&", "box ", "x @ "}) {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += prefix;
    TokenStream ts = test::lex(many + "x");
    auto q = parse_pattern(Cursor(ts));
    ASSERT_FALSE(q.ok()) << prefix;
    EXPECT_EQ(q.error().message(), "nesting too deep") << prefix;
  }
}

}  // namespace
}  // namespace quarlo::syntax
