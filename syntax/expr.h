// Expressions as far as macro arguments need them: where a value such as the
// one in `name = value` ends, whether it is one literal, and an error value
// when it is not a well-formed Rust expression. No expression tree is built.
#pragma once

#include "host/maybe.h"
#include "syntax/parse.h"

namespace quarlo::syntax {

using host::Maybe;

// A checked expression: the trees it was read from, and its literal when the
// whole expression is one literal (one literal token, `true` or `false`, a
// `-` directly followed by a number literal, joined into one literal `-N`
// with the span of the `-`, or a none-delimited group holding one of these).
struct Expr {
  TokenStream tokens;
  Maybe<TokenTree> literal;

  bool is_literal() const { return literal.has_value(); }
  // The first token's span (the call site when empty).
  Span span() const { return tokens.is_empty() ? Span::call_site() : tokens.front().span(); }
  void to_tokens(TokenStream& out) const { out.extend(tokens); }
};

// Reads one expression from `at`. It ends before the first token that cannot
// continue it (a top-level `,`, a `;`, the end of input). Fails with
// "expected an expression" on the token (or the end) where an operand is
// missing, and with the error of a malformed part inside.
ParseResult<Expr> parse_expr(const Cursor& at);

// Checks one expression and steps over it without copying its trees.
Result<Cursor> skip_expr(const Cursor& at);

// Checks the statements of a block's contents (the cursor is inside the
// braces) up to the end of the group.
Status check_block_contents(const Cursor& inside);

}  // namespace quarlo::syntax
