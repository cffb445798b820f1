// Lexer tests: what each piece of source text becomes, which text each span
// points at, the errors and the nesting limit.
#include <algorithm>
#include <string>
#include <vector>

#include "syntax/result.h"
#include "tests/cpp/support.h"

namespace quarlo::test {
namespace {

// Like `to_string`, with literals in backquotes so that a literal cannot be
// mistaken for identifiers and punctuation. Joint punctuation is glued to
// the next token.
std::string tagged(const TokenStream& stream) {
  std::string out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    // The backquotes show where a literal begins and ends: `1.0.0` gives "`1.0` . `0`", which
    // plain text would not tell apart from other splits.
    if (t.is_literal()) {
      out += "`" + std::string(t.text()) + "`";
    } else if (t.is_group()) {
      std::string inner = tagged(t.stream());
      // An empty group is rendered to learn its delimiters, and the contents are put between them.
      // From `( )` the text before the last two bytes is the opener and the last byte the closer,
      // so this counts on a one-byte closer after a space.
      std::string open = to_string(TokenTree::group(t.delimiter(), TokenStream()));
      out += open.substr(0, open.size() - 2) + " " + (inner.empty() ? "" : inner + " ") +
             open.substr(open.size() - 1);
    } else {
      out += t.text();
    }
    // Leaving out the space makes spacing visible in the expected strings: `::` is a joint colon
    // and another, `: :` two separate ones. Lifetimes come out glued as well, as their quote is a
    // joint punctuation token before the name.
    bool joint = t.is_punct() && t.spacing() == Spacing::Joint;
    if (i + 1 < stream.size() && !joint) out += " ";
  }
  return out;
}

// `tokens` is written in the form `tagged` gives, so its spaces are part of the expectation.
struct LexCase {
  const char* input;
  const char* tokens;
};

void expect_lexes(const std::vector<LexCase>& cases) {
  for (const LexCase& c : cases) {
    auto result = host::lex(c.input);
    // A failed lex is recorded and the loop goes on, so one bad row does not hide the rest. It
    // must skip the comparison, as there is no value to read.
    if (!result) {
      ADD_FAILURE() << "input: " << c.input << "\n  error: " << result.error().message();
      continue;
    }
    EXPECT_EQ(tagged(result.value()), c.tokens) << "input: " << c.input;
  }
}

// A quote opens either a lifetime or a character, and the closing quote decides: `'a'` is one
// literal and `'b` a lifetime. Empty and blank input is no error but an empty stream.
TEST(LexerTest, IdentifiersLifetimesAndGroups) {
  expect_lexes({
      {"fn  f ( ) { }", "fn f ( ) { }"},
      {"f(a,[b]{c})", "f ( a , [ b ] { c } )"},
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"_ _x x1 Self self", "_ _x x1 Self self"},
      {"r#type r#fn r#x", "r#type r#fn r#x"},
      {"caf\xC3\xA9 \xCE\xBB\xCE\xB1", "caf\xC3\xA9 \xCE\xBB\xCE\xB1"},
      // Unicode whitespace between tokens: next line and line separator.
      {"a\xC2\x85"
       "b\xE2\x80\xA8"
       "c",
       "a b c"},
      {"'a: loop { break 'a; }", "'a : loop { break 'a ; }"},
      {"&'static str", "& 'static str"},
      {"'_ 'r#a", "'_ 'r#a"},
      {"'a' 'b", "`'a'` 'b"},
  });
}

// A mark is joint only when another punctuation mark follows at once. In `b::<T>` both colons are
// joint, the second because of the `<`, and the `<` is not because a name follows.
TEST(LexerTest, PunctuationIsJointWhenAnotherFollows) {
  expect_lexes({
      {"a::b::<T>", "a :: b ::< T >"},
      {"x=-1", "x =- `1`"},
      {"a += b >>= c", "a += b >>= c"},
      {"=>..=...;", "=>..=...;"},
      {"a : : b", "a : : b"},
      // A lifetime's quote or a comment after a punctuation mark leaves it
      // alone; a slash that starts no comment is punctuation.
      {"&'a", "& 'a"},
      {"+/**/+ -// c\n-", "+ + - -"},
      {"+/x", "+/ x"},
      {"#[a] $x @ ~ ? % ^ | ! ,", "# [ a ] $ x @ ~ ? % ^ | ! ,"},
      {"-()", "- ( )"},
  });
}

