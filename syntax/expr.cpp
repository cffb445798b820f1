// Checking expressions by precedence climbing over token trees: operators,
// prefix and postfix forms, and the primary expressions. Blocks, match arms
// and closures are in expr_block.cpp.
#include "syntax/expr.h"

#include "host/maybe.h"
#include "host/text.h"
#include "syntax/expr_internal.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/path.h"
#include "syntax/types.h"

namespace quarlo::syntax::expr_detail {

using host::Maybe;
using host::nothing;
using host::Text;
namespace {

// Checks that trees form an expression and returns the cursor after it, building no syntax tree.
// `expr` enters `binary`, which reads an operand through `unary`, `primary` and `postfix_tail`;
// `binary_tail` then takes operators while they bind at least as tightly as the minimum asked for.
// `Context` travels along to say whether a brace may open a struct literal and whether `let` may
// stand here. Errors come back as values through the QUARLO_TRY macros, and recursive steps open a
// nesting level so that deep input ends in an error.
struct BinaryOp {
  Text chars;
  Prec prec;
};

// Binary operators, longer spellings before their prefixes.
constexpr BinaryOp BINARY_OPS[] = {
    {"<<=", Prec::Assign}, {">>=", Prec::Assign}, {"..=", Prec::Range},  {"..", Prec::Range},
    {"&&", Prec::And},     {"||", Prec::Or},      {"==", Prec::Compare}, {"!=", Prec::Compare},
    {"<=", Prec::Compare}, {">=", Prec::Compare}, {"<<", Prec::Shift},   {">>", Prec::Shift},
    {"+=", Prec::Assign},  {"-=", Prec::Assign},  {"*=", Prec::Assign},  {"/=", Prec::Assign},
    {"%=", Prec::Assign},  {"^=", Prec::Assign},  {"&=", Prec::Assign},  {"|=", Prec::Assign},
    {"=", Prec::Assign},   {"<", Prec::Compare},  {">", Prec::Compare},  {"+", Prec::Sum},
    {"-", Prec::Sum},      {"*", Prec::Product},  {"/", Prec::Product},  {"%", Prec::Product},
    {"&", Prec::BitAnd},   {"|", Prec::BitOr},    {"^", Prec::BitXor},
};

Error expected_expression(const Cursor& at) { return error_at(at, "expected an expression"); }

// `..` or `..=` at `at`.
Maybe<Cursor> range_op(const Cursor& at, bool* inclusive) {
  // The longer spelling must be tried first, because `..` also matches the start of `..=`.
  if (auto r = at.op("..=")) {
    *inclusive = true;
    return r->rest;
  }
  if (auto r = at.op("..")) {
    // `...` is not an expression operator; `.. ..` is two ranges.
    if (at.op("...")) return nothing;
    *inclusive = false;
    return r->rest;
  }
  return nothing;
}

}  // namespace

Maybe<Operator> binary_op(const Cursor& at) {
  const TokenTree* t = at.peek();
  if (t == nullptr) return nothing;
  if (!t->is_punct()) {
    // `as` is an identifier tree, so it is looked for before the punctuation table.
    if (at.keyword("as")) return Operator{Prec::Cast, at.next(), false};
    return nothing;
  }
  for (const BinaryOp& op : BINARY_OPS) {
    // Most trees after an operand are no operator: only the spellings that
    // start with this character are tried.
    if (op.chars[0] != t->punct_char()) continue;
    // The first hit wins, which is why the table's order matters: `a <<= b` must meet `<<=` before
    // `<<` or `<`.
    auto hit = at.op(op.chars);
    if (!hit) continue;
    // A lone `=` glued to `>` is the `=>` of a match arm, and `..` glued to
    // `.` is no operator at all.
    const TokenTree* last = at.peek(op.chars.size() - 1);
    if (last->spacing() == Spacing::Joint) {
      const TokenTree* next = at.peek(op.chars.size());
      if (op.chars == "=" && next && next->is_punct('>')) return nothing;
      if (op.chars == ".." && next && next->is_punct('.')) return nothing;
    }
    return Operator{op.prec, hit->rest, op.chars == "..="};
  }
  return nothing;
}

// Looks only at the start of what follows, to tell whether an optional operand is there: a range's
// end, or the value of `return` or `break`. A true answer does not mean that the expression will
// parse.
bool can_begin_expr(const Cursor& at, Context ctx) {
  const TokenTree* t = at.peek();
  if (!t) return false;
  switch (t->kind()) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Group:
      // In `for i in 0.. { }` the brace opens the loop's body, so it must not be taken as the
      // range's end.
      return !(t->is_group(Delimiter::Brace) && ctx.no_struct);
    case TokenKind::Ident:
      if (t->is_ident("let")) return ctx.allow_let;
      return !is_keyword(t->text()) || is_expr_keyword(t->text());
    case TokenKind::Punct:
      switch (t->punct_char()) {
        case '-':
        case '!':
        case '*':
        case '&':
        case '|':
        case '<':
          return true;
        case ':':
          return at.op("::").has_value();
        case '.':
          return at.op("..").has_value();
        case '\'':
          return at.lifetime().has_value();
        default:
          return false;
      }
  }
  return false;
}

