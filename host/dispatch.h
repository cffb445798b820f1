// The C++ side of the exported macro table: one operation per row.
#pragma once

#include <cstdint>

#include "host/tokens.h"

namespace quarlo::host {

// Row numbers of the exported macro table.
enum MacroRow : uint32_t {
  ROW_MAIN = 0,
  ROW_MAIN_RT = 1,
  ROW_TEST = 2,
  ROW_TEST_RT = 3,
  ROW_MAIN_FAIL = 4,
  ROW_TEST_FAIL = 5,
  ROW_DECLARE_OUTPUT_ENUM = 6,
  ROW_CLEAN_PATTERN = 7,
};

// Runs row `row` on its streams (function-like rows use `args` only).
TokenStream dispatch(uint32_t row, TokenStream args, TokenStream item);

}  // namespace quarlo::host
