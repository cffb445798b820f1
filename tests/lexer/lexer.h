// Test support: turns Rust source text into a token stream, the way the
// compiler's lexer does for a procedural macro, so that tests and fuzzers can
// write their inputs as text: comments dropped, doc comments turned into
// `#[doc = "…"]` attributes, multi-character operators split into joint
// punctuation, groups built from balanced delimiters.
#pragma once

// The rules are those of the 2021 edition: literal prefixes other than `b`,
// `br`, `r`, `c` and `cr` are errors, escapes are checked, while literal
// suffixes and the digits of binary and octal numbers are left to whoever
// reads the literal. Identifiers are those of the compiler (XID_Start and
// XID_Continue, syntax/xid.h); they are not normalised.

#include <cstddef>
#include <string_view>
#include <utility>

#include "host/tokens.h"
#include "syntax/error.h"
#include "syntax/limits.h"
#include "syntax/utf8.h"
#include "syntax/xid.h"

namespace quarlo::host {

// The language facts the lexer shares with the parser.
namespace xid = syntax::xid;
using syntax::append_utf8;
using syntax::decode_utf8;
using syntax::Error;
using syntax::is_ident_continue;
using syntax::is_ident_start;
using syntax::is_whitespace;
using syntax::MAX_NESTING_DEPTH;
using syntax::string_literal_text;
using syntax::Utf8Char;
using syntax::wrong_alternative;

// The outcome of lexing: the token stream, or the first error found. The
// accessors have the same names as `syntax::Result`, so `QUARLO_TRY` works on
// a `LexResult` too.
class [[nodiscard]] LexResult {
 public:
  LexResult(TokenStream tokens)
      : tokens_(std::move(tokens)), error_(Span(), Span(), {}), ok_(true) {}
  LexResult(Error error) : error_(std::move(error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  TokenStream& value() & { return checked_tokens(); }
  const TokenStream& value() const& { return const_cast<LexResult*>(this)->checked_tokens(); }
  TokenStream&& value() && { return std::move(checked_tokens()); }

  const Error& error() const& {
    if (ok_) wrong_alternative();
    return error_;
  }
  Error&& error() && {
    if (ok_) wrong_alternative();
    return std::move(error_);
  }

  // For QUARLO_TRY, which has just tested `ok()`.
  TokenStream& value_after_test() { return tokens_; }
  const Error& error_after_test() const { return error_; }

 private:
  TokenStream& checked_tokens() {
    if (!ok_) wrong_alternative();
    return tokens_;
  }

  TokenStream tokens_;
  Error error_;
  bool ok_;
};

// Gives the span for the bytes [begin, end) of the text being lexed. A token
// asks for its own bytes, a group for everything from its opening to its
// closing delimiter, the tokens made from a doc comment for the comment, and
// an error for the text it blames. It refers to the callable it is made from
// (a lambda, usually), which must outlive it; std::function would cost every
// file that lexes the whole of <functional>.
class SpanForRange {
 public:
  template <typename F>
  SpanForRange(const F& f)
      : target_(&f), call_([](const void* target, size_t begin, size_t end) -> Span {
          return (*static_cast<const F*>(target))(begin, end);
        }) {}

  Span operator()(size_t begin, size_t end) const { return call_(target_, begin, end); }

 private:
  const void* target_;
  Span (*call_)(const void* target, size_t begin, size_t end);
};

// Lexes `text`; every token, inside groups too, and every error gets `span`.
LexResult lex(std::string_view text, Span span = Span::call_site());

// Lexes `text`, asking `span_for` for the span of each token, group and error.
LexResult lex_with_spans(std::string_view text, const SpanForRange& span_for);

}  // namespace quarlo::host
