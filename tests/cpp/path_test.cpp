// Tests of paths: each style's forms printed back with their spans, the
// segments callers read, the single-identifier test, fragments and errors.
#include "syntax/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

// Table-driven checks run source text through the path reader and look at what comes back. A case
// goes from text to a token stream, then to `parse_path`, which may stop early and hand back the
// remaining trees, or to `parse_path_all`, which refuses leftovers. The `PathStyle` decides what
// may follow a name: `a<b>` leaves three trees in `Meta` style, while `Vec<u8>` is read whole in
// `Type` style. Printed paths are compared with spacing and spans switched on, so equal text alone
// does not pass.
constexpr test::CompareOptions EXACT{.spacing = true, .spans = true};

// The segments as "ident" or "ident<>" (with arguments), blank separated.
std::string segments_of(const Path& path) {
  std::string out;
  for (const PathSegment& s : path.segments) {
    // The blank goes in only once something is written, so an empty segment list gives "" and
    // `a::b::<T, 1>` gives "a b<>" with no blank at either end.
    if (!out.empty()) out += ' ';
    out += s.ident.text();
    // Angle arguments, `::<…>` and the `Fn(A, B) -> C` form all collapse to the same mark. It
    // shows which segment owns arguments, not what they are; their contents are checked by
    // printing the path back.
    if (s.has_arguments) out += "<>";
  }
  return out;
}

// Expected result for one source. `segments` leaves out a leading `::` and a `<T as Trait>`
// prefix, which the two flags report instead: `<T as Trait>::X` has segments "X", `qualified` true
// and `leading_colon` false.
struct PathCase {
  PathStyle style;
  const char* source;
  const char* segments;
  bool leading_colon;
  bool qualified;
  size_t rest;  // trees left after the path
};

// Rows are read from the front of their stream and may leave trees behind, so a row pins down
// where a path ends as well as what it contains.
TEST(Path, ReadsEachFormAndPrintsItBack) {
  const PathCase cases[] = {
      // Attribute and option names: keywords are names too.
      {PathStyle::Meta, "flavor", "flavor", false, false, 0},
      {PathStyle::Meta, "crate", "crate", false, false, 0},
      {PathStyle::Meta, "r#type", "r#type", false, false, 0},
      {PathStyle::Meta, "type", "type", false, false, 0},
      {PathStyle::Meta, "a::b", "a b", false, false, 0},
      {PathStyle::Meta, "::flavor", "flavor", true, false, 0},
      {PathStyle::Meta, "core::prelude::v1::test", "core prelude v1 test", false, false, 0},
      {PathStyle::Meta, "flavor = 1", "flavor", false, false, 2},
      {PathStyle::Meta, "name(x)", "name", false, false, 1},
      {PathStyle::Meta, "a<b>", "a", false, false, 3},
      // Type position.
      {PathStyle::Type, "Vec<u8>", "Vec<>", false, false, 0},
      {PathStyle::Type, "::std::vec::Vec<T>", "std vec Vec<>", true, false, 0},
      {PathStyle::Type, "Vec::<u8>", "Vec<>", false, false, 0},
      {PathStyle::Type, "HashMap<K, Vec<V>>", "HashMap<>", false, false, 0},
      {PathStyle::Type, "Iterator<Item = u8>", "Iterator<>", false, false, 0},
      {PathStyle::Type, "Tr<Item: Clone + 'a, Gat<'b> = &'b str>", "Tr<>", false, false, 0},
      {PathStyle::Type, "A<'a, 3, -1, { N + 1 }, N = 4, true>", "A<>", false, false, 0},
      {PathStyle::Type, "Fn(A, B) -> C", "Fn<>", false, false, 0},
      {PathStyle::Type, "FnMut()", "FnMut<>", false, false, 0},
      {PathStyle::Type, "FnOnce(&str,) -> Box<dyn Error>", "FnOnce<>", false, false, 0},
      {PathStyle::Type, "<T as Trait>::X", "X", false, true, 0},
      {PathStyle::Type, "<T>::X<u8>", "X<>", false, true, 0},
      {PathStyle::Type, "<Vec<T> as IntoIterator>::IntoIter", "IntoIter", false, true, 0},
      {PathStyle::Type, "Vec<<T as Trait>::X>", "Vec<>", false, false, 0},
      {PathStyle::Type, "self::super::Self", "self super Self", false, false, 0},
      {PathStyle::Type, "crate::a::B<'static>", "crate a B<>", false, false, 0},
      {PathStyle::Type, "a::b::", "a b", false, false, 2},  // `::` not followed by a name
      // Expression position: arguments only after `::`.
      {PathStyle::Expr, "Vec::<u8>::new", "Vec<> new", false, false, 0},
      {PathStyle::Expr, "a::b::<T, 1>()", "a b<>", false, false, 1},
      {PathStyle::Expr, "a < b", "a", false, false, 2},
      {PathStyle::Expr, "<T as Default>::default", "default", false, true, 0},
      {PathStyle::Expr, "Self::CONST", "Self CONST", false, false, 0},
  };
  for (const PathCase& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    auto parsed = parse_path(Cursor(tokens), c.style);
    // A failed ASSERT leaves the whole test, because the lines below need a parsed value. The
    // EXPECTs after it let the remaining rows run.
    ASSERT_TRUE(parsed) << c.source << ": " << parsed.error().message();
    const Path& path = parsed->value;
    EXPECT_EQ(segments_of(path), c.segments) << c.source;
    EXPECT_EQ(path.leading_colon, c.leading_colon) << c.source;
    EXPECT_EQ(path.qualified, c.qualified) << c.source;
    // A delimited group counts as one tree and each `:` as one, so `name(x)` leaves 1 and `a::b::`
    // leaves 2.
    EXPECT_EQ(parsed->rest.remaining(), c.rest) << c.source;
    // It prints as the trees it covers, spans and spacing included.
    TokenStream expected(tokens);
    // Dropping the unread trees from a copy gives what the path should print: `a < b` in `Expr`
    // style has 3 trees and leaves 2, so only `a` is expected.
    expected.truncate(tokens.size() - c.rest);
    TokenStream printed;
    path.to_tokens(printed);
    EXPECT_TRUE(test::same_tokens(printed, expected, EXACT)) << c.source;
    // The path reports the span of its first token, not one joined over the whole path: the first
    // colon for `::flavor`, the `<` for `<T>::X<u8>`. Rows must not be empty, since `tokens[0]` is
    // read.
    EXPECT_EQ(path.span(), tokens[0].span()) << c.source;
    // The identifier tokens are the user's own.
    for (const PathSegment& s : path.segments)
      EXPECT_EQ(src.text_of(s.ident.span()), s.ident.text()) << c.source;
  }
}