// A dot after digits joins the number unless another dot or an identifier follows: `1. x` holds
// the float `1.`, but `1..2` and `1.foo()` start with the integer `1`. In `x.0.1` the lexer makes
// one literal `0.1`, so splitting tuple fields is left to the parser. The `e` of `0x1e+5` is a hex
// digit, not an exponent.
TEST(LexerTest, NumbersKeepTheirTextAndSuffix) {
  expect_lexes({
      {"0 00 1 0x_FF 0o7 0b1 1_000u64 0u8 1i128 0xABCDEFu32",
       "`0` `00` `1` `0x_FF` `0o7` `0b1` `1_000u64` `0u8` `1i128` `0xABCDEFu32`"},
      {"1.0 1e10 1E+5 1.5e-3f32 1f64 0.5_f32 1e_1",
       "`1.0` `1e10` `1E+5` `1.5e-3f32` `1f64` "
       "`0.5_f32` `1e_1`"},
      {"1. x", "`1.` x"},
      {"1..2", "`1` .. `2`"},
      {"1..=2", "`1` ..= `2`"},
      {"1.foo()", "`1` . foo ( )"},
      {"1._x", "`1` . _x"},
      {"1.0.0", "`1.0` . `0`"},
      {"x.0.1", "x . `0.1`"},
      {"0x1e+5", "`0x1e` + `5`"},
      {"-1", "- `1`"},
  });
}

