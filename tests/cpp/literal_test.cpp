// Tests of literal tokens: kinds, string and integer values, the joined
// negative literal, and literals built for generated code.
#include "syntax/literal.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

// Each row goes through two entry points, the classifier of bare text and the one of a token, and
// both must give the same kind. The sign counts as part of the text here: `-1` is an Int and
// `-1.5` a Float, while `-x` and `--1` are Other.
TEST(Literal, ClassifiesEveryForm) {
  struct Case {
    const char* text;
    LiteralKind kind;
  };
  const Case cases[] = {
      {R"("text")", LiteralKind::Str},
      {R"("a"suffix)", LiteralKind::Str},
      {R"(r"raw")", LiteralKind::Str},
      {R"(r##"a"#b"##)", LiteralKind::Str},
      {R"(b"bytes")", LiteralKind::ByteStr},
      {R"(br#"raw"#)", LiteralKind::ByteStr},
      {R"(c"cstr")", LiteralKind::CStr},
      {R"(cr"raw")", LiteralKind::CStr},
      {"'a'", LiteralKind::Char},
      {R"('\'')", LiteralKind::Char},
      {"b'a'", LiteralKind::Byte},
      {"1", LiteralKind::Int},
      {"1_000u64", LiteralKind::Int},
      {"0xff", LiteralKind::Int},
      {"0x1f32", LiteralKind::Int},  // hex digits, not a float suffix
      {"0b1010", LiteralKind::Int},
      {"0o17i8", LiteralKind::Int},
      {"-1", LiteralKind::Int},
      {"1.0", LiteralKind::Float},
      {"1.", LiteralKind::Float},
      {"1e3", LiteralKind::Float},
      {"1.5e-3f64", LiteralKind::Float},
      {"2f32", LiteralKind::Float},
      {"-1.5", LiteralKind::Float},
      // Not of any form: an unterminated string, an odd sign, no digits.
      {R"("open)", LiteralKind::Other},
      {R"("bad\q")", LiteralKind::Other},
      {"-x", LiteralKind::Other},
      {"--1", LiteralKind::Other},
      {"", LiteralKind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_literal_text(c.text), c.kind) << c.text;
    // The token is built from the malformed texts too, even the empty one, so being a literal
    // token does not mean that the text has a valid form; the classifier must still answer Other.
    EXPECT_EQ(classify_literal(TokenTree::literal(c.text)), c.kind) << c.text;
  }
}

// The kind of token decides here, not its text: `true` as an identifier is a boolean, but a
// literal token with the same text is not. Case matters as well, so `True` is a plain identifier.
TEST(Literal, TrueAndFalseAreBooleanIdentifiersOnly) {
  struct Case {
    TokenTree token;
    bool is_bool;
  };
  const Case cases[] = {
      {TokenTree::ident("true"), true},  {TokenTree::ident("false"), true},
      {TokenTree::ident("True"), false}, {TokenTree::literal("true"), false},
      {TokenTree::punct('!'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_bool_literal(c.token), c.is_bool) << test::to_string(c.token);
    // Ties the two functions together: the kind is Bool exactly when is_bool_literal says yes, so
    // a change to one alone fails here.
    EXPECT_EQ(classify_literal(c.token) == LiteralKind::Bool, c.is_bool)
        << test::to_string(c.token);
  }
  // Identifiers other than the two booleans are no literal at all.
  EXPECT_EQ(classify_literal(TokenTree::ident("x")), LiteralKind::Other);
}

TEST(Literal, DecodesStringValues) {
  struct Case {
    const char* text;
    // A std::string and not a C string, because two of the values hold a NUL byte; they are built
    // with explicit lengths (7 and 2) so that the comparison does not stop at it.
    std::string value;
    const char* suffix;
  };
  const Case cases[] = {
      {R"("plain")", "plain", ""},
      {R"("plain"_s)", "plain", "_s"},
      {R"("ab\tcd")", "ab\tcd", ""},  // written as is up to an escape, decoded after it
      {R"("\n\r\t\\\0\'\"")", std::string("\n\r\t\\\0'\"", 7), ""},
      {R"("\x41\x7F")", "A\x7F", ""},
      {R"("\u{41}\u{e9}\u{20AC}\u{1F600}")", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", ""},
      {R"("\u{1_F600}")", "\xF0\x9F\x98\x80", ""},
      {"\"a\\\n   \t  b\"", "ab", ""},  // backslash-newline skips the blanks after it
      {"\"a\\\n\n  b\"", "ab", ""},
      {"\"line\nbreak\"", "line\nbreak", ""},
      {R"("caf\u{e9}"suffix)", "caf\xC3\xA9", "suffix"},
      {R"("")", "", ""},
      {R"(r"\n is kept")", R"(\n is kept)", ""},
      {R"(r#"say "hi""#)", R"(say "hi")", ""},
      {R"(r##"a"#b"##)", R"(a"#b)", ""},
      {R"(r"x"_s)", "x", "_s"},
      {R"(b"\xFF\x00")", std::string("\xFF\0", 2), ""},
      {R"(br"\x")", R"(\x)", ""},
      {R"(c"\u{e9}")", "\xC3\xA9", ""},
  };
  for (const Case& c : cases) {
    auto decoded = str_literal_value(c.text);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(decoded->value, c.value) << c.text;
    EXPECT_EQ(decoded->suffix, c.suffix) << c.text;
  }
}

TEST(Literal, RejectsMalformedStrings) {
  const char* cases[] = {
      R"("open)",
      R"("\q")",
      R"("\x80")",  // above ASCII in a text string
      R"("\x4")",
      R"("\u{}")",
      R"("\u{D800}")",
      R"("\u{110000}")",
      R"("\u{1234567}")",
      R"("\u41")",
      R"(b"\u{41}")",
      R"(r#"a")",
      R"(r#"a"##)",  // a stray `#` is no suffix
      R"("a"1)",
      R"(x)",
      "",
  };
  for (const char* text : cases) EXPECT_FALSE(str_literal_value(text)) << text;
}

// Underscores are skipped and the base prefix sets which characters are digits. In `0xFFu8` the
// `u` is no hex digit, so the suffix starts there; in `0x1f32` every character after the prefix is
// one, which gives 7986 and no suffix.
TEST(Literal, ReadsIntegerValues) {
  struct Case {
    const char* text;
    uint64_t value;
    const char* suffix;
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"42", 42, ""},
      {"1_000_000", 1000000, ""},
      {"4usize", 4, "usize"},
      {"0xff", 255, ""},
      {"0xFFu8", 255, "u8"},
      {"0x1f32", 0x1f32, ""},
      {"0o17", 15, ""},
      {"0b1010_1010", 170, ""},
      {"18446744073709551615", UINT64_MAX, ""},
      {"0xFFFF_FFFF_FFFF_FFFF", UINT64_MAX, ""},
  };
  for (const Case& c : cases) {
    auto parsed = int_literal_value(c.text);
    // The error is streamed only when the assertion fails, which is the one case where there is an
    // error to read.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed->value, c.value) << c.text;
    EXPECT_EQ(parsed->suffix, c.suffix) << c.text;
  }
}

// The messages are the ones Rust's own integer parsing gives. Any sign is an invalid digit, even
// in `-0`, and so is a prefix without digits. Both 18446744073709551616 and
// `0x1_0000_0000_0000_0000` are 2^64, one more than the largest value accepted in the test above.
TEST(Literal, IntegerErrorsUseTheStandardMessages) {
  constexpr const char* INVALID = "invalid digit found in string";
  constexpr const char* TOO_LARGE = "number too large to fit in target type";
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"-1", INVALID},
      {"-0", INVALID},
      {"0b102", INVALID},
      {"0o8", INVALID},
      {"0x", INVALID},
      {"1.5", INVALID},
      {"18446744073709551616", TOO_LARGE},
      {"99999999999999999999999", TOO_LARGE},
      {"0x1_0000_0000_0000_0000", TOO_LARGE},
  };
  for (const Case& c : cases) {
    auto parsed = int_literal_value(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.message) << c.text;
  }
}