Result<Cursor> expr(const Cursor& at, Context ctx) { return binary(at, Prec::Any, ctx); }

// The same parse as `binary` with one more nesting level, for right-hand sides that recurse
// without entering a group.
Result<Cursor> nested_binary(const Cursor& at, Prec min, Context ctx) {
  QUARLO_NEST(at);
  return binary(at, min, ctx);
}

Result<Cursor> prefix_range(const Cursor& at, Context ctx) {
  bool inclusive = false;
  // The operator is read unchecked, so callers must have seen `range_op` succeed at this place.
  Cursor after = *range_op(at, &inclusive);
  // The end is read one level above ranges, so a second `..` is not swallowed. Without an end,
  // `..` is complete but `..=` is an error.
  if (can_begin_expr(after, ctx)) return nested_binary(after, next_prec(Prec::Range), ctx);
  if (inclusive) return expected_expression(after);
  return after;
}

Result<Cursor> binary(const Cursor& at, Prec min, Context ctx) {
  // A range without a start stands wherever an operand does: the whole
  // expression, either side of a binary operator, a range's end. Nothing
  // binds to it from the right: `.. + 1` ends before the `+`, while in
  // `1 + .. + 2` the `+ 2` continues the left side.
  bool inclusive = false;
  if (range_op(at, &inclusive)) return prefix_range(at, ctx);
  QUARLO_TRY(operand, unary(at, ctx));
  return binary_tail(operand, min, ctx);
}

// Continues an expression whose left operand ends at `c`. In `a - b - c` the first `-` reads its
// right side one level higher, so that side stops after `b`; the loop then takes the second `-`
// with `a - b` as its left side.
Result<Cursor> binary_tail(Cursor c, Prec min, Context ctx) {
  while (true) {
    Maybe<Operator> op = binary_op(c);
    if (!op || op->prec < min) return c;
    switch (op->prec) {
      case Prec::Cast: {
        // With `+` refused inside the type, `x as T + y` ends the cast at `T` and leaves the sum
        // to this loop.
        QUARLO_TRY(after, skip_type(op->after, /*allow_plus=*/false));
        c = after;
        break;
      }
      case Prec::Assign: {
        // Right associative: the right side takes the rest.
        QUARLO_TRY(after, nested_binary(op->after, Prec::Assign, ctx));
        c = after;
        break;
      }
      case Prec::Range: {
        if (can_begin_expr(op->after, ctx)) {
          QUARLO_TRY(after, binary(op->after, next_prec(Prec::Range), ctx));
          c = after;
        } else if (op->inclusive) {
          return expected_expression(op->after);
        } else {
          c = op->after;
        }
        // Ranges do not chain; a second one is left to the caller.
        return c;
      }
      default: {
        QUARLO_TRY(after, binary(op->after, next_prec(op->prec), ctx));
        c = after;
        if (op->prec == Prec::Compare) {
          // The right side stopped before any comparison, so in `a < b < c` the second `<` is
          // found here and the error points at it.
          Maybe<Operator> again = binary_op(c);
          if (again && again->prec == Prec::Compare)
            return Error::at(c.span(), "comparison operators cannot be chained");
        }
        break;
      }
    }
  }
}

namespace {

// The operand of a prefix operator, which may be a range without a start
// (`-..`, `&..=b`).
Result<Cursor> prefix_operand(const Cursor& at, Context ctx) {
  // `unary` does not accept a range without a start, so it is looked for here first.
  bool inclusive = false;
  if (range_op(at, &inclusive)) return prefix_range(at, ctx);
  return unary(at, ctx);
}

}  // namespace

// Reads prefix operators, then a primary with its postfix forms. Postfix binds tighter, so
// `-a.b()` negates the call's result, while in `-a + b` the `+` is left to the caller.
Result<Cursor> unary(const Cursor& at, Context ctx) {
  if (at.punct('-') || at.punct('!') || at.punct('*')) {
    QUARLO_NEST(at);
    return prefix_operand(at.next(), ctx);
  }
  // One `&` is taken at a time, so `&&x` is a borrow of a borrow, with two nesting levels.
  if (at.punct('&')) {
    QUARLO_NEST(at);
    Cursor c = at.next();
    // `raw` counts as part of the operator only before `const` or `mut`; otherwise, as in `&raw`,
    // it is an ordinary name.
    if (c.keyword("raw") && (c.next().keyword("const") || c.next().keyword("mut")))
      c = c.advance(2);
    else if (c.keyword("mut"))
      c = c.next();
    return prefix_operand(c, ctx);
  }
  QUARLO_TRY(after, primary(at, ctx));
  return postfix_tail(after);
}

