// Types, bounds and higher-ranked lifetimes.
#include "syntax/types.h"

namespace quarlo::syntax {

ParseResult<Type> parse_type(const Cursor& at) { return expected(at, "a type"); }
Result<Cursor> skip_type(const Cursor& at, bool) { return expected(at, "a type"); }
Result<Cursor> skip_bounds(const Cursor& at, bool) { return at; }
Result<Cursor> skip_for_lifetimes(const Cursor& at) { return expected(at, "`for`"); }

}  // namespace quarlo::syntax
