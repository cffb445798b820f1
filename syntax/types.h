// Types as they appear in signatures (paths with generics, references,
// pointers, slices, arrays, tuples, `impl`/`dyn` bounds, function pointers,
// `!`, `_`, macros, qualified paths, `$t:ty` fragments), generic parameter
// lists and where clauses.
#pragma once

#include <cstdint>

#include "syntax/parse.h"

namespace quarlo::syntax {

enum class TypeKind : uint8_t {
  Path,         // `Vec<T>`, `<T as Trait>::X`
  Reference,    // `&'a mut T`
  Pointer,      // `*const T`
  Slice,        // `[T]`
  Array,        // `[T; N]`
  Tuple,        // `()`, `(A, B)`
  Paren,        // `(T)`
  ImplTrait,    // `impl Trait + 'a`
  TraitObject,  // `dyn Trait`, or a bare `Trait + Send`
  BareFn,       // `unsafe extern "C" fn(i32) -> i32`
  Never,        // `!`
  Infer,        // `_`
  Macro,        // `m!(…)`
  Group,        // a none-delimited group holding a type
};

// A parsed type: its kind and the trees it was read from.
struct Type {
  TypeKind kind = TypeKind::Tuple;
  TokenStream tokens;

  Span span() const { return tokens.is_empty() ? Span::call_site() : tokens.front().span(); }
  void to_tokens(TokenStream& out) const { out.extend(tokens); }
};

ParseResult<Type> parse_type(const Cursor& at);

// Checks a type and steps over it without building a node. Without
// `allow_plus`, `impl A + B` stops before the `+` (a reference's or a return
// type's inner type).
Result<Cursor> skip_type(const Cursor& at, bool allow_plus = true);

// Checks a `+`-separated list of bounds (`Clone + 'a + ?Sized`,
// `for<'a> Fn(&'a T)`) and steps over it. An empty list is allowed.
Result<Cursor> skip_bounds(const Cursor& at, bool allow_plus = true);

// Checks `for<'a, 'b>` and steps over it; the cursor is on `for`.
Result<Cursor> skip_for_lifetimes(const Cursor& at);

// Generic parameters `<'a: 'b, T: Clone = u8, const N: usize = 3>` and where
// clauses `where T: Clone, 'a: 'b, for<'a> F: Fn(&'a T)`.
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