// Where a literal is expected: one literal token, a boolean, `-` before a
// number (joined into one literal on the `-`'s span), or a fragment group.
TEST(Literal, ReadsOneLiteralWhereOneIsExpected) {
  struct Case {
    const char* source;
    const char* literal;  // text of the literal read, or null for none
    const char* span;     // the source text its span covers
    // Counted outside any fragment group: `« - 7 » x` leaves 1, the `x`. Rows without a literal
    // never have this checked.
    size_t rest;          // trees left after it
  };
  const Case cases[] = {
      {"4 , x", "4", "4", 2},
      {R"("multi_thread")", R"("multi_thread")", R"("multi_thread")", 0},
      {"true", "true", "true", 0},
      {"- 1", "-1", "-", 0},
      {"-1.5 ,", "-1.5", "-", 1},
      {"«2»", "2", "2", 0},
      {"« - 7 » x", "-7", "-", 1},
      {"«« false »»", "false", "false", 0},
      {"- « 3 »", "-3", "-", 0},
      {"x", nullptr, nullptr, 0},
      {"- x", nullptr, nullptr, 0},
      {R"(- "s")", nullptr, nullptr, 0},
      {"- true", nullptr, nullptr, 0},
      {"- - 1", nullptr, nullptr, 0},
      {"« 2 3 »", nullptr, nullptr, 0},
      {"« »", nullptr, nullptr, 0},
      {"( 1 )", nullptr, nullptr, 0},
      {"", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    auto read = read_literal(Cursor(tokens));
    if (c.literal == nullptr) {
      EXPECT_FALSE(read) << c.source;
      continue;
    }
    ASSERT_TRUE(read) << c.source;
    // A boolean stays an identifier token when read, so either form has to be accepted here.
    EXPECT_TRUE(read->value.is_literal() || is_bool_literal(read->value)) << c.source;
    EXPECT_EQ(read->value.text(), c.literal) << c.source;
    // A joined literal has text that differs from what its span covers: `- 1` reads as `-1`, but
    // its span points at the `-` alone.
    EXPECT_EQ(src.text_of(read->value.span()), c.span) << c.source;
    EXPECT_EQ(read->rest.remaining(), c.rest) << c.source;
  }
  // A literal that already carries its sign takes no second one.
  TokenStream signed_twice;
  // Built by hand, since a `-` in lexed source comes as a token of its own and never inside the
  // literal.
  signed_twice.push(TokenTree::punct('-'));
  signed_twice.push(TokenTree::literal("-1"));
  EXPECT_FALSE(read_literal(Cursor(signed_twice)));
}

// A round trip: each value is escaped into a literal, then decoded, and must come back byte for
// byte. The value with a NUL passes its length, 12, because a string made from the bare pointer
// would end after four bytes.
TEST(Literal, BuiltStringLiteralsDecodeToTheirValue) {
  const std::string values[] = {
      "",
      "plain text",
      "quote \" and backslash \\",
      "line\nbreak\r\ttab",
      std::string("nul \0 inside", 12),
      "\x01\x1f\x7f control",
      "non-ASCII: \xC3\xA9 \xF0\x9F\x98\x80",
      "Use `#[quarlo::main(flavor = \"multi_thread\")]`",
  };
  const Span span{7};
  for (const std::string& value : values) {
    TokenTree token = make_string_literal(value, span);
    EXPECT_TRUE(token.is_literal());
    EXPECT_EQ(token.span(), span);
    EXPECT_EQ(classify_literal(token), LiteralKind::Str) << token.text();
    auto decoded = str_literal_value(token.text());
    ASSERT_TRUE(decoded) << token.text();
    EXPECT_EQ(decoded->value, value);
    EXPECT_EQ(decoded->suffix, "");
    // The text also lexes back to one literal of the same text.
    TokenStream lexed = test::lex(token.text());
    // A quote or backslash left unescaped would end the literal early or split it, and the count
    // would differ from one.
    ASSERT_EQ(lexed.size(), 1u);
    EXPECT_EQ(lexed[0].text(), token.text());
  }
}

// The counts include both ends of the 64-bit range. Reading the text back shows that the suffix is
// split off cleanly and that no digit is lost, even for the twenty digits of UINT64_MAX.
TEST(Literal, BuiltCountLiteralsCarryTheUsizeSuffix) {
  const uint64_t counts[] = {0, 1, 4, 64, UINT64_MAX};
  for (uint64_t count : counts) {
    TokenTree token = make_usize_literal(count, Span{3});
    EXPECT_EQ(token.text(), std::to_string(count) + "usize");
    EXPECT_EQ(token.span(), Span{3});
    auto parsed = int_literal_value(token.text());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->value, count);
    EXPECT_EQ(parsed->suffix, "usize");
  }
}

}  // namespace
}  // namespace quarlo::syntax
