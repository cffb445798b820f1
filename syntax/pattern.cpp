// Reading patterns into nodes and printing them back tree for tree.
#include "syntax/pattern.h"

#include <cstddef>
#include <new>

#include "host/maybe.h"
#include "syntax/depth.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
namespace {

// Every reader fills the node it is given and returns the cursor after it.
// Nodes live in their parents or in the arena (subpatterns, list items),
// never in the readers' frames, so a nesting level costs little stack.
Result<Cursor> read_single(const Cursor& at, Pattern& out);
Result<Cursor> read_pattern(const Cursor& at, Pattern& out);

struct RangeOp {
  Cursor after;
  bool needs_end;  // `..=` and the old `...`
};

Maybe<RangeOp> range_op(const Cursor& at) {
  if (auto r = at.op("..=")) return RangeOp{r->rest, true};
  if (auto r = at.op("...")) return RangeOp{r->rest, true};
  if (auto r = at.op("..")) return RangeOp{r->rest, false};
  return nothing;
}

bool starts_path(const Cursor& at) {
  const TokenTree* t = at.peek();
  if (!t) return false;
  if (t->is_ident()) return !is_keyword(t->text()) || is_path_keyword(t->text());
  return t->is_punct('<') || at.op("::").has_value();
}

bool starts_range_end(const Cursor& at) { return read_literal(at) || starts_path(at); }

// A range end: a literal (negative ones too) or a path.
Result<Cursor> range_end(const Cursor& at) {
  if (auto lit = read_literal(at)) return lit->rest;
  if (starts_path(at)) return skip_path(at, PathStyle::Expr);
  return expected(at, "a range end");
}

// The trees from `start` to `end` as a node of `kind` without children.
Cursor verbatim(PatternKind kind, const Cursor& start, const Cursor& end, Pattern& out) {
  out.kind = kind;
  out.tokens = start.tokens_until(end);
  return end;
}

// A range pattern whose start (possibly empty) runs from `start` to `op`.
Result<Cursor> read_range(const Cursor& start, const RangeOp& op, Pattern& out) {
  Cursor end = op.after;
  if (op.needs_end || starts_range_end(op.after)) {
    QUARLO_TRY(after, range_end(op.after));
    end = after;
  }
  return verbatim(PatternKind::Range, start, end, out);
}

// A `sub` pattern without top-level alternatives, boxed into `out.sub`.
Result<Cursor> read_sub(const Cursor& at, Pattern& out) {
  out.sub = new_pattern();
  return read_single(at, *out.sub);
}

Result<Cursor> read_pattern_item(const Cursor& at, void* list) {
  Pattern* item = new_pattern();
  static_cast<PatternList*>(list)->items.push_back(item);
  return read_pattern(at, *item);
}

// Patterns separated by `,`, a trailing one allowed, up to the end.
Status read_list(Cursor c, PatternList& list) {
  QUARLO_TRY_STATUS(read_separated(c, {read_pattern_item, &list, nullptr, &list.separators}));
  return success();
}

// A group of patterns: `(p)` is parenthesised; `()`, `(p,)`, `(p, q)` and
// `(..)` are tuples; `[…]` is a slice.
Result<Cursor> read_delimited(const Entered& g, Pattern& out) {
  out.delim = Delim{g.group->delimiter(), g.group->span()};
  QUARLO_TRY_STATUS(read_list(g.inside, out.list));
  if (g.group->delimiter() == Delimiter::Bracket) {
    out.kind = PatternKind::Slice;
  } else if (out.list.items.size() == 1 && out.list.separators.empty() &&
             out.list.items[0]->kind != PatternKind::Rest) {
    out.kind = PatternKind::Paren;
    out.sub = out.list.items[0];
    out.list.items.clear();
  } else {
    out.kind = PatternKind::Tuple;
  }
  return g.after;
}

// A none-delimited group, a `$p:pat` fragment: it holds one whole pattern.
Result<Cursor> read_none_group(const Entered& g, Pattern& out) {
  out.kind = PatternKind::Group;
  out.delim = Delim{Delimiter::None, g.group->span()};
  out.sub = new_pattern();
  QUARLO_TRY(end, read_pattern(g.inside, *out.sub));
  QUARLO_TRY_STATUS(expect_end(end));
  return g.after;
}

// `&p`, `&mut p`.
Result<Cursor> read_reference(const Cursor& at, Pattern& out) {
  out.kind = PatternKind::Reference;
  out.lead = *at.peek();
  Cursor c = at.next();
  if (auto m = c.keyword("mut")) {
    out.mutability = *m->value;
    c = m->rest;
  }
  return read_sub(c, out);
}

// `box p`.
Result<Cursor> read_box(const Cursor& at, Pattern& out) {
  out.kind = PatternKind::Box;
  out.lead = *at.peek();
  return read_sub(at.next(), out);
}

// `ref`? `mut`? name, then `@ p` when `with_subpattern`.
Result<Cursor> read_binding(const Cursor& at, bool with_subpattern, Pattern& out) {
  out.kind = PatternKind::Ident;
  Cursor c = at;
  if (auto r = c.keyword("ref")) {
    out.by_ref = *r->value;
    c = r->rest;
  }
  if (auto m = c.keyword("mut")) {
    out.mutability = *m->value;
    c = m->rest;
  }
  const TokenTree* name = c.peek();
  if (!name || !name->is_ident() || (is_keyword(name->text()) && !name->is_ident("self")))
    return expected(c, "an identifier");
  out.name = *name;
  c = c.next();
  if (!with_subpattern || !c.punct('@')) return c;
  out.at = *c.peek();
  return read_sub(c.next(), out);
}

// A field's pattern written in shorthand: `box`? `ref`? `mut`? name.
Result<Cursor> read_shorthand(const Cursor& at, Pattern& out) {
  if (!at.keyword("box")) return read_binding(at, false, out);
  out.kind = PatternKind::Box;
  out.lead = *at.peek();
  out.sub = new_pattern();
  return read_binding(at.next(), false, *out.sub);
}

// One field of a struct pattern, after its attributes.
Result<Cursor> read_field(const Cursor& at, FieldPattern& field) {
  field.pattern = new_pattern();
  const TokenTree* member = at.peek();
  Cursor colon = at.next();
  if (member && (member->is_ident() || member->is_literal()) && colon.punct(':') &&
      !colon.op("::")) {
    field.member = *member;
    field.colon = *colon.peek();
    return read_pattern(colon.next(), *field.pattern);
  }
  return read_shorthand(at, *field.pattern);
}

// One field of a struct pattern with its attributes, or the `..` that ends
// the list.
Result<Cursor> read_fields_item(const Cursor& at, void* pattern) {
  Pattern& out = *static_cast<Pattern*>(pattern);
  QUARLO_TRY(attrs, parse_outer_attributes(at));
  Cursor c = attrs.rest;
  if (auto op = range_op(c); op && !op->needs_end) {
    TokenStream rest;
    for (const Attribute& a : attrs.value) a.to_tokens(rest);
    rest.extend(c.tokens_until(op->after));
    out.rest = rest;
    QUARLO_TRY_STATUS(expect_end(op->after));
    return op->after;
  }
  FieldPattern field;
  field.attributes = attrs.value;
  QUARLO_TRY(after, read_field(c, field));
  out.fields.push_back(field);
  return after;
}

// The fields of a struct pattern, inside its braces, and a final `..`.
Status read_fields(Cursor c, Pattern& out) {
  QUARLO_TRY_STATUS(read_separated(c, {read_fields_item, &out, nullptr, &out.field_commas}));
  return success();
}

// A pattern that starts with a path: a binding, a path, a tuple struct, a
// struct, a macro invocation or a range.
Result<Cursor> read_path_pattern(const Cursor& at, Pattern& out) {
  QUARLO_TRY(path, parse_path(at, PathStyle::Expr));
  Cursor c = path.rest;
  if (auto bang = c.punct('!')) {
    if (auto g = bang->rest.any_group()) return verbatim(PatternKind::Macro, at, g->after, out);
  }
  if (auto g = c.group(Delimiter::Parenthesis)) {
    out.kind = PatternKind::TupleStruct;
    out.path = path.value;
    out.delim = Delim{Delimiter::Parenthesis, g->group->span()};
    QUARLO_TRY_STATUS(read_list(g->inside, out.list));
    return g->after;
  }
  if (auto g = c.group(Delimiter::Brace)) {
    out.kind = PatternKind::Struct;
    out.path = path.value;
    out.delim = Delim{Delimiter::Brace, g->group->span()};
    QUARLO_TRY_STATUS(read_fields(g->inside, out));
    return g->after;
  }
  if (auto op = range_op(c)) return read_range(at, *op, out);
  const TokenTree* ident = path.value.single_ident();
  if (ident && path.value.tokens.size() == 1 && !is_keyword(ident->text()))
    return read_binding(at, true, out);
  return verbatim(PatternKind::Path, at, c, out);
}

// A literal, a range starting with one, `..`, or a range without a start.
Result<Cursor> read_literal_or_range(const Cursor& at, Pattern& out) {
  if (auto op = range_op(at)) {
    if (op->needs_end || read_literal(op->after)) return read_range(at, *op, out);
    return verbatim(PatternKind::Rest, at, op->after, out);
  }
  auto lit = read_literal(at);
  if (auto op = range_op(lit->rest)) return read_range(at, *op, out);
  return verbatim(PatternKind::Literal, at, lit->rest, out);
}

Result<Cursor> read_single(const Cursor& at, Pattern& out) {
  QUARLO_NEST(at);
  const TokenTree* t = at.peek();
  if (!t) return expected(at, "a pattern");
  if (range_op(at) || read_literal(at)) return read_literal_or_range(at, out);
  if (t->is_group()) {
    if (t->is_group(Delimiter::Brace)) return expected(at, "a pattern");
    if (t->is_group(Delimiter::None)) return read_none_group(*at.any_group(), out);
    return read_delimited(*at.any_group(), out);
  }
  if (t->is_punct('&')) return read_reference(at, out);
  if (t->is_ident("_")) return verbatim(PatternKind::Wild, at, at.next(), out);
  if (t->is_ident("ref") || t->is_ident("mut")) return read_binding(at, true, out);
  if (t->is_ident("box")) return read_box(at, out);
  if (t->is_ident("const")) {
    if (auto block = at.next().group(Delimiter::Brace))
      return verbatim(PatternKind::ConstBlock, at, block->after, out);
  }
  if (starts_path(at)) return read_path_pattern(at, out);
  return expected(at, "a pattern");
}

// Turns `out` into an or-pattern whose first alternative is what `out` was.
// Kept out of `read_pattern` so that its locals are not on the recursion's
// stack.
void begin_alternatives(Pattern& out, Maybe<TokenTree> lead) {
  Pattern* first = new_pattern();
  *first = out;
  out = Pattern();
  out.kind = PatternKind::Or;
  out.lead = lead;
  out.list.items.push_back(first);
}

bool at_bar(const Cursor& c) { return c.punct('|') && !c.op("||"); }

// A pattern with optional top-level alternatives and a leading `|`.
Result<Cursor> read_pattern(const Cursor& at, Pattern& out) {
  const bool lead = at_bar(at);
  QUARLO_TRY(after, read_single(lead ? at.next() : at, out));
  Cursor c = after;
  if (!lead && !at_bar(c)) return c;
  begin_alternatives(out, lead ? Maybe<TokenTree>(*at.peek()) : nothing);
  while (at_bar(c)) {
    out.list.separators.push_back(*c.peek());
    Pattern* item = new_pattern();
    out.list.items.push_back(item);
    QUARLO_TRY(next, read_single(c.next(), *item));
    c = next;
  }
  return c;
}

void group_to_tokens(const Delim& delim, TokenStream inner, TokenStream& out) {
  out.push(TokenTree::group(delim.delimiter, inner, delim.span));
}

void push(const Maybe<TokenTree>& t, TokenStream& out) {
  if (t) out.push(*t);
}

}  // namespace

