// Turns Rust source text into a token stream, the way the compiler's lexer
// does for a procedural macro: comments dropped, doc comments turned into
// `#[doc = "…"]` attributes, multi-character operators split into joint
// punctuation, groups built from balanced delimiters.
#pragma once

// The rules are those of the 2021 edition: literal prefixes other than `b`,
// `br`, `r`, `c` and `cr` are errors, escapes are checked, while literal
// suffixes and the digits of binary and octal numbers are left to whoever
// reads the literal. Identifiers follow Rust exactly for ASCII; any other
// character that is neither whitespace nor a control character is taken as
// a letter, and identifiers are not normalised.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "host/error.h"
#include "host/tokens.h"

namespace quarlo::host {

// The deepest nesting of delimited groups accepted, in text and in parsers.
constexpr size_t MAX_NESTING_DEPTH = 1024;

// The outcome of lexing: the token stream, or the first error found. The
// accessors have the same names as `syntax::Result`, so `QUARLO_TRY` works on
// a `LexResult` too.
class [[nodiscard]] LexResult {
 public:
  LexResult(TokenStream tokens) : v_(std::move(tokens)) {}
  LexResult(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  TokenStream& value() & { return std::get<0>(v_); }
  const TokenStream& value() const& { return std::get<0>(v_); }
  TokenStream&& value() && { return std::get<0>(std::move(v_)); }

  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<TokenStream, Error> v_;
};

// Gives the span for the bytes [begin, end) of the text being lexed. A token
// asks for its own bytes, a group for everything from its opening to its
// closing delimiter, the tokens made from a doc comment for the comment, and
// an error for the text it blames.
using SpanForRange = std::function<Span(size_t begin, size_t end)>;

// Lexes `text`; every token, inside groups too, and every error gets `span`.
LexResult lex(std::string_view text, Span span = Span::call_site());

// Lexes `text`, asking `span_for` for the span of each token, group and error.
LexResult lex_with_spans(std::string_view text, const SpanForRange& span_for);

}  // namespace quarlo::host
