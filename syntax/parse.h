// Shared pieces of the parse layer: the error values that blame a token or
// name what was expected there, the steps that expect one token, the
// attribute skipper and the one reader of comma-separated lists.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "host/text.h"
#include "syntax/cursor.h"
#include "syntax/result.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;

template <typename T>
using ParseResult = Result<Step<T>>;

// `message` on the tree at `at`, the one place a parse error blames a token:
// on the tree itself, or, when it is a none-delimited group (a fragment that
// `macro_rules!` passed on, whose own span is in the macro's body), on the
// tokens the group holds, where the macro was called. On the end span at the
// end.
Error error_at(const Cursor& at, Text message);

// "expected <what>" on the current token, or "unexpected end of input" on the
// cursor's end span when nothing is left. `what` is e.g. "`,`" or
// "an identifier".
Error expected(const Cursor& at, Text what);

// "unexpected end of input" on the cursor's end span.
Error unexpected_end(const Cursor& at);

// Success when nothing is left, else "unexpected token" on the first tree left.
Status expect_end(const Cursor& at);

// The one-character punctuation `ch`, or "expected `ch`".
Result<TreeStep> expect_punct(const Cursor& at, char ch);

// The identifier `word` exactly, or "expected `word`".
Result<TreeStep> expect_keyword(const Cursor& at, Text word);

enum class AttrStyle : uint8_t { Outer, Inner };

// The cursor after the attribute at `at`, an outer one `#[…]` when `outer`
// and an inner one `#![…]` when `inner`; empty when no such attribute starts
// there.
Maybe<Cursor> attribute_end(const Cursor& at, bool outer, bool inner);

// Steps over attributes without reading them: outer ones `#[…]`, as on
// function and generic parameters, and inner ones `#![…]` too when
// `inner_too`, as the expression checker takes them before statements.
Cursor skip_attributes(Cursor at, bool inner_too = false);

// A list of items separated by `,`, a trailing one allowed: the shape of
// every comma-separated list the parser reads. `item` reads one item at
// `at` with `context` and returns the cursor after it; `ends` says where the
// list stops, by default at the end of the input (a group's contents). Each
// `,` read is appended to `commas` when it is given. Returns the cursor
// where the list stopped.
struct SeparatedList {
  Result<Cursor> (*item)(const Cursor& at, void* context);
  void* context = nullptr;
  bool (*ends)(const Cursor& at) = nullptr;
  List<TokenTree>* commas = nullptr;
};
Result<Cursor> read_separated(Cursor at, const SeparatedList& list);
// Where a list stops at a `>`, as generic parameters and arguments do.
bool at_closing_angle(const Cursor& at);

// An identifier that is not a keyword (raw identifiers always are), or
// "expected an identifier".
Result<TreeStep> expect_ident(const Cursor& at);

}  // namespace quarlo::syntax
