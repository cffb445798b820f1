// Paths: `a::b`, `::std::vec::Vec<T>`, `Vec::<u8>::new`, `Fn(A) -> B`,
// `<T as Trait>::Item`, and the option and attribute names `crate`, `a::b`.
#pragma once

#include <cstdint>

#include "syntax/parse.h"

namespace quarlo::syntax {

enum class PathStyle : uint8_t {
  // Expression and pattern position: generic arguments only after `::`
  // (`Vec::<u8>::new`).
  Expr,
  // Type position: `Vec<u8>`, `Vec::<u8>`, `Fn(A, B) -> C`, `<T as Trait>::X`.
  Type,
  // Attribute and option names: identifier segments only, keywords allowed
  // (`crate`, `r#type`, `self::x`), no generic arguments.
  Meta,
};

struct PathSegment {
  TokenTree ident;             // the segment's identifier, keywords such as `Self` included
  bool has_arguments = false;  // `<…>`, `::<…>` or `(…) -> …` follow it
};

// A parsed path. It keeps the trees it was read from, so it prints back
// exactly; a path that arrived in a none-delimited group keeps the group.
class Path {
 public:
  bool leading_colon = false;
  // `<T>::…` or `<T as Trait>::…`; `segments` then holds those after `>::`.
  bool qualified = false;
  List<PathSegment> segments;
  TokenStream tokens;

  // No leading `::`, not qualified, one segment without arguments.
  bool is_single_ident() const;
  // That segment's identifier, or null.
  const TokenTree* single_ident() const;
  // The first token's span (the call site when empty).
  Span span() const;
  void to_tokens(TokenStream& out) const { out.extend(tokens); }
};

ParseResult<Path> parse_path(const Cursor& at, PathStyle style);

// Exactly one path making up all of `stream`.
Result<Path> parse_path_all(const TokenStream& stream, PathStyle style);

// Checks a path and steps over it without building a node.
Result<Cursor> skip_path(const Cursor& at, PathStyle style);

// Checks generic arguments `<…>` (the cursor is on `<`) and steps over them.
Result<Cursor> skip_generic_args(const Cursor& at);

}  // namespace quarlo::syntax
