// What the core throws to end a call early: an expansion stopped on purpose
// (`abort_macro`) and a failed check of the core's own logic
// (`internal_error`), both caught where the call is answered. Their texts are
// the program's own, so they outlive the call's arena.
#pragma once

#include <cstdint>

#include "host/text_view.h"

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

}  // namespace quarlo::host
