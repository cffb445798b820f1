// Error values: one message between a start and an end span, rendered late as
// a `:: core :: compile_error ! { "…" }` invocation.
#pragma once

#include <string>

#include "host/tokens.h"

namespace quarlo::host {

// The source range of a run of tokens: from the first one's span to the last
// one's. One token's range starts and ends on its own span.
struct SpanRange {
  Span start;
  Span end;

  SpanRange(Span span) : start(span), end(span) {}
  SpanRange(Span first, Span last) : start(first), end(last) {}
};

class Error {
 public:
  Error(Span start, Span end, std::string message)
      : message_(std::move(message)), start_(start), end_(end) {}
  // Out of line: every parse step's result can hold an error, and its
  // message moved or freed inline at each step is code for the error path.
  Error(const Error& other);
  Error(Error&& other) noexcept;
  Error& operator=(const Error& other);
  Error& operator=(Error&& other) noexcept;
  ~Error();

  // On `range`; built on one span, both ends are that span.
  static Error at(SpanRange range, std::string message) {
    return Error(range.start, range.end, std::move(message));
  }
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

// Reports a value asked of a result that holds an error, or the reverse: a
// bug in the core, thrown as an internal error that the C ABI catches.
[[noreturn]] void wrong_alternative();

// A string literal token whose value is `value`, as Rust source text.
std::string string_literal_text(std::string_view value);

}  // namespace quarlo::host
