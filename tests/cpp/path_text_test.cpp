// The reader of path text (`crate = "…"`): exactly the compiler's identifier
// characters, raw identifiers, `::` and whitespace; anything else refused.
#include "syntax/path_text.h"

#include <gtest/gtest.h>

#include "support.h"
#include "syntax/xid.h"

namespace quarlo {
namespace {

using host::Span;

// The tokens as the tests print them (`::` joint, `: :` alone); "refused" for
// none.
std::string read(std::string_view text) {
  auto tokens = syntax::read_path_text(text, Span::call_site());
  return tokens ? test::to_string(*tokens) : "refused";
}

TEST(PathText, ReadsIdentifiersRawIdentifiersAndPathSeparators) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"quarlo", "quarlo"},
      {"::some_lib::rt", ":: some_lib :: rt"},
      {"  a ::\tb\n", "a :: b"},
      {"a: :b", "a : : b"},
      {":::", ":::"},
      {"_", "_"},
      {"_x9", "_x9"},
      {"r#type::r#fn", "r#type :: r#fn"},
      {"", ""},
      // Pattern_White_Space beyond ASCII separates tokens.
      {"a\u0085b\u200Ec\u200Fd\u2028e\u2029f", "a b c d e f"},
      // Letters of many scripts, combining marks after the first character,
      // and a letter added in Unicode 17 (the lexer of rustc 1.95 takes it).
      {"été::Ωμέγα::日本::a\u0301", "été :: Ωμέγα :: 日本 :: a\u0301"},
      {"x\u00B7y", "x\u00B7y"},
      {"\uA7CE", "\uA7CE"},
      {"\U00033479", "\U00033479"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.tokens) << c.text;
}

TEST(PathText, RefusesWhatTheLexerWouldNotMakeAnIdentifierOf) {
  const char* refused[] = {
      "€",  // what once panicked
      "quarlo::été☃",
      "\uFEFF",    // a byte-order mark
      "a\u00A0b",  // no-break space is not whitespace to the lexer
      "a\u3000b",  // nor the ideographic space
      "🦀",      // emoji are no identifiers
      "a🦀",
      "\u0301a",  // a combining mark cannot start one
      "\u00B7",   // XID_Continue only
      "1a",       // a number
      "a.b",
      "a-b",
      "a::<T>",
      "(a)",
      "\"a\"",
      "'a",
      "#a",
      "a /* comment */ ::b",
      "a // comment",
      "r#",
      "r#self",
      "r#crate::a",
      "a::r#super",
      "r#Self",
      "r#_",
      "r#1",
      "\U0003347A",  // not assigned in Unicode 17
      "\U000E0001",  // a tag character
      "a\x80",       // not UTF-8
      "a\xC3",
      "a\x1B",
  };
  for (const char* text : refused) EXPECT_EQ(read(text), "refused") << text;
}

// An older compiler's lexer refuses the letters its Unicode lacks, and its
// `Ident::new` panics on them: the reader refuses them for that version.
TEST(PathText, RefusesCharactersNewerThanTheHostsUnicode) {
  struct Case {
    const char* text;
    host::UnicodeVersion version;
    bool taken;
  };
  const Case cases[] = {
      // Kawi letter: Unicode 15.0.
      {"a\U00011F04", {14, 0}, false},
      {"a\U00011F04", {15, 0}, true},
      {"\U00011F04::a", {14, 0}, false},
      {"r#\U00011F04", {14, 0}, false},
      {"a\U00011F00", {14, 0}, false},  // a Kawi mark, continuing only
      {"a\U00011F00", {15, 0}, true},
      // CJK Extension I: 15.1; Latin letters of 16.0; a letter of 17.0.
      {"\U0002EBF0", {15, 0}, false},
      {"\U0002EBF0", {15, 1}, true},
      {"\uA7CB", {15, 1}, false},
      {"\uA7CB", {16, 0}, true},
      {"\U00033479", {16, 0}, false},
      {"\U00033479", {17, 0}, true},
      {"\U00033479", {18, 2}, true},
      // Old characters that joined XID_Continue only in 15.1.
      {"a\u30FBb", {15, 0}, false},
      {"a\u30FBb", {15, 1}, true},
      {"a\u200Db", {14, 0}, false},
      // Characters of Unicode 14 and before stay taken.
      {"été::日本::a\u0301", {14, 0}, true},
      {"\u0870", {14, 0}, true},  // Arabic, new in 14.0
      // Older than the tables reach: ASCII only.
      {"quarlo::rt", {13, 0}, true},
      {"été", {13, 0}, false},
  };
  for (const Case& c : cases) {
    bool taken = syntax::read_path_text(c.text, Span::call_site(), c.version).has_value();
    EXPECT_EQ(taken, c.taken) << c.text << " at " << int(c.version.major) << "."
                              << int(c.version.minor);
  }
}

