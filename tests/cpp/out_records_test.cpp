// The records a result goes back in: runs of call-site trees as source text
// must lex back into exactly the trees they stand for, and everything that
// text cannot reproduce must stay a record of its own.
#include "host/out_records.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/cpp/support.h"
#include "tests/lexer/lexer.h"

namespace quarlo::host {
namespace {

using test::lex;
using test::same_tokens;

// Reads records back the way the compiler's side does, lexing text records.
TokenStream read_back(const UniqueList<QuarloOutToken>& records, const List<char>& text) {
  // One open group while its contents are read. A group record stands before its contents and says
  // how many records lie directly in it; `left` counts those down. It counts records, not trees:
  // in `f ( a , b )` with a user span on `b`, the group holds three trees but two records, the
  // text `a ,` and the identifier.
  struct Frame {
    Delimiter delim;
    Span span;
    uint32_t left;
    TokenStream trees;
  };
  // The bottom frame collects the top-level trees and belongs to no group, so its count starts too
  // high to run out.
  std::vector<Frame> stack{{Delimiter::None, Span{}, UINT32_MAX, TokenStream()}};
  for (const QuarloOutToken& rec : records) {
    // Charge the record to its parent before the switch, because a group record pushes a new frame
    // and `stack.back()` would then be the group itself.
    --stack.back().left;
    std::string piece(text.data() + rec.text_offset, rec.text_len);
    Span span{rec.span};
    switch (rec.kind) {
      // A text record may stand for many trees. Its own span is not used: the trees keep the spans
      // the lexer gives them, so only call-site trees can come back unchanged this way.
      case QUARLO_TEXT: {
        LexResult lexed = host::lex(piece);
        EXPECT_TRUE(lexed.ok()) << "text record `" << piece << "` does not lex";
        if (lexed.ok()) stack.back().trees.extend(std::move(lexed).value());
        break;
      }
      case QUARLO_IDENT:
        stack.back().trees.push(TokenTree::ident(piece, span));
        break;
      case QUARLO_LITERAL:
        stack.back().trees.push(TokenTree::literal(piece, span));
        break;
      case QUARLO_PUNCT:
        stack.back().trees.push(
            TokenTree::punct(piece[0], rec.flag ? Spacing::Joint : Spacing::Alone, span));
        break;
      // For a group, `flag` holds the delimiter, where for punctuation it means joint. The frame
      // stays open until its `count` records have been read.
      default:
        stack.push_back({static_cast<Delimiter>(rec.flag), span, rec.count, TokenStream()});
    }
    // A loop, since the last record of an inner group can also be the last of the groups around
    // it. In `( ( x ) )` the one record for `x` closes both. A group with a count of 0 closes at
    // once.
    while (stack.size() > 1 && stack.back().left == 0) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      stack.back().trees.push(TokenTree::group(done.delim, std::move(done.trees), done.span));
    }
  }
  EXPECT_EQ(stack.size(), 1u) << "records end inside a group";
  return std::move(stack.front().trees);
}

// One letter a record: T text, I ident, P punct, L literal, G group.
std::string shape(const UniqueList<QuarloOutToken>& records) {
  std::string out;
  // The record kind indexes the string, so the letters must stay in the order of the kinds'
  // values.
  for (const QuarloOutToken& rec : records) out += "IPLGT"[rec.kind];
  return out;
}

// `source` lexed with the call site, then top-level tree `user` (if any)
// given a span of the user's.
TokenStream stream_of(const char* source, int user = -1) {
  TokenStream stream = lex(source);
  if (user >= 0) stream.mutable_trees()[static_cast<size_t>(user)].set_span(Span{7});
  return stream;
}

TEST(OutRecords, TextRunsLexBackIntoTheSameTrees) {
  struct Case {
    const char* name;
    TokenStream stream;
    const char* shape;  // with runs of any length
  };
  // Built by hand, because text `-1` lexes as a punctuation and a literal, not as the single
  // literal tree held here.
  TokenStream minus_one;
  minus_one.push(TokenTree::ident("x"));
  minus_one.push(TokenTree::punct('='));
  minus_one.push(TokenTree::literal("-1"));
  minus_one.push(TokenTree::punct(';'));
  // Joint says that another punctuation follows directly. Text with an identifier, or nothing,
  // after the mark cannot say that, so the mark needs its own record.
  TokenStream joint_before_ident;
  joint_before_ident.push(TokenTree::punct('#', Spacing::Joint));
  joint_before_ident.push(TokenTree::ident("a"));
  TokenStream joint_at_end = lex("a +");
  joint_at_end.mutable_trees().back().set_spacing(Spacing::Joint);
  // A none-delimited group has no characters to write. As plain text this would read `a + b * c`
  // and lose the grouping.
  TokenStream none_group;
  none_group.push(TokenTree::group(Delimiter::None, lex("a + b")));
  none_group.push(TokenTree::punct('*'));
  none_group.push(TokenTree::ident("c"));
  // Two slashes, the first joint. Written together they would start a comment and swallow `y`, so
  // the first goes as a record and the second opens the next text.
  TokenStream joint_slashes = lex("x / = y");
  joint_slashes.mutable_trees()[1].set_spacing(Spacing::Joint);
  joint_slashes.mutable_trees()[2] = TokenTree::punct('/');
  TokenStream unwritable_raw;
  for (const char* name : {"r#crate", "r#self", "r#super", "r#Self", "r#_", "x", "y"})
    unwritable_raw.push(TokenTree::ident(name));
  // `::` lexes as two trees, so index 4 is `x`.
  TokenStream macro_made = lex("a :: b x c :: d");
  macro_made.mutable_trees()[4].set_span(Span::macro_made_at(Span{7}));
  TokenStream user_in_group = lex("f ( a , b ) ; g");
  // Edit a copy of the inner stream, then rebuild the group around it. Index 2 is `b`, so the
  // group itself must become a record although its own span is the call site.
  TokenStream user_inside = user_in_group[1].stream();
  user_inside.mutable_trees()[2].set_span(Span{7});
  user_in_group.mutable_trees()[1] = test::regrouped(user_in_group[1], std::move(user_inside));
  std::vector<Case> cases = {
      {"joint and alone punctuation side by side", lex("a += b; c: ::d ..= e && !f -> g"), "T"},
      {"alone punctuation pairs", lex("+ = . . : :"), "T"},
      {"lifetimes", lex("fn f<'a, 'static>(x: u8) -> u8 { 'l: loop { break 'l; } }"), "T"},
      {"raw identifiers", lex("r#type r#match r#fn = r#async"), "T"},
      {"raw identifiers no text can spell", unwritable_raw, "IIIIIT"},
      {"literals as written", lex(R"(1.0 "a\"b" b'x' '\'' 0x1F 1_000u64 2.5e3 b"\x00" 'q')"), "T"},
      {"literals that go alone", lex(R"(1e-3 r"raw" r#"raw"# br"x" 1. "s"suffix c"z" a b c)"),
       "LLLLLLLT"},
      {"a negative literal", minus_one, "TLT"},
      {"comment openers apart", lex("a / / b / * c"), "T"},
      {"joint slashes would open a comment", joint_slashes, "TPT"},
      {"joint punctuation before an identifier", joint_before_ident, "PT"},
      {"joint punctuation at the end", joint_at_end, "TP"},
      {"a none-delimited group", none_group, "GTT"},
      {"nested groups", lex("a ( b [ c { d ( ) } ] ) e { } [ f ]"), "T"},
      {"a user span between runs", stream_of("a :: b x c :: d", 4), "TIT"},
      {"a macro-made span between runs", macro_made, "TIT"},
      {"a user span inside a group", user_in_group, "TGTIT"},
  };
  for (const Case& c : cases) {
    UniqueList<QuarloOutToken> records;
    List<char> text;
    write_out_records(c.stream, records, text, 1);
    EXPECT_EQ(shape(records), c.shape) << c.name << ": " << std::string(text.data(), text.size());
    // Both options are on: spacing and spans must survive as well as the tokens.
    EXPECT_TRUE(same_tokens(read_back(records, text), c.stream, {true, true})) << c.name;
  }
}

// A macro-made span crosses as its location's handle with the bit set, for
// the host to make the call site located there.
TEST(OutRecords, MacroMadeSpansCarryTheirBit) {
  TokenStream stream = lex("x");
  stream.mutable_trees()[0].set_span(Span::macro_made_at(Span{7}));
  UniqueList<QuarloOutToken> records;
  List<char> text;
  write_out_records(stream, records, text, 1);
  ASSERT_EQ(shape(records), "I");
  EXPECT_EQ(records[0].span, 7u | QUARLO_SPAN_MACRO_MADE);
  // A macro-made span located at the call site is just the call site, without the bit.
  EXPECT_EQ(Span::macro_made_at(Span::call_site()), Span::call_site());
}

TEST(OutRecords, ShortRunsAndHostGroupsGoAsRecords) {
  struct Case {
    const char* source;
    size_t min_run;
    const char* shape;
    size_t top_level;
  };
  // The run length counts nested trees, a group being one plus its contents: `a ( b ) c` makes 4
  // and reaches the minimum, `a ( b )` makes 3 and does not. The returned number covers top-level
  // records only, so `IGII` gives 3.
  std::vector<Case> cases = {
      {"a b c", 4, "III", 3},      {"a b c d", 4, "T", 1},           {"a ( b ) c", 4, "T", 1},
      {"a ( b )", 4, "IGI", 2},    {"( ( ( ( x ) ) ) )", 4, "T", 1}, {"a ( b ) c", 1, "T", 1},
      {"a ( b ) c", 9, "IGII", 3},
  };
  for (const Case& c : cases) {
    UniqueList<QuarloOutToken> records;
    List<char> text;
    TokenStream stream = lex(c.source);
    EXPECT_EQ(write_out_records(stream, records, text, c.min_run), c.top_level) << c.source;
    EXPECT_EQ(shape(records), c.shape) << c.source;
    EXPECT_TRUE(same_tokens(read_back(records, text), stream, {true, true})) << c.source;
  }
}

TEST(OutRecords, DeepCallSiteGroupsGoAsOneTextWithoutRecursion) {
  test::DeepGroups all_call_site(900, TokenTree::ident("x"));
  UniqueList<QuarloOutToken> records;
  List<char> text;
  write_out_records(all_call_site.stream(), records, text);
  EXPECT_EQ(shape(records), "T");
  // Two delimiters a level and the `x`, with no spaces between them.
  EXPECT_EQ(text.size(), 2 * 900 + 1);

  // A user span at the core keeps every level a group record of its own,
  // and its neighbours a text.
  TokenStream core = lex("a b c d");
  core.mutable_trees()[1].set_span(Span{7});
  test::DeepGroups with_user_span(900, TokenTree::group(Delimiter::Brace, core));
  records.clear();
  text.clear();
  EXPECT_EQ(write_out_records(with_user_span.stream(), records, text, 1), 1u);
  // 900 wrapping groups and the brace group, then `a`, the user's `b` and `c d` as three records.
  // Only the outermost group is top-level, hence the 1 returned above.
  EXPECT_EQ(records.size(), 901u + 3u);
  EXPECT_EQ(shape(records).substr(900), "GTIT");
}

// Some hosts' lexers read punctuation written against a closing delimiter as
// joint (rustc's reads it alone): a text never writes it so.
TEST(OutRecords, PunctuationIsWrittenApartFromTheClosingDelimiterAfterIt) {
  TokenStream stream =
      lex("enum E { A , B , } fn f ( ) { x ; } [ y ; ] ( z , ) ( ( a ; ) ) { a -> }");
  UniqueList<QuarloOutToken> records;
  List<char> text;
  write_out_records(stream, records, text, 1);
  ASSERT_EQ(shape(records), "T");
  // Looking at single characters is enough here, as the source has no string or character literal
  // that could hold a delimiter.
  for (size_t i = 1; i < text.size(); ++i) {
    bool closes = text[i] == '}' || text[i] == ')' || text[i] == ']';
    EXPECT_FALSE(closes && std::string_view("=<>!~+-*/%^&|@.,;:#$?").find(text[i - 1]) !=
                               std::string_view::npos)
        << std::string(text.data(), text.size());
  }
  EXPECT_TRUE(same_tokens(read_back(records, text), stream, {true, true}));
}

TEST(OutRecords, LiteralsWrittenAsText) {
  for (const char* yes : {"0", "1.0", "1_000u64", "0xff", "2.5e3", "1f32", R"("")", R"("a\"b")",
                          R"("\\")", "b'x'", R"('\'')", R"(b"\x00")", "'q'"})
    EXPECT_TRUE(literal_writes_as_text(yes)) << yes;
  // Near misses of the accepted forms: `"a" "b"` starts and ends with a quote but is two literals,
  // the last quote of `"\"` is escaped and closes nothing, and `1e-3` is refused for its signed
  // exponent while `2.5e3` passes.
  for (const char* no : {"", "-1", "1e-3", "1.", "1..2", "0x1.0", "1.e3", R"(r"x")", R"("a"s)",
                         R"("a" "b")", R"("\")", "\"a\rb\"", R"(c"z")", "c'x'", "'a", "x"})
    EXPECT_FALSE(literal_writes_as_text(no)) << no;
}

}  // namespace
}  // namespace quarlo::host
