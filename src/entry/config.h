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

class RuntimeFlavor {
 public:
  enum Value : uint8_t { CurrentThread, MultiThread, Local };

  constexpr RuntimeFlavor(Value value) : value_(value) {}
  constexpr operator Value() const { return value_; }

  // Exact, case-sensitive; old and misspelt names get a hint. Fails with the
  // message alone, which the caller puts on the value's span.
  static Result<RuntimeFlavor, Text> from_str(Text text);

 private:
  Value value_;
};

class UnhandledPanic {
 public:
  enum Value : uint8_t { Ignore, ShutdownRuntime };

  constexpr UnhandledPanic(Value value) : value_(value) {}
  constexpr operator Value() const { return value_; }

  static Result<UnhandledPanic, Text> from_str(Text text);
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

// Sets of runtime flavors, a bit each.
using FlavorSet = uint8_t;
inline constexpr FlavorSet MULTI_THREAD_FLAVOR = 1 << RuntimeFlavor::MultiThread;
inline constexpr FlavorSet ONE_THREAD_FLAVORS =
    1 << RuntimeFlavor::CurrentThread | 1 << RuntimeFlavor::Local;
inline constexpr FlavorSet ANY_FLAVOR = MULTI_THREAD_FLAVOR | ONE_THREAD_FLAVORS;

// What an option's literal is read as.
enum class ValueKind : uint8_t { Integer, String, Path, Bool };

// An option's value, read as its kind: the member of that kind is set.
struct OptionValue {
  uint64_t integer = 0;
  Text string = {};
  RuntimePath path = {};
  bool boolean = false;
};

// The options by number, in the order of src/entry/options.def.
enum OptionId : uint8_t {
#define QUARLO_OPTION(ID, NAME, KIND, FLAVORS, NAMED_FLAVOR) OPTION_##ID,
#include "src/entry/options.def"
#undef QUARLO_OPTION
  OPTION_COUNT
};

// An option's rules: its name, what its literal is read as, the runtime
// flavors it goes with and the one the message names when it is given with
// another. Its reader is `Configuration::take_NAME`.
struct OptionRule {
  Text name;
  ValueKind kind;
  FlavorSet flavors;
  Text named_flavor;
};
extern const OptionRule OPTIONS[OPTION_COUNT];

// The option named `name` (as compared, see `option_name`), if any.
Maybe<OptionId> find_option(Text name);

class Configuration {
 public:
  Configuration(bool is_test, bool multi_thread_enabled);

  // "quarlo::test" or "quarlo::main", for hints such as `#[quarlo::main(...)]`.
  Text macro_name() const;

  // Rejects a repeated option before reading the value, then reads the
  // literal as the option's kind and keeps it; on error the configuration is
  // left as it was. The errors sit on `span`, the value literal's.
  Status set(OptionId id, TokenTree literal, SpanRange span);

  // The flavor rules: which options go with which flavor, and whether the
  // multi-thread runtime is there at all.
  Result<FinalConfig> build() const;

 private:
  // What each option makes of its value, beyond its kind's reading.
#define QUARLO_OPTION(ID, NAME, KIND, FLAVORS, NAMED_FLAVOR) \
  Status take_##NAME(const OptionValue& value, SpanRange span);
#include "src/entry/options.def"
#undef QUARLO_OPTION

  bool multi_thread_enabled_;
  bool is_test_;
  // What the options set, over the defaults (the macro's own flavor).
  FinalConfig settings_;
  // Where each option given was written.
  Maybe<SpanRange> given_[OPTION_COUNT];
};

}  // namespace quarlo::entry
