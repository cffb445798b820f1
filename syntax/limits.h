// Limits shared by every reader of nested input.
#pragma once

#include <cstddef>

namespace quarlo::syntax {

// The deepest nesting of delimited groups accepted, in text and in parsers.
constexpr size_t MAX_NESTING_DEPTH = 1024;

}  // namespace quarlo::syntax
