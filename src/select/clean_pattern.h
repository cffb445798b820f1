// The expansion behind `select_priv_clean_pattern`: one pattern back without
// its binding modifiers (`ref`, `mut`, and the `mut` of `&mut`).
#pragma once

#include "host/tokens.h"
#include "syntax/pattern.h"

namespace quarlo::select {

// Clears the `ref` and `mut` markers of bindings and the `mut` of reference
// patterns, descending through bindings' subpatterns, references,
// or-patterns, slices, tuples, tuple structs and struct fields (and through
// a none-delimited `$p:pat` group). Parenthesised patterns and every other
// kind are left as they are.
void clean_pattern(syntax::Pattern& pattern);

// Parses `input` as exactly one pattern without top-level alternatives and
// returns it cleaned, every remaining token with its own span. Input that is
// not exactly one such pattern comes back unchanged; nothing is reported.
host::TokenStream clean_pattern_macro(host::TokenStream input);

}  // namespace quarlo::select
