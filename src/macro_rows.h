// The rows of the exported macro table (src/macros.def) as an enumeration,
// numbered in table order: the numbers the crate root's entry functions pass
// to the bridge.
#pragma once

#include <cstdint>

namespace quarlo {

enum MacroRow : uint32_t {
#define QUARLO_MACRO(name, rust_name, kind, handler) ROW_##name,
#include "src/macros.def"
#undef QUARLO_MACRO
};

// How many rows the table has: every row number is below it.
constexpr uint32_t MACRO_ROWS = 0
#define QUARLO_MACRO(name, rust_name, kind, handler) +1
#include "src/macros.def"
#undef QUARLO_MACRO
    ;

}  // namespace quarlo
