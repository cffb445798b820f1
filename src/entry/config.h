// The runtime an entry-point macro builds: the flavor and settings read from
// its arguments (`Configuration`), validated once into a `FinalConfig`.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "host/text.h"
#include "host/tokens.h"
#include "syntax/error.h"
#include "syntax/result.h"

namespace quarlo::entry {

using host::Maybe;
using host::nothing;
using host::Span;
using host::Text;
using host::TokenStream;
using host::TokenTree;
using syntax::Error;
using syntax::Result;
using syntax::SpanRange;
using syntax::Status;

// A value, or the message text that says why a text names none.
template <typename T>
struct OrMessage {
  OrMessage(T value) : value(value) {}
  OrMessage(Text message) : message(message) {}
  OrMessage(const char* message) : message(message) {}

  Maybe<T> value;
  Text message;  // when there is no value
};

class RuntimeFlavor {
 public:
  enum Value : uint8_t { CurrentThread, MultiThread, Local };

  constexpr RuntimeFlavor(Value value) : value_(value) {}
  constexpr operator Value() const { return value_; }

  // Exact, case-sensitive; old and misspelt names get a hint.
  static OrMessage<RuntimeFlavor> from_str(Text text);

 private:
  Value value_;
};

class UnhandledPanic {
 public:
  enum Value : uint8_t { Ignore, ShutdownRuntime };

  constexpr UnhandledPanic(Value value) : value_(value) {}
  constexpr operator Value() const { return value_; }

  static OrMessage<UnhandledPanic> from_str(Text text);
  // `runtime_path :: runtime :: UnhandledPanic :: <Value>`; the path keeps its
  // spans, the rest has the call site's.
  TokenStream into_tokens(const TokenStream& runtime_path) const;

 private:
  Value value_;
};

// A path to the runtime library: its tokens, respanned to the string that
// named it (see `parse_path`).
using RuntimePath = TokenStream;

struct FinalConfig {
  RuntimeFlavor flavor = RuntimeFlavor::CurrentThread;
  Maybe<uint64_t> worker_threads;
  Maybe<bool> start_paused;
  Maybe<RuntimePath> crate_name;
  Maybe<UnhandledPanic> unhandled_panic;
};

// Used when the arguments or the function were rejected: current-thread
// runtime, nothing else set.
inline const FinalConfig FALLBACK_CONFIG{};

template <typename T>
struct Spanned {
  T value;
  SpanRange span;
};

class Configuration {
 public:
  Configuration(bool is_test, bool multi_thread_enabled);

  // "quarlo::test" or "quarlo::main", for hints such as `#[quarlo::main(...)]`.
  Text macro_name() const;

  // Each setter rejects a repeated option before reading the value, then
  // reads the literal; on error the configuration is left as it was. The
  // errors sit on `span`, the value literal's.
  Status set_flavor(TokenTree literal, SpanRange span);
  Status set_worker_threads(TokenTree literal, SpanRange span);
  Status set_start_paused(TokenTree literal, SpanRange span);
  Status set_crate_name(TokenTree literal, SpanRange span);
  Status set_unhandled_panic(TokenTree literal, SpanRange span);

  // The flavor rules: which settings go with which flavor, and whether the
  // multi-thread runtime is there at all.
  Result<FinalConfig> build() const;

 private:
  bool multi_thread_enabled_;
  RuntimeFlavor default_flavor_;
  Maybe<RuntimeFlavor> flavor_;
  Maybe<Spanned<uint64_t>> worker_threads_;
  Maybe<Spanned<bool>> start_paused_;
  bool is_test_;
  Maybe<RuntimePath> crate_name_;
  Maybe<Spanned<UnhandledPanic>> unhandled_panic_;
};

}  // namespace quarlo::entry