Pattern* new_pattern() { return new (host::arena_allocate(sizeof(Pattern))) Pattern(); }

TokenStream Pattern::into_tokens() const {
  TokenStream out;
  to_tokens(out);
  return out;
}

void PatternList::to_tokens(TokenStream& out) const {
  for (size_t i = 0; i < items.size(); ++i) {
    items[i]->to_tokens(out);
    if (i < separators.size()) out.push(separators[i]);
  }
}

void Pattern::to_tokens(TokenStream& out) const {
  switch (kind) {
    case PatternKind::Ident:
      push(by_ref, out);
      push(mutability, out);
      push(name, out);
      push(at, out);
      if (sub) sub->to_tokens(out);
      return;
    case PatternKind::Reference:
      push(lead, out);
      push(mutability, out);
      sub->to_tokens(out);
      return;
    case PatternKind::Box:
      push(lead, out);
      sub->to_tokens(out);
      return;
    case PatternKind::Or:
      push(lead, out);
      list.to_tokens(out);
      return;
    case PatternKind::Paren:
    case PatternKind::Group:
      group_to_tokens(delim, sub->into_tokens(), out);
      return;
    case PatternKind::TupleStruct:
      path->to_tokens(out);
      [[fallthrough]];
    case PatternKind::Slice:
    case PatternKind::Tuple: {
      TokenStream inner;
      list.to_tokens(inner);
      group_to_tokens(delim, inner, out);
      return;
    }
    case PatternKind::Struct: {
      path->to_tokens(out);
      TokenStream inner;
      for (size_t i = 0; i < fields.size(); ++i) {
        const FieldPattern& f = fields[i];
        for (const Attribute& a : f.attributes) a.to_tokens(inner);
        if (!f.is_shorthand()) {
          push(f.member, inner);
          push(f.colon, inner);
        }
        f.pattern->to_tokens(inner);
        if (i < field_commas.size()) inner.push(field_commas[i]);
      }
      if (rest) inner.extend(*rest);
      group_to_tokens(delim, inner, out);
      return;
    }
    default:
      out.extend(tokens);
      return;
  }
}

ParseResult<Pattern> parse_single_pattern(const Cursor& at) {
  Pattern p;
  QUARLO_TRY(rest, read_single(at, p));
  return Step<Pattern>{(p), rest};
}

ParseResult<Pattern> parse_pattern(const Cursor& at) {
  Pattern p;
  QUARLO_TRY(rest, read_pattern(at, p));
  return Step<Pattern>{(p), rest};
}

Result<Pattern> parse_single_pattern_all(const TokenStream& stream) {
  Pattern p;
  QUARLO_TRY(rest, read_single(Cursor(stream), p));
  QUARLO_TRY_STATUS(expect_end(rest));
  return p;
}

}  // namespace quarlo::syntax
