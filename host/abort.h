// What the core throws to end a call early: an expansion stopped on purpose
// (`abort_macro`) and a failed check of the core's own logic
// (`internal_error`), both caught where the call is answered. Their texts are
// the program's own, so they outlive the call's arena.
#pragma once
#include "host/text_view.h"

namespace quarlo::host {

struct MacroAbort {
  Text message;
};

struct InternalError {
  const char* what;
};

}  // namespace quarlo::host
