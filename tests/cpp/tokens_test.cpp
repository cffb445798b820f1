// Tests of the token model: leaf text of every length survives copies,
// moves and assignments, and group contents stay shared until one copy
// changes them.
#include "host/tokens.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <utility>

#include "tests/cpp/support.h"

namespace quarlo::host {
namespace {

constexpr Span SPAN{9};

// Texts on both sides of the length that still fits inside a tree.
const std::string TEXTS[] = {
    "",
    "x",
    "fifteen_chars_x",
    "sixteen_chars_xy",
    "seventeen_chars_x",
    "\"a string literal much longer than any inline text\"",
};

TEST(Tokens, LeafTextSurvivesCopiesMovesAndAssignments) {
  for (const std::string& text : TEXTS) {
    std::string source = text;
    TokenTree fixed = TokenTree::fixed(TokenKind::Literal, TEXTS[0], SPAN);
    fixed = TokenTree::fixed(TokenKind::Literal, text, SPAN);
    const TokenTree made[] = {TokenTree::ident(source, SPAN), TokenTree::literal(source, SPAN),
                              fixed};
    source.assign(source.size(), '?');  // the trees keep their own copies
    for (const TokenTree& original : made) {
      TokenTree copy = original;
      TokenTree moved = std::move(copy);
      TokenTree assigned = TokenTree::punct('+');
      assigned = moved;
      const TokenTree& itself = assigned;
      assigned = itself;
      TokenTree group = TokenTree::group(Delimiter::Brace, TokenStream());
      group = std::move(assigned);
      const TokenTree* views[] = {&original, &moved, &group};
      for (const TokenTree* t : views) {
        EXPECT_EQ(t->text(), text);
        EXPECT_EQ(t->kind(), original.kind());
        EXPECT_EQ(t->span(), SPAN);
      }
      EXPECT_EQ(copy.text(), "");  // moved from: owns nothing
    }
  }
  TokenTree punct = TokenTree::punct(':', Spacing::Joint, SPAN);
  EXPECT_EQ(punct.text(), ":");
  EXPECT_TRUE(punct.is_punct(':'));
  EXPECT_EQ(punct.punct_char(), ':');
  EXPECT_EQ(TokenTree::group(Delimiter::Brace, TokenStream()).text(), "");
}

TEST(Tokens, GroupContentsAreSharedUntilChanged) {
  TokenStream inner;
  inner.push(TokenTree::ident("a_long_identifier_shared"));
  TokenTree group = TokenTree::group(Delimiter::Parenthesis, inner, SPAN);
  TokenTree copy = group;
  EXPECT_EQ(&copy.stream(), &group.stream());

  TokenStream changed = copy.stream();
  changed.push(TokenTree::punct(';'));
  copy = test::regrouped(copy, std::move(changed));
  EXPECT_NE(&copy.stream(), &group.stream());
  EXPECT_TRUE(test::same_tokens(group.stream(), "a_long_identifier_shared"));
  EXPECT_TRUE(test::same_tokens(copy.stream(), "a_long_identifier_shared ;"));

  // A stream may take its own trees back.
  TokenStream twice = inner;
  twice.push(twice[0]);
  twice.push(twice[1]);
  EXPECT_TRUE(test::same_tokens(twice,
                                "a_long_identifier_shared a_long_identifier_shared "
                                "a_long_identifier_shared"));

  // A copy of a host group names the host's group; a group made here, none.
  TokenTree host = TokenTree::host_group(Delimiter::Brace, 5, SPAN);
  TokenTree host_copy = host;
  EXPECT_EQ(host_copy.unchanged_handle(), 5u);
  EXPECT_EQ(TokenTree::group(Delimiter::Brace, inner).unchanged_handle(), NO_GROUP_HANDLE);
}

// A moved-from tree is a default one, whatever it was; asking a tree that is
// not a group for its contents is an internal error thrown to the C ABI,
// never an abort of the compiler.
TEST(Tokens, MovedFromTreesAndMisuseAreSafe) {
  TokenStream inner;
  inner.push(TokenTree::ident("a_long_identifier_shared"));
  for (TokenTree tree : {TokenTree::group(Delimiter::Brace, inner, SPAN), TokenTree::punct('+'),
                         TokenTree::literal("\"a long literal, not inline\"", SPAN)}) {
    TokenTree taken = std::move(tree);
    EXPECT_TRUE(tree.is_ident());  // NOLINT(bugprone-use-after-move): the point
    EXPECT_EQ(tree.text(), "");
    EXPECT_EQ(tree.span(), Span::call_site());
    EXPECT_EQ(tree.unchanged_handle(), NO_GROUP_HANDLE);
  }
  for (const TokenTree& leaf : {TokenTree::ident("x"), TokenTree()}) {
    try {
      (void)leaf.stream();
      ADD_FAILURE() << "no internal error";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "the contents of a token tree that is not a group were asked for");
    }
  }
}

}  // namespace
}  // namespace quarlo::host