// A raw string ends at the first quote followed by as many hashes as opened it, so `r#"x"##`
// leaves one `#` over as punctuation. A name right after a closing quote is a suffix and stays in
// the literal's text. The last row uses the delimiter `x` because its text contains `)"`, which
// would end a plain raw string.
TEST(LexerTest, QuotedLiteralsAreOneTokenAsWritten) {
  expect_lexes({
      {R"('a' '\n' '\u{1F600}' '\'' '"' '\\' '\x7f' '\0')",
       R"(`'a'` `'\n'` `'\u{1F600}'` `'\''` `'"'` `'\\'` `'\x7f'` `'\0'`)"},
      {"'\xC3\xA9' '\xF0\x9F\x98\x80'", "`'\xC3\xA9'` `'\xF0\x9F\x98\x80'`"},
      {R"(b'a' b'\xff' b'\'' b'"')", R"(`b'a'` `b'\xff'` `b'\''` `b'"'`)"},
      {R"("" "hi \"there\" \\ \n \t \u{e9}")", R"(`""` `"hi \"there\" \\ \n \t \u{e9}"`)"},
      {"\"a\\\n   b\" \"two\nlines\"", "`\"a\\\n   b\"` `\"two\nlines\"`"},
      {R"(r"a\b" r#"a "q" b"# r##"a"#b"## r#"x"##)",
       R"(`r"a\b"` `r#"a "q" b"#` `r##"a"#b"##` `r#"x"#` #)"},
      {R"(b"a\x80\0" br"\" br#"x"#)", R"(`b"a\x80\0"` `br"\"` `br#"x"#`)"},
      {R"(c"hi\u{e9}\xff" cr"x" cr#"y"#)", R"(`c"hi\u{e9}\xff"` `cr"x"` `cr#"y"#`)"},
      {R"("a"suffix 'c'x b'b'_y 1u8 r"r"s)", R"(`"a"suffix` `'c'x` `b'b'_y` `1u8` `r"r"s`)"},
      {R"x(f("a")"b")x", R"x(f ( `"a"` ) `"b"`)x"},
  });
}

TEST(LexerTest, CommentsVanishAndDocCommentsBecomeAttributes) {
  expect_lexes({
      {"/// doc here\nfn", R"(# [ doc = `" doc here"` ] fn)"},
      {"//! inner", R"(# ! [ doc = `" inner"` ])"},
      {"/** block */", R"(# [ doc = `" block "` ])"},
      {"/*! inner block */", R"(# ! [ doc = `" inner block "` ])"},
      {"///\n", R"(# [ doc = `""` ])"},
      {"/// crlf\r\nx", R"(# [ doc = `" crlf"` ] x)"},
      {"/// say \"hi\" \\ \t", R"(# [ doc = `" say \"hi\" \\ \t"` ])"},
      {"/**\n * list\n */", R"(# [ doc = `"\n * list\n "` ])"},
      {"/** a /* nested */ b */", R"(# [ doc = `" a /* nested */ b "` ])"},
      {"//// four\n/***/ /**/ /*** three */ x", "x"},
      {"/* a /* nested */ still */ x", "x"},
      {"// plain\nx // trailing", "x"},
      {"a/*x*/b", "a b"},
      {"x ///d\ny", R"(x # [ doc = `"d"` ] y)"},
  });
}

// The fields are `std::string` because one row is put together at run time from repeated hashes.
struct ErrorCase {
  std::string input;
  std::string message;
  std::string blamed;  // the text from the error's start span to its end span
};

TEST(LexerTest, ErrorsSayWhatIsWrongAndWhere) {
  std::string many_hashes(256, '#');
  // One hash more than the 255 allowed. The blamed text is the first 257 bytes, which are the `r`
  // and the 256 opening hashes without the quote.
  std::string too_many = "r" + many_hashes + "\"x\"" + many_hashes;
  // A closer is checked against the innermost open delimiter only: in `{ ( x }` the `}` meets `(`
  // and is a mismatch, although a `{` is open further out. The blame then runs from that opener to
  // the closer. Errors in escapes often stop at the character that broke them, as `\xg0` blames
  // `\xg`.
  const ErrorCase cases[] = {
      // Delimiters.
      {"a )", "unexpected closing delimiter: `)`", ")"},
      {"( ]", "mismatched closing delimiter: `]`", "( ]"},
      {"{ ( x }", "mismatched closing delimiter: `}`", "( x }"},
      {"( [ x", "unclosed delimiter: `[`", "["},
      // Unterminated literals and comments.
      {"x \"abc", "unterminated double quote string", "\""},
      {"b\"abc", "unterminated double quote byte string", "b\""},
      {"c\"abc", "unterminated C string", "c\""},
      {"'", "unterminated character literal", "'"},
      {"'\\'", "unterminated character literal", "'\\'"},
      {"b'a", "unterminated byte constant", "b'a"},
      {"/* open /* nested */", "unterminated block comment", "/*"},
      {"r#\"abc\"", "unterminated raw string", "r#\""},
      {"r##\"abc\"#", "unterminated raw string", "r##\""},
      {"r#", "unterminated raw string", "r#"},
      {"r#1", "found invalid character; only `#` is allowed in raw string delimitation: 1", "r#1"},
      {too_many, "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols",
       too_many.substr(0, 257)},
      // Character and byte literals.
      {"'ab'", "character literal may only contain one codepoint", "'ab'"},
      {"'\\n\\n'", "character literal may only contain one codepoint", "'\\n\\n'"},
      {"''", "empty character literal", "''"},
      {"b''", "empty byte literal", "b''"},
      {"'''", "character constant must be escaped: `'`", "'"},
      {"'\t'", "character constant must be escaped: `\\t`", "\t"},
      {"b'\xC3\xA9'", "non-ASCII character in byte literal", "\xC3\xA9"},
      {"'0", "lifetimes cannot start with a number", "'0"},
      // Escapes.
      {"\"a\\qb\"", "unknown character escape: `q`", "\\q"},
      {"'\\u{110000}'", "invalid unicode character escape", "\\u{110000}"},
      {"\"\\u{D800}\"", "unicode escape must not be a surrogate", "\\u{D800}"},
      {"\"\\u{}\"", "empty unicode escape", "\\u{}"},
      {"\"\\u{_1}\"", "invalid start of unicode escape: `_`", "\\u{_"},
      {"\"\\u{1234567}\"", "overlong unicode escape", "\\u{1234567"},
      {"\"\\u{12\"", "unterminated unicode escape", "\\u{12"},
      {"\"\\u{1x}\"", "invalid character in unicode escape: `x`", "\\u{1x"},
      {"\"\\u1234\"", "incorrect unicode escape sequence", "\\u"},
      {"\"\\x80\"", "out of range hex escape", "\\x80"},
      {"\"\\x4\"", "numeric character escape is too short", "\\x4"},
      {"\"\\xg0\"", "invalid character in numeric character escape: `g`", "\\xg"},
      {"b\"\\u{41}\"", "unicode escape in byte string", "\\u"},
      {"b\"\xC3\xA9\"", "non-ASCII character in byte string literal", "\xC3\xA9"},
      {"br\"\xC3\xA9\"", "non-ASCII character in raw byte string literal", "\xC3\xA9"},
      {"c\"a\\0\"", "null characters in C string literals are not supported", "\\0"},
      {"c\"a\\u{0}\"", "null characters in C string literals are not supported", "\\u{0}"},
      {"\"a\rb\"", "bare CR not allowed in string, use \\r instead", "\r"},
      // Numbers.
      {"0x", "no valid digits found for number", "0x"},
      {"0b_", "no valid digits found for number", "0b_"},
      {"1e", "expected at least one digit in exponent", "1e"},
      {"1.0e+_", "expected at least one digit in exponent", "1.0e+_"},
      {"0x1.5", "hexadecimal float literal is not supported", "0x1.5"},
      {"0b1e3", "binary float literal is not supported", "0b1e3"},
      // Words.
      {"r#self", "`r#self` cannot be a raw identifier", "r#self"},
      {"r#_", "`r#_` cannot be a raw identifier", "r#_"},
      {"foo\"x\"", "prefix `foo` is unknown", "foo\""},
      {"rb\"x\"", "prefix `rb` is unknown", "rb\""},
      {"c'x'", "prefix `c` is unknown", "c'"},
      // Characters that start no token.
      {"a \\ b", "unknown start of token: \\", "\\"},
      {"a ` b", "unknown start of token: `", "`"},
      {"a \x01", "unknown start of token: \\x01", "\x01"},
      // Identifiers are XID_Start and XID_Continue, as the compiler has them.
      {"quarlo::\u20AC", "unknown start of token: \u20AC", "\u20AC"},
      {"\u00E9t\u00E9\u2603", "unknown start of token: \u2603", "\u2603"},
      {"\uFEFFa", "unknown start of token: \uFEFF", "\uFEFF"},
      {"\u0301a", "unknown start of token: \u0301", "\u0301"},
      {"a \xFF b", "invalid UTF-8 in source text", "\xFF"},
      {"a \xC0\xAF", "invalid UTF-8 in source text", "\xC0"},
  };
  for (const ErrorCase& c : cases) {
    Source src(c.input);
    std::optional<Error> error = src.error();
    if (!error) {
      ADD_FAILURE() << "lexes but should not: " << c.input;
      continue;
    }
    EXPECT_EQ(error->message(), c.message) << "input: " << c.input;
    // Compares the whole stretch from the start span to the end span, so an error that begins in
    // the right place but ends too early or too late fails as well.
    EXPECT_EQ(src.text_covered(*error), c.blamed) << "input: " << c.input;
  }
}

// Every span of `stream`, in order, as the text it points at.
void collect_span_texts(const TokenStream& stream, const Source& src,
                        std::vector<std::string>& out) {
  for (const TokenTree& t : stream) {
    // A group is listed before its contents: `a(b [c])` gives `a`, `(b [c])`, `b`, `[c]`, `c`. The
    // expected lists depend on this order.
    out.push_back(src.text_of(t.span()));
    if (t.is_group()) collect_span_texts(t.stream(), src, out);
  }
}

TEST(LexerTest, EachTokenSpansItsOwnText) {
  struct Case {
    const char* input;
    std::vector<std::string> spans;
  };
  const Case cases[] = {
      {"fn  f ( ) { x }", {"fn", "f", "( )", "{ x }", "x"}},
      {"a(b [c])", {"a", "(b [c])", "b", "[c]", "c"}},
      {"'a: x::y", {"'", "a", ":", "x", ":", ":", "y"}},
      {"r#type 1_000u64 r#\"s\"#x", {"r#type", "1_000u64", "r#\"s\"#x"}},
      {"\xC3\xA9t\xC3\xA9 + b'\\n'", {"\xC3\xA9t\xC3\xA9", "+", "b'\\n'"}},
      // Everything made from a doc comment points at the comment.
      {"/// x\nf", {"/// x", "/// x", "/// x", "/// x", "/// x", "f"}},
      {"/*! y */", {"/*! y */", "/*! y */", "/*! y */", "/*! y */", "/*! y */", "/*! y */"}},
  };
  for (const Case& c : cases) {
    Source src(c.input);
    std::vector<std::string> spans;
    collect_span_texts(src.tokens(), src, spans);
    EXPECT_EQ(spans, c.spans) << "input: " << c.input;
  }
}

// Whether every tree of `stream`, at any depth, has span `span`.
bool all_spans_are(const TokenStream& stream, Span span) {
  // An empty stream passes, so a caller has to check separately that there are tokens at all.
  for (const TokenTree& t : stream) {
    if (t.span() != span) return false;
    if (t.is_group() && !all_spans_are(t.stream(), span)) return false;
  }
  return true;
}

TEST(LexerTest, LexWithOneSpanPutsItOnEveryTokenAndError) {
  Span given{77};
  auto result = host::lex(":: a :: b < ( c , [ 'd ] ) > /// e", given);
  ASSERT_TRUE(result.ok());
  // Each `::` counts as two, the parenthesised group as one, and the doc comment as two, its `#`
  // and its bracket group. With `a`, `b`, `<` and `>` that makes 11.
  EXPECT_EQ(result.value().size(), 11u);
  EXPECT_TRUE(all_spans_are(result.value(), given));

  // The group is never closed, so the error has to take both its ends from the given span instead
  // of from a place in the text.
  auto failed = host::lex("( x", given);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().start(), given);
  EXPECT_EQ(failed.error().end(), given);
}

// The depth of the deepest group in `stream`.
size_t depth_of(const TokenStream& stream) {
  // A stream without groups has depth 0, and `((x))` has depth 2: each group adds one to the
  // deepest of its contents.
  size_t deepest = 0;
  for (const TokenTree& t : stream)
    if (t.is_group()) deepest = std::max(deepest, 1 + depth_of(t.stream()));
  return deepest;
}

TEST(LexerTest, NestingStopsAtTheDepthLimit) {
  const size_t limit = syntax::MAX_NESTING_DEPTH;
  auto nested = [](size_t n, const char* open, const char* close) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += open;
    s += "x";
    for (size_t i = 0; i < n; ++i) s += close;
    return s;
  };
  // The limit is inclusive: exactly `limit` groups still lex, and the depth check below shows that
  // none of them was lost or flattened.
  auto deepest = host::lex(nested(limit, "(", ")"));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message();
  EXPECT_EQ(depth_of(deepest.value()), limit);

  std::string mixed = nested(limit / 2, "[", "]");
  // The `x` sits at index `limit / 2`, right behind the one-byte openers, and is replaced by the
  // bracketed text. That makes 512 braces around 512 brackets, 1024 in all, so both kinds count
  // towards one limit.
  EXPECT_TRUE(host::lex(nested(limit / 2, "{", "}").replace(limit / 2, 1, mixed)).ok());

  // One group past the limit, the smallest input that must fail. Together with the accepted depth
  // above it pins the limit exactly.
  Source over(nested(limit + 1, "(", ")"));
  ASSERT_TRUE(over.error().has_value());
  EXPECT_EQ(over.error()->message(), "too many nested delimiters: groups nest at most 1024 deep");
  // The error covers a single opener rather than the whole nest. All openers look alike, so the
  // text does not show which of them it is.
  EXPECT_EQ(over.text_covered(*over.error()), "(");

  // Far past the limit, and unbalanced either way: an error, not a crash.
  EXPECT_FALSE(host::lex(std::string(100000, '(')).ok());
  EXPECT_FALSE(host::lex(std::string(100000, '{') + std::string(100000, ')')).ok());
  // No group is open at the first `]`, so lexing fails there as an unexpected closer, and neither
  // a mismatch nor the depth limit comes into play.
  auto closers = host::lex(std::string(100000, ']'));
  ASSERT_FALSE(closers.ok());
  EXPECT_EQ(closers.error().message(), "unexpected closing delimiter: `]`");
}

syntax::Result<size_t> count_trees(std::string_view text) {
  // Declares `tokens` on success. On failure it returns from this function with the lexer's error,
  // which thereby becomes the error of a result with another value type.
  QUARLO_TRY(tokens, host::lex(text));
  return tokens.size();
}

TEST(LexerTest, ResultWorksWithTheParsersPropagation) {
  // Only top-level trees count, so `(c d)` is one and the total is 3.
  EXPECT_EQ(count_trees("a b (c d)").value(), 3u);
  EXPECT_EQ(count_trees("a )").error().message(), "unexpected closing delimiter: `)`");
}

}  // namespace
}  // namespace quarlo::test
