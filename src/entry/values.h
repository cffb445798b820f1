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

// An integer literal as an unsigned 64-bit count; its suffix is ignored.
Result<uint64_t> parse_int(TokenTree literal, SpanRange span, Text field);
// A string literal's value (in the arena); a literal of no known form as
// written.
Result<Text> parse_string(TokenTree literal, SpanRange span, Text field);
// A string literal holding exactly one path, its tokens given `span`.
Result<RuntimePath> parse_path(TokenTree literal, SpanRange span, Text field);
// `true` or `false`.
Result<bool> parse_bool(TokenTree literal, SpanRange span, Text field);

}  // namespace quarlo::entry
