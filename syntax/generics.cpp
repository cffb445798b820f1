// Generic parameter lists and where clauses.
#include "syntax/generics.h"

namespace quarlo::syntax {

ParseResult<TokenStream> parse_generic_params(const Cursor& at) {
  return Step<TokenStream>{TokenStream(), at};
}
ParseResult<TokenStream> parse_where_clause(const Cursor& at) {
  return Step<TokenStream>{TokenStream(), at};
}

}  // namespace quarlo::syntax
