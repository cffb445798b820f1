// What the core throws to end a call early: an expansion stopped on purpose
// (`abort_macro`) and a failed check of the core's own logic
// (`internal_error`), both caught where the call is answered. Their texts are
// the program's own, so they outlive the call's arena.
#pragma once

#include <cstdint>

#include "host/text.h"

namespace quarlo::host {

struct MacroAbort {
  Text message;
};

// `what`, then `number` in decimal and `after` when there is a number.
struct InternalError {
  const char* what;
  int64_t number = -1;
  const char* after = "";
};

// Stops the expansion with a message (text of the program, which outlives
// the call); the host reports the call as failed. Throws `MacroAbort`.
[[noreturn]] void abort_macro(const char* message);

// A check of the core's own logic failed: throws the internal error that the
// C ABI reports as a failed call ("internal error: the macro core failed: "
// and `what`), so that no bug in the core ends the compiler.
[[noreturn]] void internal_error(const char* what);

// The internal error of reading the value of an empty `Maybe` (host/maybe.h),
// called without an argument so that each checked read stays small.
[[noreturn]] void empty_maybe_read();

}  // namespace quarlo::host
