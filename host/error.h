// Error values: one message between a start and an end span, rendered late as
// a `:: core :: compile_error ! { "…" }` invocation.
#pragma once

#include <string>

#include "host/tokens.h"

namespace quarlo::host {

class Error {
 public:
  Error(Span start, Span end, std::string message)
      : message_(std::move(message)), start_(start), end_(end) {}

  // Both spans are `span`.
  static Error at(Span span, std::string message) { return Error(span, span, std::move(message)); }
  // From the first token's span to the last one's; the call site when empty.
  static Error covering(const TokenStream& tokens, std::string message);

  const std::string& message() const { return message_; }
  Span start() const { return start_; }
  Span end() const { return end_; }

  // The `:: core :: compile_error ! { "message" }` invocation.
  TokenStream to_compile_error() const;
  void append_compile_error(TokenStream& out) const;

 private:
  std::string message_;
  Span start_;
  Span end_;
};

// A string literal token whose value is `value`, as Rust source text.
std::string string_literal_text(std::string_view value);

}  // namespace quarlo::host
