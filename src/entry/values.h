// Readers of an option's value literal: integer, string, path, boolean. Each
// error sits on the span passed in and names the option.
#pragma once

#include <cstdint>

#include "host/text.h"
#include "host/tokens.h"
#include "src/entry/config.h"
#include "syntax/result.h"

namespace quarlo::entry {

using host::Text;
using host::TokenTree;

// The literal read as `kind`: an integer literal as an unsigned 64-bit
// count, its suffix ignored; a string literal's value (in the arena), a
// literal of no known form as written; a string literal holding exactly one
// path, its tokens given `span`; `true` or `false`.
Result<OptionValue> read_value(ValueKind kind, TokenTree literal, SpanRange span, Text field);

}  // namespace quarlo::entry
