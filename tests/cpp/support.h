// Test support: token streams from source text with one span per token, so a
// test can name the text a span points at, plus stream printing and
// comparison with readable failures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/tokens.h"
#include "syntax/error.h"
#include "tests/lexer/lexer.h"

namespace quarlo::test {

using host::Delimiter;
using host::Spacing;
using host::Span;
using host::Text;
using host::TokenKind;
using host::TokenStream;
using host::TokenTree;
using syntax::Error;

// A piece of source text lexed with a distinct span for every token, group
// and error. Span ids are unique across all sources of the process, so
// spans from two sources never compare equal.
//
// In the text, `«` and `»` stand for the delimiters of a none-delimited
// group (what the compiler makes of a `$e:expr` fragment), which Rust text
// cannot spell.
//
//   test::Source src("fn  f ( ) { }");
//   TokenStream ts = src.tokens();
//   EXPECT_EQ(src.text_of(ts[1].span()), "f");
//   EXPECT_EQ(ts[1].span(), src.span_of("f"));
class Source {
 public:
  explicit Source(std::string text);

  const std::string& text() const { return text_; }
  // The lexed stream; a lexing error fails the current test and gives an
  // empty stream.
  TokenStream tokens() const;
  // The lexing error, if the text does not lex.
  std::optional<Error> error() const;

  // The span of the `n`-th (from 0) token or group whose text is exactly
  // `piece`, in source order. Fails the test if there is none.
  Span span_of(std::string_view piece, size_t n = 0) const;
  Span span_at(std::string_view piece, size_t n) const { return span_of(piece, n); }

  // The text a span covers: "<call site>" for the call site, "<foreign N>"
  // for a span this source did not hand out.
  std::string text_of(Span span) const;
  // The text from the start of `start` to the end of `end`, as the compiler
  // would underline it.
  std::string text_covered(Span start, Span end) const;
  std::string text_covered(const Error& error) const {
    return text_covered(error.start(), error.end());
  }
  // Whether this source handed out `span`.
  bool owns(Span span) const;

 private:
  struct Range {
    size_t begin;
    size_t end;
  };
  std::optional<Range> range_of(Span span) const;

  std::string text_;
  uint32_t first_id_ = 0;
  std::vector<Range> ranges_;  // ranges_[i] belongs to span id first_id_ + i
  std::optional<TokenStream> tokens_;
  std::optional<Error> error_;
};

// Lexes `text` with call-site spans; a lexing error fails the test.
TokenStream lex(std::string_view text);
// The lexing error of `text`; fails the test if it lexes.
Error lex_error(std::string_view text);

struct PrintOptions {
  // A joint punctuation character is printed glued to the next token
  // (`::`, `'a`); otherwise every token is followed by a blank.
  bool show_spacing = true;
  // After each token, `@` and the text of its span in this source (or
  // `@<call site>` ...). Groups show the span after the opening delimiter.
  const Source* spans = nullptr;
};

// The stream in the notation used throughout the tests: tokens separated by
// blanks, `( … )`, `[ … ]`, `{ … }` and `« … »` for groups, literals as
// written. `to_string(lex("a::b(c)"))` is "a :: b ( c )".
std::string to_string(const TokenStream& stream, PrintOptions options = {});
std::string to_string(const TokenTree& tree, PrintOptions options = {});

struct CompareOptions {
  bool spacing = true;
  bool spans = false;
};

// Compares token by token (kind, text, spacing, delimiter and optionally
// span), recursing into groups. On failure the message names the first
// differing token by its path and prints both streams.
::testing::AssertionResult same_tokens(const TokenStream& actual, const TokenStream& expected,
                                       CompareOptions options = {});
// Same, against the tokens of `expected` lexed with call-site spans.
::testing::AssertionResult same_tokens(const TokenStream& actual, std::string_view expected,
                                       CompareOptions options = {});

// `depth` groups with `delim` nested around `core`, built by hand: text that
// deep would stop in the lexer first. `nested_groups(0, core)` is `core`.
TokenTree nested_groups(size_t depth, TokenTree core,
                        host::Delimiter delim = host::Delimiter::Parenthesis);

// A group like `group` (delimiter, span) holding `stream`: how a test changes
// a group's contents, which the core never does.
TokenTree regrouped(const TokenTree& group, TokenStream stream);

// "identifier", "punctuation", "literal" or "group", for messages.
const char* kind_name(host::TokenKind kind);

// A stream holding `nested_groups(depth, core, delim)`.
class DeepGroups {
 public:
  DeepGroups(size_t depth, TokenTree core, host::Delimiter delim = host::Delimiter::Parenthesis);

  const TokenStream& stream() const { return stream_; }

 private:
  TokenStream stream_;
};

}  // namespace quarlo::test

namespace quarlo::host {
// Lets GoogleTest and the tests' messages print the core's texts.
inline std::ostream& operator<<(std::ostream& os, Text text) {
  return os << std::string_view(text.data(), text.size());
}

// Lets GoogleTest print streams and trees in the test notation.
void PrintTo(const TokenStream& stream, std::ostream* os);
void PrintTo(const TokenTree& tree, std::ostream* os);
}  // namespace quarlo::host
