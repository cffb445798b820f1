// Generic parameter lists `<'a: 'b, T: Clone = u8, const N: usize = 3>` and
// where clauses `where T: Clone, 'a: 'b, for<'a> F: Fn(&'a T)`.
#pragma once

#include "syntax/parse.h"

namespace quarlo::syntax {

// Both parts keep the trees they were read from; either may be empty.
struct Generics {
  TokenStream params;        // `<` … `>`, or nothing
  TokenStream where_clause;  // `where` …, or nothing

  bool has_params() const { return !params.is_empty(); }
};

// `<…>` when the cursor is on `<`, else an empty list.
ParseResult<TokenStream> parse_generic_params(const Cursor& at);

// `where` and its predicates when the cursor is on `where`, else nothing.
// The clause ends before a brace group, a `;` or the end of input.
ParseResult<TokenStream> parse_where_clause(const Cursor& at);

}  // namespace quarlo::syntax
