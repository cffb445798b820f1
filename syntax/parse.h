// Shared pieces of the parse layer: a parsed value with the cursor after it,
// and the error values that name what was expected at a token.
#pragma once

#include "host/text.h"
#include "syntax/cursor.h"
#include "syntax/result.h"

namespace quarlo::syntax {

using host::nothing;
using host::Text;

// A parsed value and the cursor just past it.
template <typename T>
struct Step {
  T value;
  Cursor rest;
};

template <typename T>
using ParseResult = Result<Step<T>>;

// "expected <what>" on the current token, or "unexpected end of input" on the
// cursor's end span when nothing is left. `what` is e.g. "`,`" or
// "an identifier".
Error expected(const Cursor& at, Text what);

// "unexpected end of input" on the cursor's end span.
Error unexpected_end(const Cursor& at);

// Success when nothing is left, else "unexpected token" on the first tree left.
Status expect_end(const Cursor& at);

// The one-character punctuation `ch`, or "expected `ch`".
Result<Step<const TokenTree*>> expect_punct(const Cursor& at, char ch);

// The identifier `word` exactly, or "expected `word`".
Result<Step<const TokenTree*>> expect_keyword(const Cursor& at, Text word);

// Steps over outer attributes `#[…]` without reading them, as on function
// and generic parameters.
Cursor skip_outer_attributes(Cursor at);

// An identifier that is not a keyword (raw identifiers always are), or
// "expected an identifier".
Result<Step<const TokenTree*>> expect_ident(const Cursor& at);

}  // namespace quarlo::syntax
