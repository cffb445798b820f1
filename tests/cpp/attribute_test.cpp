// Tests of attributes: outer and inner ones, doc comments, contents that are
// and are not meta items, printing as read and as an outer attribute.
#include "syntax/attribute.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "syntax/error.h"
#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

// The trees of `stream` before its last one.
TokenStream all_but_last(const TokenStream& stream) {
  TokenStream out;
  for (size_t i = 0; i + 1 < stream.size(); ++i) out.push(stream[i]);
  return out;
}

TEST(Attribute, ReadsTheContent) {
  struct Case {
    const char* text;
    const char* path;
    std::optional<MetaKind> meta;  // empty: the content is no meta item
    const char* args;              // the trees after the path
  };
  const Case cases[] = {
      {"#[test]", "test", MetaKind::Path, ""},
      {"#[::core::prelude::v1::test]", "::core::prelude::v1::test", MetaKind::Path, ""},
      {"#[test(x)]", "test", MetaKind::List, "(x)"},
      {"#[allow(unused, dead_code)]", "allow", MetaKind::List, "(unused, dead_code)"},
      {"#[cfg_attr(feature = \"a\", derive(Debug))]", "cfg_attr", MetaKind::List,
       "(feature = \"a\", derive(Debug))"},
      {"#[doc = \"text\"]", "doc", MetaKind::NameValue, "= \"text\""},
      {"#[path = concat!(\"a\", \"b\")]", "path", MetaKind::NameValue, "= concat!(\"a\", \"b\")"},
      {"#[rustfmt::skip]", "rustfmt::skip", MetaKind::Path, ""},
      {"#[unsafe(no_mangle)]", "unsafe", MetaKind::List, "(no_mangle)"},
      {"#[crate::x]", "crate::x", MetaKind::Path, ""},
      // Not meta items, but still attributes: the trees are kept.
      {"#[x y]", "x", std::nullopt, "y"},
      {"#[a = ]", "a", std::nullopt, "="},
      {"#[a(b) c]", "a", std::nullopt, "(b) c"},
      {"#[a::]", "a", std::nullopt, "::"},
  };
  for (const Case& c : cases) {
    Source src(std::string(c.text) + " fn");
    TokenStream ts = src.tokens();
    auto attrs = parse_outer_attributes(Cursor(ts));
    ASSERT_TRUE(attrs.ok()) << c.text << ": " << attrs.error().message();
    ASSERT_EQ(attrs->value.size(), 1u) << c.text;
    EXPECT_TRUE(attrs->rest.keyword("fn")) << c.text;
    const Attribute& a = attrs->value[0];
    EXPECT_EQ(a.style, AttrStyle::Outer) << c.text;
    EXPECT_TRUE(test::same_tokens(a.path.tokens, c.path)) << c.text;
    EXPECT_TRUE(test::same_tokens(a.args, c.args)) << c.text;
    ASSERT_EQ(a.meta.has_value(), c.meta.has_value()) << c.text;
    if (c.meta) {
      EXPECT_EQ(a.meta->kind, *c.meta) << c.text;
    }
    EXPECT_EQ(a.is_bare_path(), c.meta == MetaKind::Path) << c.text;
    // Printed back exactly, spans included; an error on it covers it all.
    EXPECT_TRUE(test::same_tokens(a.tokens(), all_but_last(ts), {true, true})) << c.text;
    EXPECT_EQ(src.text_covered(syntax::Error::covering(a.tokens(), "m")), c.text);
  }
}

TEST(Attribute, OuterAndInnerSequences) {
  Source src(
      "#![allow(unused)]\n"
      "//! inner doc\n"
      "#![doc = \"d\"]\n"
      "#[a]\n"
      "/// outer doc\n"
      "#[b(c)] fn");
  TokenStream ts = src.tokens();

  // Outer attributes do not start with `#!`: none here.
  auto none = parse_outer_attributes(Cursor(ts));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->value.empty());
  EXPECT_EQ(none->rest, Cursor(ts));

  auto inner = parse_inner_attributes(Cursor(ts));
  ASSERT_TRUE(inner.ok()) << inner.error().message();
  ASSERT_EQ(inner->value.size(), 3u);
  for (const Attribute& a : inner->value) EXPECT_EQ(a.style, AttrStyle::Inner);
  EXPECT_TRUE(inner->value[1].path.is_single_ident());
  EXPECT_EQ(inner->value[1].path.single_ident()->text(), "doc");
  EXPECT_EQ(inner->value[1].meta->value->literal->text(), "\" inner doc\"");

  // Inner attributes stop at the first outer one.
  auto outer = parse_outer_attributes(inner->rest);
  ASSERT_TRUE(outer.ok()) << outer.error().message();
  ASSERT_EQ(outer->value.size(), 3u);
  EXPECT_EQ(outer->value[1].meta->kind, MetaKind::NameValue);
  EXPECT_TRUE(outer->rest.keyword("fn"));
  EXPECT_FALSE(parse_inner_attributes(inner->rest)->value.size());

  // Printing every attribute as read gives the source back, spans and all.
  TokenStream printed;
  for (const Attribute& a : inner->value) a.to_tokens(printed);
  for (const Attribute& a : outer->value) a.to_tokens(printed);
  EXPECT_TRUE(test::same_tokens(printed, all_but_last(ts), {true, true}));
}

TEST(Attribute, PrintsAnInnerAttributeAsOuter) {
  Source src("#![allow(unused)]");
  TokenStream ts = src.tokens();
  auto attr = parse_attribute(Cursor(ts));
  ASSERT_TRUE(attr.ok());
  ASSERT_TRUE(attr->value.bang.has_value());
  TokenStream outer;
  attr->value.to_outer_tokens(outer);
  ASSERT_TRUE(test::same_tokens(outer, "#[allow(unused)]"));
  // The `#` and the bracket group keep their own spans.
  EXPECT_EQ(outer[0].span(), src.span_of("#"));
  EXPECT_EQ(outer[1].span(), src.span_of("[allow(unused)]"));
  TokenStream as_read;
  attr->value.to_tokens(as_read);
  EXPECT_TRUE(test::same_tokens(as_read, ts, {true, true}));
}

TEST(Attribute, ReportsMalformedAttributes) {
  struct Case {
    const char* text;
    const char* message;
    const char* blamed;
  };
  const Case cases[] = {
      {"#[]", "unexpected end of input", "[]"},  {"#[1]", "expected an identifier", "1"},
      {"#[= x]", "expected an identifier", "="}, {"#x", "expected `[`", "x"},
      {"#!(a)", "expected `[`", "(a)"},          {"x", "expected `#`", "x"},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    TokenStream ts = src.tokens();
    auto attr = parse_attribute(Cursor(ts));
    ASSERT_FALSE(attr.ok()) << c.text;
    EXPECT_EQ(attr.error().message(), c.message) << c.text;
    EXPECT_EQ(attr.error().start(), src.span_of(c.blamed)) << c.text;
  }
  // A malformed attribute in a sequence is an error, not the end of it.
  TokenStream ts = test::lex("#[a] #[1] fn");
  EXPECT_FALSE(parse_outer_attributes(Cursor(ts)).ok());
  // A `#` that starts no attribute ends the sequence.
  TokenStream hash = test::lex("# x");
  auto attrs = parse_outer_attributes(Cursor(hash));
  ASSERT_TRUE(attrs.ok());
  EXPECT_TRUE(attrs->value.empty());
}

}  // namespace
}  // namespace quarlo::syntax