// Having one segment is not enough: `::flavor`, `<T>::x`, `Vec<u8>` and `Fn()` have one each, yet
// the leading colon, the qualifier or the arguments rule them out.
TEST(Path, SingleIdentifierTest) {
  struct Case {
    PathStyle style;
    const char* source;
    const char* ident;  // null when the path is not a single identifier
  };
  const Case cases[] = {
      {PathStyle::Meta, "flavor", "flavor"},
      {PathStyle::Meta, "crate", "crate"},
      {PathStyle::Meta, "WORKER_THREADS", "WORKER_THREADS"},
      {PathStyle::Meta, "::flavor", nullptr},
      {PathStyle::Meta, "a::b", nullptr},
      {PathStyle::Type, "Vec<u8>", nullptr},
      {PathStyle::Type, "Fn()", nullptr},
      {PathStyle::Type, "<T>::x", nullptr},
      {PathStyle::Expr, "x", "x"},
      {PathStyle::Meta, "« flavor »", "flavor"},
  };
  for (const Case& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    auto parsed = parse_path_all(tokens, c.style);
    ASSERT_TRUE(parsed) << c.source << ": " << parsed.error().message();
    // The yes/no test and the accessor are checked on the same row, so they cannot come to
    // disagree unnoticed.
    EXPECT_EQ(parsed->is_single_ident(), c.ident != nullptr) << c.source;
    const TokenTree* ident = parsed->single_ident();
    if (c.ident == nullptr) {
      EXPECT_EQ(ident, nullptr) << c.source;
    } else {
      ASSERT_NE(ident, nullptr) << c.source;
      EXPECT_EQ(ident->text(), c.ident);
      // For `« flavor »` this is the span of the inner name, so the accessor must look inside the
      // group and not return the group tree.
      EXPECT_EQ(ident->span(), src.span_of(c.ident)) << c.source;
    }
  }
}