Result<Cursor> postfix_tail(Cursor c) {
  while (true) {
    if (c.punct('?')) {
      c = c.next();
      continue;
    }
    // Two joined dots are a range, as in `a..b`, and are left to `binary_tail`.
    if (c.punct('.') && !c.op("..")) {
      Cursor member = c.next();
      const TokenTree* t = member.peek();
      if (t && t->is_literal() && !t->text().empty() && t->text()[0] >= '0' &&
          t->text()[0] <= '9') {
        c = member.next();  // `.0`, and `.0.1` read as one literal
        continue;
      }
      if (!t || !t->is_ident()) return expected(member, "an identifier");
      c = member.next();
      bool turbofish = false;
      // Generic arguments after a member commit it to being a method call: `x.f::<T>` without
      // parentheses is an error, while `x.f` alone is a field.
      if (auto colons = c.op("::")) {
        QUARLO_TRY(after, skip_generic_args(colons->rest));
        c = after;
        turbofish = true;
      }
      if (auto args = c.group(Delimiter::Parenthesis)) {
        QUARLO_NEST(c);
        QUARLO_TRY_STATUS(comma_list(args->inside));
        c = args->after;
      } else if (turbofish) {
        return expected(c, "`(`");
      }
      continue;
    }
    if (auto args = c.group(Delimiter::Parenthesis)) {
      QUARLO_NEST(c);
      QUARLO_TRY_STATUS(comma_list(args->inside));
      c = args->after;
      continue;
    }
    if (auto index = c.group(Delimiter::Bracket)) {
      QUARLO_NEST(c);
      // Exactly one expression must fill the brackets. The default context drops what the
      // surrounding expression passed down.
      QUARLO_TRY(end, expr(index->inside, Context{}));
      QUARLO_TRY_STATUS(expect_end(end));
      c = index->after;
      continue;
    }
    return c;
  }
}

namespace {

Result<Cursor> list_element(const Cursor& at, void*) { return expr(at, Context{}); }

// One field of a struct literal, after its attributes; `..base` or a bare
// `..` ends the list.
Result<Cursor> struct_field(const Cursor& at, void*) {
  Cursor c = skip_attributes(at, /*inner_too=*/true);
  if (auto dots = c.op("..")) {
    c = dots->rest;
    // A bare `..` is complete; otherwise the base expression must reach the end of the list, with
    // not even a comma after it.
    if (!c.eof()) {
      QUARLO_TRY(base, expr(c, Context{}));
      c = base;
    }
    QUARLO_TRY_STATUS(expect_end(c));
    return c;
  }
  const TokenTree* member = c.peek();
  if (!member || !(member->is_ident() || member->is_literal())) return expected(c, "a field name");
  c = c.next();
  if (c.punct(':') && !c.op("::")) return expr(c.next(), Context{});
  // A name may stand alone, as in `S { x }`, but a literal member such as `0` needs a value.
  if (!member->is_ident()) return expected(c, "`:`");
  return c;
}

}  // namespace

Status comma_list(Cursor c) {
  QUARLO_TRY_STATUS(read_separated(c, {list_element}));
  return success();
}

Result<Cursor> primary(const Cursor& at, Context ctx) {
  const TokenTree* t = at.peek();
  if (!t) return expected_expression(at);
  switch (t->kind()) {
    case TokenKind::Literal:
      return at.next();
    case TokenKind::Group:
      return group_expr(at);
    case TokenKind::Punct:
      // Testing a single `|` also covers `||`, a closure without parameters.
      if (t->is_punct('|')) return closure(at, ctx);
      if (t->is_punct('<') || at.op("::")) return path_expr(at, ctx);
      if (at.lifetime()) return labelled(at);
      return expected_expression(at);
    case TokenKind::Ident:
      break;
  }
  Text word = t->text();
  if (word == "true" || word == "false" || word == "_") return at.next();
  if (word == "if") return if_expr(at);
  if (word == "match") return match_expr(at);
  if (word == "loop" || word == "while" || word == "for") return loop_expr(at);
  if (word == "unsafe" || word == "const") return block(at.next());
  if (word == "async") {
    Cursor c = at.next();
    if (c.keyword("move")) c = c.next();
    // After `async` and an optional `move`, a brace means a block and everything else is read as a
    // closure.
    if (c.group(Delimiter::Brace)) return block(c);
    return closure(c, ctx);
  }
  if (word == "move") return closure(at.next(), ctx);
  if (word == "break" || word == "continue" || word == "return") {
    Cursor c = at.next();
    // A lifetime after `return` is not skipped as a label; it may begin the returned value, such
    // as a labelled loop.
    if (auto label = c.lifetime(); label && word != "return") c = label->rest;
    if (word == "continue" || !can_begin_expr(c, ctx)) return c;
    // The struct literal restriction carries on into the value, but `let` is not allowed there.
    return nested_binary(c, Prec::Any, Context{ctx.no_struct, false});
  }
  if (word == "let") {
    if (!ctx.allow_let) return expected_expression(at);
    QUARLO_TRY(pattern, skip_pattern(at.next(), /*top_alternatives=*/true));
    QUARLO_TRY(eq, expect_punct(pattern, '='));
    // Starting at the comparison level leaves `&&` to the caller, so `let p = a && b` ends the
    // matched value at `a`. The brace after it is kept for the body, not read as a struct literal.
    return nested_binary(eq.rest, Prec::Compare, Context{true, false});
  }
  if (is_keyword(word) && !is_expr_keyword(word)) return expected_expression(at);
  return path_expr(at, ctx);
}

