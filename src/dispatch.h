// The C++ side of the exported macro table: runs the operation of a row.
#pragma once

#include <cstdint>

#include "host/tokens.h"

namespace quarlo {

// Runs row `row` (a `MacroRow`, src/macro_rows.h) on its streams; a
// function-like row reads `args` alone. A number that is no row is a fault
// of the caller, thrown as an internal error.
host::TokenStream dispatch(uint32_t row, host::TokenStream args, host::TokenStream item);

}  // namespace quarlo
