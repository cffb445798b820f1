// The argument reader of the entry-point macros: checks that the function is
// `async`, applies each `name = literal` argument to a `Configuration` and
// validates the result. The first problem is the one reported.
#pragma once

#include "src/entry/config.h"
#include "src/entry/item_fn.h"
#include "syntax/meta.h"

namespace quarlo::entry {

Result<FinalConfig> build_config(const ItemFn& input, List<syntax::Meta> args, bool is_test,
                                 bool multi_thread_enabled);

// An option's name as compared: the identifier without a raw `r#` prefix,
// lower-cased the way Rust's `str::to_lowercase` does.
Text option_name(const host::TokenTree& ident);

}  // namespace quarlo::entry
