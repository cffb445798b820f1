// The row numbers of the exported macro table (src/macros.def), which the
// crate root's entry functions pass to the bridge.
#pragma once

#include <cstdint>

namespace quarlo {

enum MacroRow : uint32_t {
#define QUARLO_MACRO(row, name) ROW_##name = row,
#include "src/macros.def"
#undef QUARLO_MACRO
};

}  // namespace quarlo
