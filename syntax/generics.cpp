// Generic parameter lists and where clauses, checked and kept as read.
#include "syntax/generics.h"

#include "syntax/literal.h"
#include "syntax/types.h"

namespace quarlo::syntax {
namespace {

// `:` that does not start `::`.
std::optional<std::pair<const TokenTree*, Cursor>> single_colon(const Cursor& c) {
  // The two-character test comes first, because `punct(':')` alone would also match the first half
  // of `::`.
  if (c.op("::")) return std::nullopt;
  return c.punct(':');
}

// The default of a const parameter: a literal, `-1`, a block or a path.
Result<Cursor> skip_const_value(const Cursor& at) {
  // `read_literal` joins `-` and its number, so `-1` is stepped over here as one literal; a path
  // falls through to `skip_type`.
  if (auto lit = read_literal(at)) return lit->rest;
  if (auto block = at.group(Delimiter::Brace)) return block->after;
  return skip_type(at);
}

// One parameter: `#[attr] 'a: 'b`, `T: Clone = u8`, `const N: usize = 3`.
Result<Cursor> skip_param(const Cursor& at) {
  Cursor c = skip_outer_attributes(at);
  if (auto lifetime = c.lifetime()) {
    c = lifetime->second;
    if (auto colon = single_colon(c)) return skip_bounds(colon->second);
    return c;
  }
  if (auto kw = c.keyword("const")) {
    QUARLO_TRY(name, expect_ident(kw->second));
    QUARLO_TRY(colon, expect_punct(name.rest, ':'));
    QUARLO_TRY(type, skip_type(colon.rest));
    c = type;
    if (auto eq = c.punct('=')) return skip_const_value(eq->second);
    return c;
  }
  QUARLO_TRY(name, expect_ident(c));
  c = name.rest;
  if (auto colon = single_colon(c)) {
    QUARLO_TRY(bounds, skip_bounds(colon->second));
    c = bounds;
  }
  // Bounds come before the default: for `T: Clone = u8` the cursor has passed `Clone` and stands
  // on `=` here.
  if (auto eq = c.punct('=')) return skip_type(eq->second);
  return c;
}

// One predicate: `'a: 'b + 'c`, `T: Clone`, `for<'a> F: Fn(&'a T)`.
Result<Cursor> skip_predicate(const Cursor& at) {
  Cursor c = at;
  if (auto lifetime = c.lifetime()) {
    QUARLO_TRY(colon, expect_punct(lifetime->second, ':'));
    return skip_bounds(colon.rest);
  }
  // `skip_for_lifetimes` takes the cursor still on `for`, not the one after it.
  if (c.keyword("for")) {
    QUARLO_TRY(after, skip_for_lifetimes(c));
    c = after;
  }
  QUARLO_TRY(type, skip_type(c));
  auto colon = single_colon(type);
  if (!colon) return expected(type, "`:`");
  return skip_bounds(colon->second);
}

// Tested before a predicate and again after one, so `where {` and a trailing `,` are accepted. The
// tree that ends the clause stays for the caller.
bool ends_where_clause(const Cursor& c) {
  return c.eof() || c.group(Delimiter::Brace) || c.punct(';');
}

}  // namespace

ParseResult<TokenStream> parse_generic_params(const Cursor& at) {
  auto open = at.punct('<');
  if (!open) return Step<TokenStream>{TokenStream(), at};
  Cursor c = open->second;
  // An empty `<>` skips the loop. Input that ends early cannot spin here, since `skip_param` fails
  // on the missing name.
  while (!c.punct('>')) {
    QUARLO_TRY(param, skip_param(c));
    c = param;
    if (c.punct('>')) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    c = comma.rest;
  }
  // Both ways out of the loop leave `c` on `>`, so one step passes it and the kept tokens include
  // both brackets.
  Cursor rest = c.next();
  return Step<TokenStream>{at.tokens_until(rest), rest};
}

ParseResult<TokenStream> parse_where_clause(const Cursor& at) {
  auto kw = at.keyword("where");
  if (!kw) return Step<TokenStream>{TokenStream(), at};
  Cursor c = kw->second;
  while (!ends_where_clause(c)) {
    QUARLO_TRY(predicate, skip_predicate(c));
    c = predicate;
    if (ends_where_clause(c)) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    c = comma.rest;
  }
  return Step<TokenStream>{at.tokens_until(c), c};
}

}  // namespace quarlo::syntax
