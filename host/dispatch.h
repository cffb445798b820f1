// The C++ side of the exported macro table: one operation per row. The rows
// are the macros' own (src/macros.def, src/macro_rows.h).
#pragma once

#include <cstdint>

#include "host/tokens.h"

namespace quarlo::host {

// Runs row `row` on its streams (function-like rows use `args` only).
TokenStream dispatch(uint32_t row, TokenStream args, TokenStream item);

}  // namespace quarlo::host
