// Reading patterns into nodes and printing them back tree for tree.
#include "syntax/pattern.h"

#include <utility>

#include "syntax/depth.h"
#include "syntax/literal.h"

namespace quarlo::syntax {
namespace {

ParseResult<Pattern> single(const Cursor& at);

Pattern make(PatternKind kind) {
  Pattern p;
  p.kind = kind;
  return p;
}

std::unique_ptr<Pattern> boxed(Pattern p) { return std::make_unique<Pattern>(std::move(p)); }

struct RangeOp {
  Cursor after;
  bool needs_end;  // `..=` and the old `...`
};

std::optional<RangeOp> range_op(const Cursor& at) {
  if (auto r = at.op("..=")) return RangeOp{r->second, true};
  if (auto r = at.op("...")) return RangeOp{r->second, true};
  if (auto r = at.op("..")) return RangeOp{r->second, false};
  return std::nullopt;
}

bool is_path_keyword(const TokenTree& t) {
  return t.is_ident("self") || t.is_ident("Self") || t.is_ident("super") || t.is_ident("crate");
}

bool starts_path(const Cursor& at) {
  const TokenTree* t = at.peek();
  if (!t) return false;
  if (t->is_ident()) return !is_keyword(t->text()) || is_path_keyword(*t);
  return t->is_punct('<') || at.op("::").has_value();
}

bool starts_range_end(const Cursor& at) { return read_literal(at) || starts_path(at); }

// A range end: a literal (negative ones too) or a path.
Result<Cursor> range_end(const Cursor& at) {
  if (auto lit = read_literal(at)) return lit->rest;
  if (starts_path(at)) return skip_path(at, PathStyle::Expr);
  return expected(at, "a range end");
}

// The rest of a range pattern whose start (possibly empty) runs from
// `start` to the operator at `op`.
ParseResult<Pattern> range_from(const Cursor& start, const RangeOp& op) {
  Cursor end = op.after;
  if (op.needs_end || starts_range_end(op.after)) {
    QUARLO_TRY(after, range_end(op.after));
    end = after;
  }
  Pattern p = make(PatternKind::Range);
  p.tokens = start.tokens_until(end);
  return Step<Pattern>{std::move(p), end};
}

// Patterns separated by `,`, a trailing one allowed, up to the end.
Result<PatternList> comma_patterns(Cursor c) {
  PatternList list;
  while (!c.eof()) {
    QUARLO_TRY(item, parse_pattern(c));
    list.items.push_back(std::move(item.value));
    c = item.rest;
    if (c.eof()) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    list.separators.push_back(*comma.value);
    c = comma.rest;
  }
  return list;
}

// `(p)` is a parenthesised pattern; `()`, `(p,)`, `(p, q)` and `(..)` are
// tuples.
ParseResult<Pattern> paren_or_tuple(const Entered& g) {
  QUARLO_TRY(list, comma_patterns(g.inside));
  Delim delim{Delimiter::Parenthesis, g.group->span()};
  if (list.items.size() == 1 && list.separators.empty() &&
      list.items[0].kind != PatternKind::Rest) {
    Pattern p = make(PatternKind::Paren);
    p.delim = delim;
    p.sub = boxed(std::move(list.items[0]));
    return Step<Pattern>{std::move(p), g.after};
  }
  Pattern p = make(PatternKind::Tuple);
  p.delim = delim;
  p.list = std::move(list);
  return Step<Pattern>{std::move(p), g.after};
}

// `ref`? `mut`? name, then `@ p` when `with_subpattern`.
ParseResult<Pattern> binding(const Cursor& at, bool with_subpattern) {
  Pattern p = make(PatternKind::Ident);
  Cursor c = at;
  if (auto r = c.keyword("ref")) {
    p.by_ref = *r->first;
    c = r->second;
  }
  if (auto m = c.keyword("mut")) {
    p.mutability = *m->first;
    c = m->second;
  }
  const TokenTree* name = c.peek();
  if (!name || !name->is_ident() || (is_keyword(name->text()) && !name->is_ident("self")))
    return expected(c, "an identifier");
  p.name = *name;
  c = c.next();
  if (with_subpattern) {
    if (auto at_sign = c.punct('@')) {
      QUARLO_TRY(sub, single(at_sign->second));
      p.at = *at_sign->first;
      p.sub = boxed(std::move(sub.value));
      c = sub.rest;
    }
  }
  return Step<Pattern>{std::move(p), c};
}

// A field's pattern written in shorthand: `box`? `ref`? `mut`? name.
ParseResult<Pattern> shorthand_field(const Cursor& at) {
  if (auto b = at.keyword("box")) {
    QUARLO_TRY(inner, binding(b->second, false));
    Pattern p = make(PatternKind::Box);
    p.lead = *b->first;
    p.sub = boxed(std::move(inner.value));
    return Step<Pattern>{std::move(p), inner.rest};
  }
  return binding(at, false);
}

// The fields of a struct pattern, inside its braces.
Status struct_fields(Cursor c, Pattern& p) {
  while (!c.eof()) {
    QUARLO_TRY(attrs, parse_outer_attributes(c));
    c = attrs.rest;
    if (c.op("..") && !range_op(c)->needs_end) {
      TokenStream rest;
      for (const Attribute& a : attrs.value) a.to_tokens(rest);
      Cursor after = c.advance(2);
      rest.extend(c.tokens_until(after));
      p.rest = std::move(rest);
      return expect_end(after);
    }
    FieldPattern field;
    field.attributes = std::move(attrs.value);
    const TokenTree* member = c.peek();
    Cursor after_member = c.next();
    if (member && (member->is_ident() || member->is_literal()) && after_member.punct(':') &&
        !after_member.op("::")) {
      QUARLO_TRY(pattern, parse_pattern(after_member.next()));
      field.member = *member;
      field.colon = *after_member.peek();
      field.pattern = boxed(std::move(pattern.value));
      c = pattern.rest;
    } else {
      QUARLO_TRY(pattern, shorthand_field(c));
      field.pattern = boxed(std::move(pattern.value));
      c = pattern.rest;
    }
    p.fields.push_back(std::move(field));
    if (c.eof()) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    p.field_commas.push_back(*comma.value);
    c = comma.rest;
  }
  return success();
}

// A pattern that starts with a path: a binding, a path, a tuple struct, a
// struct, a macro invocation or a range.
ParseResult<Pattern> path_pattern(const Cursor& at) {
  QUARLO_TRY(path, parse_path(at, PathStyle::Expr));
  Cursor c = path.rest;
  if (auto bang = c.punct('!')) {
    if (auto g = bang->second.any_group()) {
      Pattern p = make(PatternKind::Macro);
      p.tokens = at.tokens_until(g->after);
      return Step<Pattern>{std::move(p), g->after};
    }
  }
  if (auto g = c.group(Delimiter::Parenthesis)) {
    QUARLO_TRY(list, comma_patterns(g->inside));
    Pattern p = make(PatternKind::TupleStruct);
    p.path = std::move(path.value);
    p.delim = Delim{Delimiter::Parenthesis, g->group->span()};
    p.list = std::move(list);
    return Step<Pattern>{std::move(p), g->after};
  }
  if (auto g = c.group(Delimiter::Brace)) {
    Pattern p = make(PatternKind::Struct);
    p.path = std::move(path.value);
    p.delim = Delim{Delimiter::Brace, g->group->span()};
    if (auto s = struct_fields(g->inside, p); !s) return std::move(s).error();
    return Step<Pattern>{std::move(p), g->after};
  }
  if (auto op = range_op(c)) return range_from(at, *op);
  const TokenTree* ident = path.value.single_ident();
  if (ident && path.value.tokens.size() == 1 && !is_keyword(ident->text()))
    return binding(at, true);
  Pattern p = make(PatternKind::Path);
  p.tokens = std::move(path.value.tokens);
  return Step<Pattern>{std::move(p), c};
}

ParseResult<Pattern> single(const Cursor& at) {
  NestingGuard guard;
  if (!guard.ok()) return NestingGuard::error(at);
  const TokenTree* t = at.peek();
  if (!t) return expected(at, "a pattern");

  if (auto op = range_op(at)) {
    // `..=b`, `..b`, or the rest pattern `..`.
    if (op->needs_end || read_literal(op->after)) return range_from(at, *op);
    Pattern p = make(PatternKind::Rest);
    p.tokens = at.tokens_until(op->after);
    return Step<Pattern>{std::move(p), op->after};
  }
  if (auto lit = read_literal(at)) {
    if (auto op = range_op(lit->rest)) return range_from(at, *op);
    Pattern p = make(PatternKind::Literal);
    p.tokens = at.tokens_until(lit->rest);
    return Step<Pattern>{std::move(p), lit->rest};
  }
  if (auto g = at.any_group()) {
    switch (t->delimiter()) {
      case Delimiter::Parenthesis:
        return paren_or_tuple(*g);
      case Delimiter::Bracket: {
        QUARLO_TRY(list, comma_patterns(g->inside));
        Pattern p = make(PatternKind::Slice);
        p.delim = Delim{Delimiter::Bracket, t->span()};
        p.list = std::move(list);
        return Step<Pattern>{std::move(p), g->after};
      }
      case Delimiter::None: {  // a `$p:pat` fragment
        QUARLO_TRY(inner, parse_pattern(g->inside));
        if (auto s = expect_end(inner.rest); !s) return std::move(s).error();
        Pattern p = make(PatternKind::Group);
        p.delim = Delim{Delimiter::None, t->span()};
        p.sub = boxed(std::move(inner.value));
        return Step<Pattern>{std::move(p), g->after};
      }
      case Delimiter::Brace:
        return expected(at, "a pattern");
    }
  }
  if (auto amp = at.punct('&')) {
    Pattern p = make(PatternKind::Reference);
    p.lead = *amp->first;
    Cursor c = amp->second;
    if (auto m = c.keyword("mut")) {
      p.mutability = *m->first;
      c = m->second;
    }
    QUARLO_TRY(inner, single(c));
    p.sub = boxed(std::move(inner.value));
    return Step<Pattern>{std::move(p), inner.rest};
  }
  if (t->is_ident("_")) {
    Pattern p = make(PatternKind::Wild);
    p.tokens.push(*t);
    return Step<Pattern>{std::move(p), at.next()};
  }
  if (t->is_ident("ref") || t->is_ident("mut")) return binding(at, true);
  if (auto b = at.keyword("box")) {
    QUARLO_TRY(inner, single(b->second));
    Pattern p = make(PatternKind::Box);
    p.lead = *t;
    p.sub = boxed(std::move(inner.value));
    return Step<Pattern>{std::move(p), inner.rest};
  }
  if (auto k = at.keyword("const")) {
    if (auto block = k->second.group(Delimiter::Brace)) {
      Pattern p = make(PatternKind::ConstBlock);
      p.tokens = at.tokens_until(block->after);
      return Step<Pattern>{std::move(p), block->after};
    }
  }
  if (starts_path(at)) return path_pattern(at);
  return expected(at, "a pattern");
}

void group_to_tokens(const Delim& delim, TokenStream inner, TokenStream& out) {
  out.push(TokenTree::group(delim.delimiter, std::move(inner), delim.span));
}

void push(const std::optional<TokenTree>& t, TokenStream& out) {
  if (t) out.push(*t);
}

}  // namespace

void PatternList::to_tokens(TokenStream& out) const {
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].to_tokens(out);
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
      group_to_tokens(delim, std::move(inner), out);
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
      group_to_tokens(delim, std::move(inner), out);
      return;
    }
    default:
      out.extend(tokens);
      return;
  }
}

ParseResult<Pattern> parse_single_pattern(const Cursor& at) { return single(at); }

ParseResult<Pattern> parse_pattern(const Cursor& at) {
  Cursor c = at;
  std::optional<TokenTree> lead;
  if (c.punct('|') && !c.op("||")) {
    lead = *c.peek();
    c = c.next();
  }
  QUARLO_TRY(first, single(c));
  c = first.rest;
  bool more = c.punct('|') && !c.op("||");
  if (!lead && !more) return first;
  Pattern p = make(PatternKind::Or);
  p.lead = std::move(lead);
  p.list.items.push_back(std::move(first.value));
  while (c.punct('|') && !c.op("||")) {
    p.list.separators.push_back(*c.peek());
    QUARLO_TRY(next, single(c.next()));
    p.list.items.push_back(std::move(next.value));
    c = next.rest;
  }
  return Step<Pattern>{std::move(p), c};
}

Result<Pattern> parse_single_pattern_all(const TokenStream& stream) {
  Cursor c(stream);
  QUARLO_TRY(p, single(c));
  if (auto s = expect_end(p.rest); !s) return std::move(s).error();
  return std::move(p.value);
}

}  // namespace quarlo::syntax
