// What each keyword of the language may do, read from keywords.def: whether
// the parser takes it as a keyword, begins an expression with it, lets it
// name a path segment or lets it be written raw.
#pragma once

#include "host/text.h"

namespace quarlo::syntax {

using host::Text;

// A keyword to the parser: every row of the table but those that only the
// 2024 edition reserves (`gen`), which older code may still use as names.
// Weak keywords such as `union` or `macro_rules` are ordinary identifiers.
bool is_keyword(Text text);

// A keyword of any edition, `gen` included: a word that some edition's code
// can only write raw, if at all.
bool is_keyword_of_some_edition(Text text);

// A keyword that begins an expression of its own (`if`, `self`, `_`, ...).
bool is_expr_keyword(Text text);

// `crate`, `self`, `Self`, `super`, and `$crate`, the identifier the compiler
// hands over for a macro's own crate.
bool is_path_keyword(Text text);

// Whether `r#` + `name` is refused.
bool cannot_be_raw(Text name);

// Whether `word` is one of `words`, a list that ends with an empty text:
// one loop in place of a chain of comparisons, each of which the compiler
// would write out.
bool is_one_of(Text word, const Text* words);

}  // namespace quarlo::syntax
