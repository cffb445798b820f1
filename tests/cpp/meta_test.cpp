// Tests of meta items and the comma-separated argument lists of the
// entry-point macros: the three forms, what each item keeps, and the errors.
#include "syntax/meta.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/error.h"
#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

TEST(MetaList, ReadsEveryForm) {
  struct Case {
    const char* text;
    MetaKind kind;
    const char* path;
    const char* rest;     // the list group or the value; "" for a bare path
    const char* literal;  // the value's literal, if it is one
  };
  // A value is read as an expression, not up to the next comma. The commas in `|a, b| a + b` and
  // `f::<A, B>(x, y)` stand at the top level of the tokens, yet belong to the value. The commas
  // inside `S { a: 1, b: 2 }` are already enclosed by the brace group.
  const Case cases[] = {
      {"start_paused", MetaKind::Path, "start_paused", "", nullptr},
      {"a::b", MetaKind::Path, "a::b", "", nullptr},
      {"::flavor", MetaKind::Path, "::flavor", "", nullptr},
      {"flavor(\"current_thread\")", MetaKind::List, "flavor", "(\"current_thread\")", nullptr},
      {"name[x, y]", MetaKind::List, "name", "[x, y]", nullptr},
      {"name{ x }", MetaKind::List, "name", "{ x }", nullptr},
      {"flavor = \"multi_thread\"", MetaKind::NameValue, "flavor", "\"multi_thread\"",
       "\"multi_thread\""},
      {"crate = \"my_rt\"", MetaKind::NameValue, "crate", "\"my_rt\"", "\"my_rt\""},
      {"self::x = 1", MetaKind::NameValue, "self::x", "1", "1"},
      {"worker_threads = -1", MetaKind::NameValue, "worker_threads", "-1", "-1"},
      {"start_paused = true", MetaKind::NameValue, "start_paused", "true", "true"},
      {"worker_threads = 2 + 2", MetaKind::NameValue, "worker_threads", "2 + 2", nullptr},
      {"f = |a, b| a + b", MetaKind::NameValue, "f", "|a, b| a + b", nullptr},
      {"v = f::<A, B>(x, y)", MetaKind::NameValue, "v", "f::<A, B>(x, y)", nullptr},
      {"s = S { a: 1, b: 2 }", MetaKind::NameValue, "s", "S { a: 1, b: 2 }", nullptr},
      {"x = \u00ab2\u00bb", MetaKind::NameValue, "x", "\u00ab2\u00bb", "2"},
  };
  for (const Case& c : cases) {
    // Each item is followed by a second one, which must be read as well.
    Source src(std::string(c.text) + ", last");
    // The count of two is what catches a value cut short at an inner comma or one that runs on
    // into `last`.
    auto list = parse_meta_list(src.tokens());
    ASSERT_TRUE(list.ok()) << c.text << ": " << list.error().message();
    ASSERT_EQ(list->size(), 2u) << c.text;
    const Meta& m = (*list)[0];
    EXPECT_EQ(m.kind, c.kind) << c.text;
    EXPECT_TRUE(test::same_tokens(m.path.tokens, c.path)) << c.text;
    // Lexing the item's text alone gives the expected tokens, so the separating comma must not be
    // among those the item keeps.
    EXPECT_TRUE(test::same_tokens(m.tokens, Source(c.text).tokens())) << c.text;
    EXPECT_EQ(m.span(), src.tokens()[0].span()) << c.text;
    // Gathers whichever part the form has. A bare path has neither a list nor a value, so this
    // stays empty and matches the "" of its row.
    TokenStream rest;
    if (m.list) rest.push(*m.list);
    if (m.value) rest = m.value->tokens;
    EXPECT_TRUE(test::same_tokens(rest, Source(c.rest).tokens())) << c.text;
    EXPECT_EQ(m.eq.has_value(), c.kind == MetaKind::NameValue) << c.text;
    // The value's tokens stay as written while `literal` holds the form that was read: for `«2»`
    // the tokens keep the group and the literal is `2`, and for `-1` it is the joined `-1`. An
    // expression such as `2 + 2` has no literal, and the ASSERT guards the dereference below.
    ASSERT_EQ(m.value && m.value->is_literal(), c.literal != nullptr) << c.text;
    if (c.literal) {
      EXPECT_EQ(m.value->literal->text(), c.literal) << c.text;
    }
    EXPECT_TRUE((*list)[1].path.is_single_ident()) << c.text;
  }
}