TEST(PathText, EveryTokenGetsTheGivenSpanAndColonsAreJointOnlyBeforeAColon) {
  test::Source src("\"::a :: r#b\"");
  Span span = src.span_of("\"::a :: r#b\"");
  auto tokens = syntax::read_path_text("::a :: r#b", span);
  ASSERT_TRUE(tokens);
  ASSERT_EQ(tokens->size(), 6u);
  for (const host::TokenTree& t : tokens->trees()) EXPECT_EQ(t.span(), span);
  EXPECT_EQ((*tokens)[0].spacing(), host::Spacing::Joint);
  EXPECT_EQ((*tokens)[1].spacing(), host::Spacing::Alone);
  EXPECT_TRUE((*tokens)[5].is_ident("r#b"));
}

TEST(PathText, IdentifierClassesFollowTheUnicodeTables) {
  struct Case {
    char32_t c;
    bool start;
    bool cont;
  };
  const Case cases[] = {
      {'a', true, true},       {'_', true, true},      {'0', false, true},
      {'$', false, false},     {0xAA, true, true},     {0xB7, false, true},
      {0xD7, false, false},    {0x300, false, true},   {0x2118, true, true},
      {0x212E, true, true},    {0x20AC, false, false}, {0xFEFF, false, false},
      {0x309B, false, false},  {0xE0100, false, true}, {0x10FFFF, false, false},
      {0x3347A, false, false}, {0x33479, true, true},  {0x1F980, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(syntax::is_ident_start(c.c), c.start) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(syntax::is_ident_continue(c.c), c.cont) << std::hex << static_cast<uint32_t>(c.c);
  }
}

TEST(PathText, TheTablesAreSortedAndDisjoint) {
  struct Table {
    const syntax::xid::CharRange* ranges;
    size_t count;
  };
  for (Table t : {Table{syntax::xid::XID_START, syntax::xid::XID_START_COUNT},
                  Table{syntax::xid::XID_CONTINUE, syntax::xid::XID_CONTINUE_COUNT}}) {
    ASSERT_GT(t.count, 0u);
    EXPECT_GE(t.ranges[0].first, 0x80u);
    for (size_t i = 0; i < t.count; ++i) {
      EXPECT_LE(t.ranges[i].first, t.ranges[i].last) << i;
      if (i > 0) {
        EXPECT_GT(t.ranges[i].first, t.ranges[i - 1].last + 1) << i;
      }
    }
  }
}

// Every dated character is one of the property's, dated after the oldest
// version and no later than the tables', the ranges sorted and apart.
TEST(PathText, TheDatedRangesAreSortedAndWithinTheirProperty) {
  using syntax::xid::DatedRange;
  struct Table {
    const DatedRange* dated;
    size_t count;
    bool (*has)(char32_t);
  };
  for (Table t : {Table{syntax::xid::XID_START_SINCE, syntax::xid::XID_START_SINCE_COUNT,
                        [](char32_t c) { return syntax::is_ident_start(c); }},
                  Table{syntax::xid::XID_CONTINUE_SINCE, syntax::xid::XID_CONTINUE_SINCE_COUNT,
                        [](char32_t c) { return syntax::is_ident_continue(c); }}}) {
    ASSERT_GT(t.count, 0u);
    for (size_t i = 0; i < t.count; ++i) {
      const DatedRange& r = t.dated[i];
      EXPECT_LE(r.first, r.last) << i;
      if (i > 0) {
        EXPECT_GT(r.first, t.dated[i - 1].last) << i;
      }
      EXPECT_TRUE(syntax::xid::OLDEST_VERSION < r.since) << i;
      EXPECT_FALSE(syntax::xid::TABLE_VERSION < r.since) << i;
      EXPECT_TRUE(t.has(r.first) && t.has(r.last)) << std::hex << static_cast<uint32_t>(r.first);
    }
  }
}

}  // namespace
}  // namespace quarlo
