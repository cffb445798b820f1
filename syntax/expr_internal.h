// The pieces of the expression checker shared by expr.cpp and expr_block.cpp.
// Every step takes a cursor and returns the cursor after what it checked.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "syntax/depth.h"
#include "syntax/parse.h"

namespace quarlo::syntax::expr_detail {

using host::Maybe;

// Binding strength of binary operators, weakest first.
enum class Prec : uint8_t {
  Any,
  Assign,   // = += -= … (right associative)
  Range,    // .. ..= (not chained)
  Or,       // ||
  And,      // &&
  Compare,  // == != < > <= >= (not chained)
  BitOr,    // |
  BitXor,   // ^
  BitAnd,   // &
  Shift,    // << >>
  Sum,      // + -
  Product,  // * / %
  Cast,     // as
};

constexpr Prec next_prec(Prec p) { return static_cast<Prec>(static_cast<uint8_t>(p) + 1); }

// Where an expression stands. `no_struct`: a `{` after a path opens the
// block of an `if`, `while`, `for` or `match`, not a struct literal.
// `allow_let`: a condition, where `let p = e` may appear.
struct Context {
  bool no_struct = false;
  bool allow_let = false;
};

struct Operator {
  Prec prec;
  Cursor after;
  bool inclusive;  // `..=`
};

// The binary operator (or `as`) at `at`, if any.
Maybe<Operator> binary_op(const Cursor& at);
// Whether the tree at `at` can start an operand.
bool can_begin_expr(const Cursor& at, Context ctx);

Result<Cursor> expr(const Cursor& at, Context ctx);
Result<Cursor> binary(const Cursor& at, Prec min, Context ctx);
Result<Cursor> binary_tail(Cursor c, Prec min, Context ctx);
// `binary` one nesting level deeper.
Result<Cursor> nested_binary(const Cursor& at, Prec min, Context ctx);
Result<Cursor> unary(const Cursor& at, Context ctx);
// A range without a start, `..`, `..b` or `..=b`, at `at`; its end binds
// tighter than the range.
Result<Cursor> prefix_range(const Cursor& at, Context ctx);
Result<Cursor> postfix_tail(Cursor c);
Result<Cursor> primary(const Cursor& at, Context ctx);
Result<Cursor> group_expr(const Cursor& at);
Result<Cursor> path_expr(const Cursor& at, Context ctx);
Result<Cursor> labelled(const Cursor& at);
// Expressions separated by `,`, a trailing one allowed, to the end.
Status comma_list(Cursor c);
Status struct_fields(Cursor c);

// In expr_block.cpp.
// A brace group of statements at `at`, or "expected `{`".
Result<Cursor> block(const Cursor& at);
// The statements of a block, up to the end of `inside`.
Status block_contents(Cursor inside);
Result<Cursor> if_expr(const Cursor& at);
Result<Cursor> match_expr(const Cursor& at);
Result<Cursor> loop_expr(const Cursor& at);
Result<Cursor> closure(const Cursor& at, Context ctx);
Result<Cursor> skip_pattern(const Cursor& at, bool top_alternatives);

}  // namespace quarlo::syntax::expr_detail