Result<Cursor> group_expr(const Cursor& at) {
  QUARLO_NEST(at);
  // The result is used unchecked: `at` must stand on a group, as `primary` has made sure.
  auto g = at.any_group();
  switch (g->group->delimiter()) {
    case Delimiter::Parenthesis:  // `()`, `(e)`, `(e,)`, `(a, b)`
      QUARLO_TRY_STATUS(comma_list(g->inside));
      return g->after;
    case Delimiter::Bracket: {  // `[]`, `[a, b]`, `[a; n]`
      if (g->inside.eof()) return g->after;
      QUARLO_TRY(first, expr(g->inside, Context{}));
      // After the first element, `;` means a repeat such as `[0; 4]`, whose count must reach the
      // closing bracket. The end or a comma means a list.
      if (auto semi = first.punct(';')) {
        QUARLO_TRY(count, expr(semi->rest, Context{}));
        QUARLO_TRY_STATUS(expect_end(count));
        return g->after;
      }
      if (first.eof()) return g->after;
      QUARLO_TRY(comma, expect_punct(first, ','));
      QUARLO_TRY_STATUS(comma_list(comma.rest));
      return g->after;
    }
    case Delimiter::Brace:
      QUARLO_TRY_STATUS(block_contents(g->inside));
      return g->after;
    case Delimiter::None: {  // a `$e:expr` fragment
      // The contents must be one whole expression. A fragment holding `a + b` is thus a single
      // operand, and a following `* c` applies to the sum.
      QUARLO_TRY(end, expr(g->inside, Context{}));
      QUARLO_TRY_STATUS(expect_end(end));
      return g->after;
    }
  }
  return g->after;
}

Result<Cursor> path_expr(const Cursor& at, Context ctx) {
  QUARLO_TRY(c, skip_path(at, PathStyle::Expr));
  if (auto bang = c.punct('!')) {
    // A `!` without a group after it is not consumed: in `a != b` the cursor returned still stands
    // on the `!`, and `binary_op` reads `!=`.
    if (auto g = bang->rest.any_group()) return g->after;  // a macro call `m!(…)`
    return c;
  }
  // In `if x { }` the brace belongs to the `if`, so the path ends before it.
  if (!ctx.no_struct) {
    if (auto fields = c.group(Delimiter::Brace)) {
      QUARLO_NEST(c);
      QUARLO_TRY_STATUS(struct_fields(fields->inside));
      return fields->after;
    }
  }
  return c;
}

Status struct_fields(Cursor c) {
  QUARLO_TRY_STATUS(read_separated(c, {struct_field}));
  return success();
}

Result<Cursor> labelled(const Cursor& at) {
  // Read unchecked, so the caller must have seen a lifetime here.
  Cursor c = at.lifetime()->rest;
  QUARLO_TRY(colon, expect_punct(c, ':'));
  c = colon.rest;
  if (c.keyword("loop") || c.keyword("while") || c.keyword("for")) return loop_expr(c);
  if (!c.group(Delimiter::Brace)) return expected(c, "a loop or a block");
  return block(c);
}

}  // namespace quarlo::syntax::expr_detail

namespace quarlo::syntax {

Result<Cursor> skip_expr(const Cursor& at) { return expr_detail::expr(at, expr_detail::Context{}); }

ParseResult<Expr> parse_expr(const Cursor& at) {
  QUARLO_TRY(end, skip_expr(at));
  Expr e;
  e.tokens = at.tokens_until(end);
  // Set only if the literal is the whole expression: for `1` both cursors end together, for `1 +
  // 2` the literal ends before the `+`.
  if (auto lit = read_literal(at); lit && lit->rest == end) e.literal = lit->value;
  return Step<Expr>{e, end};
}

}  // namespace quarlo::syntax
