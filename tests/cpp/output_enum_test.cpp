// Tests of the `select!` output enumeration: the declarations for each mask
// width, what counts as a branch, and the two aborts.
#include "src/select/output_enum.h"

#include <gtest/gtest.h>

#include <string>

#include "host/abort.h"
#include "tests/cpp/support.h"

namespace quarlo::select {
namespace {

using host::Delimiter;
using host::MacroAbort;
using host::TokenStream;
using host::TokenTree;
using test::same_tokens;
using test::Source;

// `( _ _ … )` with `n` underscores.
std::string branches(size_t n) {
  std::string text = "(";
  for (size_t i = 0; i < n; ++i) text += " _";
  return text + " )";
}

// The declarations for `n` branches with mask `mask`, spelled out.
std::string declarations(size_t n, const std::string& mask) {
  std::string params;
  std::string variants;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = "_" + std::to_string(i);
    params += (i == 0 ? "" : " , ") + name;
    variants += name + " ( " + name + " ) , ";
  }
  return "pub ( super ) enum Out < " + params + " > { " + variants +
         "Disabled , } pub ( super ) type Mask = " + mask + " ;";
}

// Every output token carries the call-site span and every punctuation is
// alone, whatever spans the input had: compare with spans and spacing.
constexpr test::CompareOptions EXACT{.spacing = true, .spans = true};

TEST(DeclareOutputEnum, SpelledOutForSmallCounts) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"( )", "pub ( super ) enum Out < > { Disabled , } pub ( super ) type Mask = u8 ;"},
      {"( _ )",
       "pub ( super ) enum Out < _0 > { _0 ( _0 ) , Disabled , } "
       "pub ( super ) type Mask = u8 ;"},
      {"( _ _ _ )",
       "pub ( super ) enum Out < _0 , _1 , _2 > "
       "{ _0 ( _0 ) , _1 ( _1 ) , _2 ( _2 ) , Disabled , } "
       "pub ( super ) type Mask = u8 ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    EXPECT_TRUE(same_tokens(declare_output_enum(src.tokens()), c.output, EXACT));
  }
}

TEST(DeclareOutputEnum, MaskWidensAtEachBoundary) {
  struct Case {
    size_t count;
    const char* mask;
  };
  const Case cases[] = {{0, "u8"},   {8, "u8"},   {9, "u16"},  {16, "u16"},
                        {17, "u32"}, {32, "u32"}, {33, "u64"}, {64, "u64"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Source src(branches(c.count));
    const TokenStream out = declare_output_enum(src.tokens());
    EXPECT_TRUE(same_tokens(out, declarations(c.count, c.mask), EXACT));
    // The mask type is the second to last token.
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(out[out.size() - 2].is_ident(c.mask));
  }
}

TEST(DeclareOutputEnum, SixtyFourBranchesEndWithVariant63) {
  Source src(branches(64));
  const TokenStream out = declare_output_enum(src.tokens());
  // pub ( super ) enum Out < … > { … }: the brace group is the tree after `>`.
  const TokenTree* body = nullptr;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i].is_punct('>')) {
      body = &out[i + 1];
      break;
    }
  }
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->is_group(Delimiter::Brace));
  const TokenStream& variants = body->stream();
  // Three trees per branch, then `Disabled ,`.
  ASSERT_EQ(variants.size(), 64u * 3 + 2);
  EXPECT_TRUE(variants[63 * 3].is_ident("_63"));
  EXPECT_TRUE(same_tokens(variants[63 * 3 + 1].stream(), "_63", EXACT));
  EXPECT_TRUE(variants[64 * 3].is_ident("Disabled"));
}

TEST(DeclareOutputEnum, CountsEveryTreeDirectlyInTheFirstGroup) {
  struct Case {
    const char* input;
    size_t count;
  };
  const Case cases[] = {
      // Any delimiter, the none-delimited group of a `macro_rules!` fragment too.
      {"{ _ _ }", 2},
      {"[ _ _ ]", 2},
      {"« _ _ »", 2},
      // Punctuation, literals and nested groups each count one.
      {"( a , b )", 3},
      {"( ( x y ) z )", 2},
      {"( :: )", 2},
      {"( 'a 1 \"s\" )", 4},
      {"( { _ _ _ _ } )", 1},
      // Only the first tree of the input is read.
      {"( _ _ ) extra", 2},
      {"( _ ) ( _ _ _ )", 1},
      {"( _ _ ) , + 99", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    EXPECT_TRUE(same_tokens(declare_output_enum(src.tokens()), declarations(c.count, "u8"), EXACT));
  }
}

TEST(DeclareOutputEnum, AbortsOnInputItCannotAccept) {
  struct Case {
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {"", "unexpected macro input"},
      {"x ( _ )", "unexpected macro input"},
      {", ( _ )", "unexpected macro input"},
      {"1 ( _ )", "unexpected macro input"},
      {"\"text\"", "unexpected macro input"},
      {branches(65), "up to 64 branches supported"},
      {branches(200), "up to 64 branches supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Source src(c.input);
    try {
      const TokenStream out = declare_output_enum(src.tokens());
      ADD_FAILURE() << "expected an abort, got: " << test::to_string(out);
    } catch (const MacroAbort& abort) {
      EXPECT_EQ(abort.message, c.message);
    }
  }
}

}  // namespace
}  // namespace quarlo::select
