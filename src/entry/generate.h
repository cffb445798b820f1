// The code generator behind `#[quarlo::main]` and `#[quarlo::test]`: the
// function again, no longer `async`, building a runtime and blocking on its
// own body.
#pragma once

#include "host/tokens.h"
#include "src/entry/config.h"
#include "src/entry/item_fn.h"

namespace quarlo::entry {

// Never fails: it trusts `config` to hold only what `Configuration::build`
// accepts, and leaves the one thing only the compilation can decide (the
// `quarlo_unstable` flag of the local flavor) to a `compile_error!` guard.
TokenStream parse_knobs(ItemFn input, bool is_test, FinalConfig config);

}  // namespace quarlo::entry
