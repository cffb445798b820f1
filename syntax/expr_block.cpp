// The expression checker's forms that hold blocks: block contents cut into
// statements, `if`, `match`, `loop`/`while`/`for`, and closures.
#include "syntax/expr.h"
#include "syntax/expr_internal.h"
#include "syntax/keywords.h"
#include "syntax/path.h"
#include "syntax/pattern.h"
#include "syntax/types.h"

namespace quarlo::syntax::expr_detail {
namespace {

// The words that start a block-like expression on their own.
constexpr Text BLOCK_LIKE_WORDS[] = {"if", "match", "loop", "while", "for", ""};

// An expression that ends a statement without a `;`: a block, `if`,
// `match`, a loop, `unsafe`/`const`/`async` blocks, a labelled block, or a
// macro call in braces.
bool starts_block_like(const Cursor& at) {
  const TokenTree* t = at.peek();
  if (!t) return false;
  if (t->is_group(Delimiter::Brace) || at.lifetime()) return true;
  if (!t->is_ident() && !at.op("::")) return false;
  Text w = t->is_ident() ? t->text() : Text();
  if (is_one_of(w, BLOCK_LIKE_WORDS)) return true;
  if (w == "unsafe" || w == "const") return at.next().group(Delimiter::Brace).has_value();
  if (w == "async") {
    Cursor c = at.next();
    if (c.keyword("move")) c = c.next();
    return c.group(Delimiter::Brace).has_value();
  }
  if (t->is_ident() && is_keyword(w) && !is_path_keyword(w)) return false;
  auto path = skip_path(at, PathStyle::Expr);
  if (!path) return false;
  auto bang = path->punct('!');
  return bang && bang->rest.group(Delimiter::Brace).has_value();
}

struct StatementEnd {
  Cursor rest;
  bool block_like;  // needs no `;` or `,` after it
};

// An expression statement or a match arm's body. One that starts block-like
// ends after that expression unless a method call or `?` continues it.
Result<StatementEnd> expr_statement(const Cursor& at) {
  if (starts_block_like(at)) {
    QUARLO_TRY(end, primary(at, Context{}));
    if ((end.punct('.') && !end.op("..")) || end.punct('?')) {
      QUARLO_TRY(post, postfix_tail(end));
      QUARLO_TRY(full, binary_tail(post, Prec::Any, Context{}));
      return StatementEnd{full, false};
    }
    return StatementEnd{end, true};
  }
  QUARLO_TRY(end, expr(at, Context{}));
  return StatementEnd{end, false};
}

// The words that start an item on their own, and those that start one after
// `unsafe` and after `async`.
constexpr Text ITEM_WORDS[] = {"fn",  "struct", "enum",   "trait", "impl", "mod",
                               "use", "type",   "extern", "pub",   ""};
constexpr Text UNSAFE_ITEMS[] = {"fn", "impl", "trait", "extern", ""};
constexpr Text ASYNC_ITEMS[] = {"fn", "unsafe", ""};

// An item inside a block: `fn`, `struct`, `use`, `impl`, `const X`, …
bool starts_item(const Cursor& at) {
  const TokenTree* t = at.peek();
  if (!t || !t->is_ident()) return false;
  Text w = t->text();
  Cursor n = at.next();
  if (is_one_of(w, ITEM_WORDS)) return true;
  if (w == "static") return !(n.punct('|') || n.keyword("move"));
  if (w == "const") return n.ident().has_value();
  if (w == "unsafe" || w == "async") {
    // The identifier after, as `keyword` would take it.
    auto after = n.ident();
    return after && is_one_of(after->value->text(), w == "unsafe" ? UNSAFE_ITEMS : ASYNC_ITEMS);
  }
  if (w == "union" || w == "auto") return n.ident() && !is_keyword(n.peek()->text());
  if (w == "macro_rules") return n.punct('!').has_value();
  return false;
}

// Items are not checked: they end at their `;` or at their first brace group.
Cursor skip_item(Cursor c) {
  while (const TokenTree* t = c.peek()) {
    c = c.next();
    if (t->is_punct(';') || t->is_group(Delimiter::Brace)) break;
  }
  return c;
}

// A closure's parameter `p (: T)?`, after its attributes.
Result<Cursor> closure_param(const Cursor& at, void*) {
  QUARLO_TRY(param,
             skip_pattern(skip_attributes(at, /*inner_too=*/true), /*top_alternatives=*/false));
  if (param.punct(':') && !param.op("::")) return skip_type(param.next());
  return param;
}

bool at_closing_bar(const Cursor& at) { return at.punct('|').has_value(); }

// `let p (: T)? (= e (else { … })?)? ;`
Result<Cursor> let_statement(const Cursor& at) {
  QUARLO_TRY(c, skip_pattern(at.next(), /*top_alternatives=*/true));
  if (c.punct(':') && !c.op("::")) {
    QUARLO_TRY(type_end, skip_type(c.next()));
    c = type_end;
  }
  if (c.punct('=')) {
    QUARLO_TRY(value, expr(c.next(), Context{}));
    c = value;
    if (auto els = c.keyword("else")) {
      QUARLO_TRY(diverge, block(els->rest));
      c = diverge;
    }
  }
  QUARLO_TRY(semi, expect_punct(c, ';'));
  return semi.rest;
}

}  // namespace

Result<Cursor> block(const Cursor& at) {
  auto b = at.group(Delimiter::Brace);
  if (!b) return expected(at, "`{`");
  QUARLO_NEST(at);
  QUARLO_TRY_STATUS(block_contents(b->inside));
  return b->after;
}

Status block_contents(Cursor c) {
  while (!c.eof()) {
    c = skip_attributes(c, /*inner_too=*/true);
    if (c.eof()) break;
    if (auto semi = c.punct(';')) {
      c = semi->rest;
    } else if (c.keyword("let")) {
      QUARLO_TRY(after, let_statement(c));
      c = after;
    } else if (starts_item(c)) {
      c = skip_item(c);
    } else {
      QUARLO_TRY(stmt, expr_statement(c));
      c = stmt.rest;
      if (auto semi = c.punct(';')) {
        c = semi->rest;
      } else if (!c.eof() && !stmt.block_like) {
        return expected(c, "`;`");
      }
    }
  }
  return success();
}

Result<Cursor> skip_pattern(const Cursor& at, bool top_alternatives) {
  QUARLO_TRY(p, top_alternatives ? parse_pattern(at) : parse_single_pattern(at));
  return p.rest;
}

Result<Cursor> if_expr(const Cursor& at) {
  QUARLO_NEST(at);
  Cursor c = at;
  while (true) {  // `if a {…} else if b {…} … else {…}`, one link at a time
    QUARLO_TRY(cond, expr(c.next(), Context{true, true}));
    QUARLO_TRY(then, block(cond));
    auto els = then.keyword("else");
    if (!els) return then;
    if (!els->rest.keyword("if")) return block(els->rest);
    c = els->rest;
  }
}

Result<Cursor> match_expr(const Cursor& at) {
  QUARLO_NEST(at);
  QUARLO_TRY(scrutinee, expr(at.next(), Context{true, false}));
  auto arms = scrutinee.group(Delimiter::Brace);
  if (!arms) return expected(scrutinee, "`{`");
  Cursor c = arms->inside;
  while (!c.eof()) {
    QUARLO_TRY(pattern,
               skip_pattern(skip_attributes(c, /*inner_too=*/true), /*top_alternatives=*/true));
    c = pattern;
    if (auto guard = c.keyword("if")) {
      QUARLO_TRY(guard_end, expr(guard->rest, Context{false, true}));
      c = guard_end;
    }
    auto arrow = c.op("=>");
    if (!arrow) return expected(c, "`=>`");
    QUARLO_TRY(body, expr_statement(arrow->rest));
    c = body.rest;
    if (auto comma = c.punct(',')) {
      c = comma->rest;
    } else if (!c.eof() && !body.block_like) {
      return expected(c, "`,`");
    }
  }
  return arms->after;
}

Result<Cursor> loop_expr(const Cursor& at) {
  QUARLO_NEST(at);
  if (at.keyword("loop")) return block(at.next());
  if (at.keyword("while")) {
    QUARLO_TRY(cond, expr(at.next(), Context{true, true}));
    return block(cond);
  }
  QUARLO_TRY(pattern, skip_pattern(at.next(), /*top_alternatives=*/true));
  QUARLO_TRY(in, expect_keyword(pattern, "in"));
  QUARLO_TRY(iterable, expr(in.rest, Context{true, false}));
  return block(iterable);
}

Result<Cursor> closure(const Cursor& at, Context ctx) {
  QUARLO_NEST(at);
  if (!at.punct('|')) return expected(at, "`|`");
  QUARLO_TRY(close, read_separated(at.next(), {closure_param, nullptr, at_closing_bar}));
  Cursor c = close.next();
  if (auto arrow = c.op("->")) {
    QUARLO_TRY(type_end, skip_type(arrow->rest, /*allow_plus=*/false));
    return block(type_end);
  }
  return expr(c, Context{ctx.no_struct, false});
}

}  // namespace quarlo::syntax::expr_detail

namespace quarlo::syntax {

Status check_block_contents(const Cursor& inside) {
  QUARLO_NEST(inside);
  return expr_detail::block_contents(inside);
}

}  // namespace quarlo::syntax
