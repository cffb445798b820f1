// Paths in expression, type and attribute position.
#include "syntax/path.h"

#include "syntax/types.h"

namespace quarlo::syntax {

bool Path::is_single_ident() const {
  return !leading_colon && !qualified && segments.size() == 1 && !segments[0].has_arguments;
}

const TokenTree* Path::single_ident() const {
  return is_single_ident() ? &segments[0].ident : nullptr;
}

Span Path::span() const { return tokens.is_empty() ? Span::call_site() : tokens.front().span(); }

ParseResult<Path> parse_path(const Cursor& at, PathStyle) { return expected(at, "a path"); }

Result<Path> parse_path_all(const TokenStream& stream, PathStyle style) {
  QUARLO_TRY(step, parse_path(Cursor(stream), style));
  QUARLO_TRY(end, expect_end(step.rest));
  (void)end;
  return std::move(step.value);
}

Result<Cursor> skip_path(const Cursor& at, PathStyle) { return expected(at, "a path"); }

Result<Cursor> skip_generic_args(const Cursor& at) { return expected(at, "`<`"); }

}  // namespace quarlo::syntax