// A `$path:path` fragment arrives in a none-delimited group: the group is
// the path, and it prints as the group it was.
TEST(Path, LooksThroughFragmentGroups) {
  Source src("« :: a :: b < T > » rest");
  TokenStream tokens = src.tokens();
  auto parsed = parse_path(Cursor(tokens), PathStyle::Type);
  ASSERT_TRUE(parsed) << parsed.error().message();
  EXPECT_EQ(segments_of(parsed->value), "a b<>");
  EXPECT_TRUE(parsed->value.leading_colon);
  // Segments come from inside the group, but the path's own tokens stay the single group tree.
  // Unwrapping it here would lose the group when the path is printed.
  ASSERT_EQ(parsed->value.tokens.size(), 1u);
  EXPECT_TRUE(parsed->value.tokens[0].is_group(Delimiter::None));
  EXPECT_EQ(parsed->rest.remaining(), 1u);

  // `$crate` arrives as one identifier and starts a path.
  TokenStream dollar_crate;
  // This token is pushed by hand with a made-up span, and the lexed remainder is appended, so that
  // `$crate` is one identifier and not a `$` followed by a name.
  dollar_crate.push(TokenTree::ident("$crate", Span{5}));
  dollar_crate.extend(test::lex("::runtime::Builder"));
  auto krate = parse_path_all(dollar_crate, PathStyle::Expr);
  ASSERT_TRUE(krate) << krate.error().message();
  EXPECT_EQ(segments_of(krate.value()), "$crate runtime Builder");

  // A group holding more than one path is no path.
  Source two("« a b »");
  TokenStream two_tokens = two.tokens();
  // Even `parse_path`, which tolerates leftovers after a path, must fail here: `b` is left over
  // inside the group, and the error points at it and not at the group.
  auto failed = parse_path(Cursor(two_tokens), PathStyle::Meta);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "unexpected token");
  EXPECT_EQ(two.text_of(failed.error().start()), "b");
}

// Rows check the place of an error as well as its message. Running out of input has no token to
// blame, so it falls back to the call site, or to the enclosing group when there is one.
TEST(Path, ErrorsSitOnTheOffendingToken) {
  struct Case {
    PathStyle style;
    const char* source;
    const char* message;
    const char* token;  // text of the token it sits on
  };
  const Case cases[] = {
      {PathStyle::Expr, "fn", "expected an identifier", "fn"},
      {PathStyle::Type, "where", "expected an identifier", "where"},
      {PathStyle::Meta, "1", "expected an identifier", "1"},
      {PathStyle::Meta, "::", "unexpected end of input", "<call site>"},
      {PathStyle::Type, "Vec<u8", "unexpected end of input", "<call site>"},
      {PathStyle::Type, "Vec<u8 u16>", "expected `,`", "u16"},
      {PathStyle::Type, "Vec<,>", "expected a type", ","},
      {PathStyle::Type, "<T as>::X", "expected an identifier", ">"},
      {PathStyle::Type, "<T as Tr>X", "expected `::`", "X"},
      {PathStyle::Type, "Fn(A B)", "expected `,`", "B"},
      {PathStyle::Type, "Fn(A) ->", "unexpected end of input", "<call site>"},
      {PathStyle::Type, "(Fn(A) ->)", "unexpected end of input", "(Fn(A) ->)"},
  };
  for (const Case& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    Cursor at(tokens);
    // A group around the input makes its end the group's end span.
    if (auto group = at.group(Delimiter::Parenthesis)) at = group->inside;
    auto parsed = parse_path(at, c.style);
    ASSERT_FALSE(parsed) << c.source;
    EXPECT_EQ(parsed.error().message(), c.message) << c.source;
    // `Fn(A) ->` ends at the top level and reads "<call site>". With parentheses around it, the
    // cursor has stepped inside, and the same error carries the span of the whole group.
    EXPECT_EQ(src.text_of(parsed.error().start()), c.token) << c.source;
  }
}

TEST(Path, WholeStreamMustBeOnePath) {
  struct Case {
    const char* source;
    bool ok;
  };
  const Case cases[] = {
      {"::some_lib::rt", true}, {"my_rt", true}, {"a b", false},
      {"a::", false},           {"", false},     {"a::b,", false},
  };
  for (const Case& c : cases) {
    TokenStream tokens = test::lex(c.source);
    // `a::` is refused here although `parse_path` accepts a name and leaves trailing colons
    // unread. The empty stream fails too, since a path needs at least one name.
    EXPECT_EQ(parse_path_all(tokens, PathStyle::Type).ok(), c.ok) << c.source;
  }
}

}  // namespace
}  // namespace quarlo::syntax
