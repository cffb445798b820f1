// Error values: one message between a start and an end span, rendered late as
// a `:: core :: compile_error ! { "…" }` invocation. The message lives in the
// per-call arena, so an error copies as plain bytes.
#pragma once

#include <cstdint>

#include "host/text.h"
#include "host/tokens.h"

namespace quarlo::syntax {

using host::Span;
using host::Text;
using host::TokenStream;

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
  // Copies `message` into the arena.
  Error(Span start, Span end, Text message);

  // On `range`; built on one span, both ends are that span.
  static Error at(SpanRange range, Text message) { return Error(range.start, range.end, message); }
  // From the first token's span to the last one's; the call site when empty.
  static Error covering(const TokenStream& tokens, Text message);

  Text message() const { return {message_, len_}; }
  Span start() const { return start_; }
  Span end() const { return end_; }

  // The `:: core :: compile_error ! { "message" }` invocation.
  TokenStream to_compile_error() const;
  void append_compile_error(TokenStream& out) const;

 private:
  const char* message_;
  uint32_t len_;
  Span start_;
  Span end_;
};

// Reports a value asked of a result that holds an error, or the reverse: a
// bug in the core, thrown as an internal error that the C ABI catches.
[[noreturn]] void wrong_alternative();

// A string literal token whose value is `value`, as Rust source text, in the
// arena.
Text string_literal_text(Text value);

}  // namespace quarlo::syntax