TEST(MetaList, ReadsItemsForwardedAsMetaFragments) {
  // `#[m($m)]` and `#[m($($m),*)]` with `$m:meta`: each item arrives in a
  // none-delimited group (nested once per macro that passed it on), and is
  // read from the tokens inside.
  Source src("«flavor = \"x\"», ««a(b)»», «c», «d::e» = 1");
  auto list = parse_meta_list(src.tokens());
  ASSERT_TRUE(list.ok()) << list.error().message();
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ((*list)[0].kind, MetaKind::NameValue);
  EXPECT_EQ((*list)[0].value->literal->text(), "\"x\"");
  EXPECT_EQ(src.text_covered(syntax::Error::covering((*list)[0].tokens, "m")), "flavor = \"x\"");
  EXPECT_EQ((*list)[1].kind, MetaKind::List);
  EXPECT_EQ(src.text_covered(syntax::Error::covering((*list)[1].tokens, "m")), "a(b)");
  EXPECT_EQ((*list)[2].kind, MetaKind::Path);
  EXPECT_EQ(src.text_covered(syntax::Error::covering((*list)[2].tokens, "m")), "c");
  // A group followed by more of the item is a `$p:path` fragment, the path.
  EXPECT_EQ((*list)[3].kind, MetaKind::NameValue);
  EXPECT_EQ(src.text_covered(syntax::Error::covering((*list)[3].path.tokens, "m")), "«d::e»");

  // Errors inside a fragment sit on its tokens; so does one on a fragment
  // where the parser wanted something else, whose group carries the span of
  // `$v` in the forwarding macro's body: the error goes on the tokens inside,
  // where the macro was called.
  struct Case {
    const char* text;
    const char* message;
    const char* covered;
  };
  const Case errors[] = {
      {"«flavor = 1 2»", "unexpected token", "2"},
      {"«1 = 2»", "expected an identifier", "1"},
      {"«a = »", "expected an expression", "«a = »"},  // the end of the group
      {"«a» b", "expected `,`", "b"},
      {"start_paused «- false»", "expected `,`", "- false"},
      {"start_paused = «true» «true»", "expected `,`", "true"},
      {"flavor = 1 ««a b»»", "expected `,`", "a b"},  // passed on twice
      {"flavor = 1 ««a b» c»", "expected `,`", "«a b» c"},
      {"flavor = 1 «»", "expected `,`", "«»"},
      {"flavor = «1» «2», crate = 3", "expected `,`", "2"},
  };
  for (const Case& c : errors) {
    Source bad(c.text);
    auto failed = parse_meta_list(bad.tokens());
    ASSERT_FALSE(failed.ok()) << c.text;
    EXPECT_EQ(failed.error().message(), c.message) << c.text;
    EXPECT_EQ(bad.text_covered(failed.error()), c.covered) << c.text;
  }
}

TEST(MetaList, EmptyListsAndTrailingCommas) {
  struct Case {
    const char* text;
    size_t items;
  };
  // One comma may follow the last item and adds no item of its own: `a, b = 1, c(d),` counts 3. A
  // second comma in a row is an error, covered by the next test.
  const Case cases[] = {
      {"", 0}, {"a", 1}, {"a,", 1}, {"flavor = \"current_thread\",", 1}, {"a, b = 1, c(d),", 3},
  };
  for (const Case& c : cases) {
    auto list = parse_meta_list(test::lex(c.text));
    ASSERT_TRUE(list.ok()) << c.text << ": " << list.error().message();
    EXPECT_EQ(list->size(), c.items) << c.text;
  }
}

TEST(MetaList, ReportsTheOffendingToken) {
  struct Case {
    const char* text;
    const char* message;
    const char* blamed;  // null: the end of input (the call site)
    // Counts from zero. In `a,,` the first comma is a valid separator, so the row passes 1 to
    // blame the second.
    size_t occurrence = 0;
  };
  // `a == b` is no name-value item: `a` is taken as a whole path, and the first `=` then stands
  // where a comma should. A value that breaks off inside parentheses, as in `(1 +)`, is blamed on
  // that group, while one that breaks off at the top level has only the call site left.
  const Case cases[] = {
      {"flavor = \"current_thread\" worker_threads = 2", "expected `,`", "worker_threads"},
      {"a b", "expected `,`", "b"},
      {"a = 1 2", "expected `,`", "2"},
      {"a(b) c", "expected `,`", "c"},
      {"a == b", "expected `,`", "="},
      {"a = ,", "expected an expression", ","},
      {"a = 2 +", "expected an expression", nullptr},
      {"a =", "expected an expression", nullptr},
      {"a = (1 +)", "expected an expression", "(1 +)"},
      {"a,,", "expected an identifier", ",", 1},
      {", a", "expected an identifier", ","},
      {"= 1", "expected an identifier", "="},
      {"1 = 2", "expected an identifier", "1"},
  };
  for (const Case& c : cases) {
    Source src(c.text);
    auto list = parse_meta_list(src.tokens());
    ASSERT_FALSE(list.ok()) << c.text;
    EXPECT_EQ(list.error().message(), c.message) << c.text;
    // The spans are compared, not their texts, so that a repeated token such as the second comma
    // cannot be mistaken for the first.
    Span blamed = c.blamed ? src.span_of(c.blamed, c.occurrence) : Span::call_site();
    EXPECT_EQ(list.error().start(), blamed)
        << c.text << ": at " << src.text_of(list.error().start());
  }
}

TEST(Meta, KeepsTheTokensAnErrorCovers) {
  // An argument error covers the whole item, the path, or the value.
  Source src("a::b = S { x: 1 }, flavor(\"x\")");
  auto list = parse_meta_list(src.tokens());
  ASSERT_TRUE(list.ok());
  const Meta& nv = (*list)[0];
  EXPECT_EQ(src.text_covered(syntax::Error::covering(nv.tokens, "m")), "a::b = S { x: 1 }");
  EXPECT_EQ(src.text_covered(syntax::Error::covering(nv.path.tokens, "m")), "a::b");
  EXPECT_EQ(src.text_covered(syntax::Error::covering(nv.value->tokens, "m")), "S { x: 1 }");
  EXPECT_EQ(src.text_covered(syntax::Error::covering((*list)[1].tokens, "m")), "flavor(\"x\")");
  // span() gives only the first token, `a`, although the item runs on to the closing brace. To
  // mark the whole item an error has to be built from `tokens`, as above.
  EXPECT_EQ(nv.span(), src.span_of("a"));
  EXPECT_EQ(nv.eq->span(), src.span_of("="));
}

}  // namespace
}  // namespace quarlo::syntax
