// The expansion behind `select_priv_declare_output_enum`: from one token per
// `select!` branch, the branch output enumeration `Out` and the bit-mask alias `Mask`.
#pragma once

#include <cstddef>

#include "host/tokens.h"

namespace quarlo::select {

// Most branches one `select!` may have: one bit each in a `u64` mask.
constexpr size_t MAX_BRANCHES = 64;

// Reads the first token tree of `input`, which must be a group (any
// delimiter), and counts the trees directly inside it as the branch count n.
// Returns, all with the call-site span:
//   pub ( super ) enum Out < _0 , … > { _0 ( _0 ) , … Disabled , }
//   pub ( super ) type Mask = uN ;
// Aborts the expansion with "unexpected macro input" when the input does not
// start with a group, and with "up to 64 branches supported" when n > 64.
host::TokenStream declare_output_enum(host::TokenStream input);

}  // namespace quarlo::select
