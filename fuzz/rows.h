// What each row of the exported macro table must answer, checked on one
// expansion: the properties every row shares and those of its own macro.
#pragma once

#include <cstdint>

#include "fuzz/expand.h"
#include "host/tokens.h"

namespace quarlo::fuzz {

// Stops the process when `expansion`, the answer of row `row` to `args` and
// `item`, breaks a property of that row.
void check_row(uint32_t row, const host::TokenStream& args, const host::TokenStream& item,
               const Expansion& expansion);

}  // namespace quarlo::fuzz
