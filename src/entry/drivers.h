// The drivers of `#[quarlo::main]` and `#[quarlo::test]` (and their `_rt`
// variants): parse the function, check it, read the arguments, generate.
// When the function parsed, it is always generated, with the fallback
// configuration if need be, and the one error follows it.
#pragma once

#include "host/tokens.h"
#include "syntax/attribute.h"
#include "syntax/error.h"

namespace quarlo::entry {

using host::TokenStream;
using syntax::Error;

TokenStream main(TokenStream args, TokenStream item, bool multi_thread_enabled);
TokenStream test(TokenStream args, TokenStream item, bool multi_thread_enabled);

// `#[test]`, or a four-segment `core::prelude::*::test` or
// `std::prelude::*::test` path, with nothing after the path.
bool is_test_attribute(const syntax::Attribute& attribute);

// `tokens`, then the error's `compile_error!` invocation.
TokenStream token_stream_with_error(TokenStream tokens, Error error);

}  // namespace quarlo::entry
