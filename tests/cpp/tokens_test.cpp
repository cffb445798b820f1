// Tests of the token model: leaf text survives copies and assignments, a
// host's leaf asks for its text, copies of a stream stay separate values while
// they share storage, and the arena releases to a mark.
#include "host/tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "host/abort.h"
#include "host/arena.h"
#include "tests/cpp/support.h"

namespace quarlo::host {
namespace {

constexpr Span SPAN{9};

// Texts short and long.
const std::string TEXTS[] = {
    "",
    "x",
    "fifteen_chars_x",
    "sixteen_chars_xy",
    "seventeen_chars_x",
    "\"a string literal much longer than any inline text\"",
};

TEST(Tokens, LeafTextSurvivesCopiesAndAssignments) {
  for (const std::string& text : TEXTS) {
    std::string source = text;
    TokenTree fixed = TokenTree::fixed(TokenKind::Literal, TEXTS[0], SPAN);
    fixed = TokenTree::fixed(TokenKind::Literal, text, SPAN);
    const TokenTree made[] = {TokenTree::ident(source, SPAN), TokenTree::literal(source, SPAN),
                              fixed};
    source.assign(source.size(), '?');  // the trees keep their own copies
    for (const TokenTree& original : made) {
      TokenTree copy = original;
      TokenTree moved = copy;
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
    }
  }
  TokenTree punct = TokenTree::punct(':', Spacing::Joint, SPAN);
  EXPECT_EQ(punct.text(), ":");
  EXPECT_TRUE(punct.is_punct(':'));
  EXPECT_EQ(punct.punct_char(), ':');
  EXPECT_EQ(TokenTree::group(Delimiter::Brace, TokenStream()).text(), "");
}

// Gives the text of each leaf by the span it was sent with, and counts the
// asking.
class TextHost final : public Host {
 public:
  TokenStream open_group(GroupHandle) override { return TokenStream(); }
  Text leaf_text(Span span) override {
    ++asked;
    return span == SPAN ? Text("sent") : Text("wrong");
  }
  int asked = 0;
};

// A host leaf asks for its text when read, under the span it came with even
// once it carries another; without a host, reading it is a loud failure.
TEST(Tokens, HostLeafTextIsAskedForBySpanItCameWith) {
  TextHost host;
  {
    HostScope scope(&host);
    for (TokenKind kind : {TokenKind::Ident, TokenKind::Literal}) {
      TokenTree leaf = TokenTree::host_leaf(kind, SPAN);
      TokenTree respanned = leaf;
      respanned.set_span(Span::macro_made_at(Span{3}));
      EXPECT_EQ(leaf.text(), "sent");
      EXPECT_EQ(respanned.text(), "sent");
      EXPECT_EQ(respanned.kind(), kind);
    }
    EXPECT_TRUE(TokenTree::host_leaf(TokenKind::Ident, SPAN).is_ident("sent"));
  }
  EXPECT_EQ(host.asked, 5);
  EXPECT_THROW(TokenTree::host_leaf(TokenKind::Ident, SPAN).text(), MacroAbort);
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

// Copies of a stream share their storage until one appends; whichever of
// them appends, the others keep the trees they had.
TEST(Tokens, CopiesOfAStreamStaySeparate) {
  TokenStream original;
  for (int i = 0; i < 3; ++i) original.push(TokenTree::ident("a"));
  TokenStream copy = original;
  copy.push(TokenTree::ident("copy"));
  original.push(TokenTree::ident("original"));
  TokenStream third = original;
  third.truncate(2);
  third.push(TokenTree::ident("third"));
  EXPECT_TRUE(test::same_tokens(copy, "a a a copy"));
  EXPECT_TRUE(test::same_tokens(original, "a a a original"));
  EXPECT_TRUE(test::same_tokens(third, "a a third"));

  // Changing trees in place leaves the copies as they were.
  TokenStream changed = original;
  changed.mutable_trees()[0] = TokenTree::ident("b");
  EXPECT_TRUE(test::same_tokens(changed, "b a a original"));
  EXPECT_TRUE(test::same_tokens(original, "a a a original"));

  // An empty stream extended by another shares it, and may still grow.
  TokenStream extended;
  extended.extend(copy);
  extended.extend(original);
  EXPECT_TRUE(test::same_tokens(extended, "a a a copy a a a original"));
  EXPECT_TRUE(test::same_tokens(copy, "a a a copy"));

  // Growth past any first buffer keeps every tree.
  TokenStream big;
  for (int i = 0; i < 1000; ++i) big.push(TokenTree::punct(i % 2 == 0 ? '+' : '-'));
  ASSERT_EQ(big.size(), 1000u);
  EXPECT_TRUE(big[998].is_punct('+'));
  EXPECT_TRUE(big[999].is_punct('-'));
}

// Releasing to a mark gives back what was allocated after it; what was
// allocated before stays. Large allocations get blocks of their own.
TEST(Tokens, ArenaReleasesToAMark) {
  std::string_view kept = arena_copy("kept");
  ArenaMark mark = arena_mark();
  {
    ArenaScope scope;
    std::string big(100000, 'x');
    EXPECT_EQ(arena_copy(big), big);
    for (int i = 0; i < 10000; ++i) (void)arena_allocate(24);
  }
  ArenaMark after = arena_mark();
  EXPECT_EQ(after.block, mark.block);
  EXPECT_EQ(after.used, mark.used);
  EXPECT_EQ(kept, "kept");
}

// Asking a tree that is not a group for its contents is an internal error
// thrown to the C ABI, never an abort of the compiler.
TEST(Tokens, MisuseIsAnInternalError) {
  for (const TokenTree& leaf : {TokenTree::ident("x"), TokenTree()}) {
    try {
      (void)leaf.stream();
      ADD_FAILURE() << "no internal error";
    } catch (const InternalError& e) {
      EXPECT_STREQ(e.what, "the contents of a token tree that is not a group were asked for");
    }
  }
}

}  // namespace
}  // namespace quarlo::host
