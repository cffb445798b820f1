// Types, bounds, higher-ranked lifetimes, generic parameters and where
// clauses. Nested types are checked and stepped over; only the outermost node
// keeps its trees, so reading one costs one step per token however deeply it
// nests.
#include "syntax/types.h"

#include "host/maybe.h"
#include "syntax/depth.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/path.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;
namespace {

// One parameter of a function pointer: a type, optionally named, or a last
// `...` (and a trailing comma) that ends the list.
Result<Cursor> skip_bare_fn_param(const Cursor& at, void*) {
  Cursor c = skip_attributes(at);
  // `name:` or `_:` before the type.
  if (c.ident() && c.next().punct(':') && !c.next().op("::")) c = c.advance(2);
  if (auto dots = c.op("...")) {
    Cursor end = dots->rest.punct(',') ? dots->rest.next() : dots->rest;
    QUARLO_TRY_STATUS(expect_end(end));
    return end;
  }
  return skip_type(c);
}

// `(…)` of a function pointer.
Result<Cursor> skip_bare_fn_params(const Cursor& at) {
  auto group = at.group(Delimiter::Parenthesis);
  if (!group) return expected(at, "`(`");
  QUARLO_TRY_STATUS(read_separated(group->inside, {skip_bare_fn_param}));
  return group->after;
}

// `unsafe extern "C" fn(…) -> T`, after any `for<…>`.
Result<Cursor> skip_bare_fn(const Cursor& at) {
  Cursor c = at;
  if (auto kw = c.keyword("unsafe")) c = kw->rest;
  if (auto kw = c.keyword("extern")) {
    c = kw->rest;
    if (auto abi = c.literal()) c = abi->rest;
  }
  QUARLO_TRY(fn, expect_keyword(c, "fn"));
  QUARLO_TRY(params, skip_bare_fn_params(fn.rest));
  c = params;
  if (auto arrow = c.op("->")) return skip_type(arrow->rest, false);
  return c;
}

bool starts_bare_fn(const Cursor& c) {
  return c.keyword("fn") || c.keyword("unsafe") || c.keyword("extern");
}

// A path that may start a type: not a keyword other than the path keywords.
bool starts_plain_path(const Cursor& c) {
  if (c.op("::")) return true;
  auto id = c.ident();
  if (!id) return false;
  Text text = id->value->text();
  return !is_keyword(text) || is_path_keyword(text);
}

// One bound: a lifetime, `?Sized`, `for<'a> Fn(&'a T)`, `(Trait)`,
// `use<'a, T>`, `async Fn()`, `~const Trait`. Empty when there is none.
Result<Maybe<Cursor>> skip_bound(const Cursor& at) {
  QUARLO_NEST(at);
  if (auto lifetime = at.lifetime()) return Maybe<Cursor>(lifetime->rest);
  if (auto paren = at.group(Delimiter::Parenthesis)) {
    QUARLO_TRY(inner, skip_bound(paren->inside));
    if (!inner) return expected(paren->inside, "a trait bound");
    QUARLO_TRY_STATUS(expect_end(*inner));
    return Maybe<Cursor>(paren->after);
  }
  if (auto kw = at.keyword("use"); kw && kw->rest.punct('<')) {
    QUARLO_TRY(after, skip_generic_args(kw->rest));
    return Maybe<Cursor>(after);
  }
  Cursor c = at;
  if (auto tilde = c.punct('~')) {
    QUARLO_TRY(kw, expect_keyword(tilde->rest, "const"));
    c = kw.rest;
  }
  if (auto kw = c.keyword("const")) c = kw->rest;
  if (auto kw = c.keyword("async")) c = kw->rest;
  if (auto question = c.punct('?')) c = question->rest;
  if (c.keyword("for")) {
    QUARLO_TRY(after, skip_for_lifetimes(c));
    c = after;
  }
  if (c == at && !starts_plain_path(c) && !c.group(Delimiter::None)) return Maybe<Cursor>();
  QUARLO_TRY(path, skip_path(c, PathStyle::Type));
  return Maybe<Cursor>(path);
}

// The bounds of `impl`/`dyn`: at least one.
Result<Cursor> skip_some_bounds(const Cursor& at, bool allow_plus) {
  QUARLO_TRY(after, skip_bounds(at, allow_plus));
  if (after == at) return expected(at, "a trait bound");
  return after;
}

// One element of a tuple type; a `,` after it makes the type a tuple.
Result<Cursor> skip_tuple_element(const Cursor& at, void* tuple) {
  QUARLO_TRY(after, skip_type(at));
  if (after.punct(',')) *static_cast<bool*>(tuple) = true;
  return after;
}

// `(…)`: unit, a tuple, or a parenthesised type (`(dyn A + B)`).
Result<Cursor> skip_paren_type(const Entered& group, bool allow_plus, TypeKind& form) {
  bool tuple = group.inside.eof();
  QUARLO_TRY_STATUS(read_separated(group.inside, {skip_tuple_element, &tuple}));
  form = tuple ? TypeKind::Tuple : TypeKind::Paren;
  // `(Trait) + Send`: a parenthesised bound starting a trait object.
  if (!tuple && allow_plus) {
    if (auto plus = group.after.punct('+')) {
      form = TypeKind::TraitObject;
      return skip_bounds(plus->rest);
    }
  }
  return group.after;
}

// `[T]` or `[T; N]`; the length is any tokens up to the closing bracket.
Result<Cursor> skip_bracket_type(const Entered& group, TypeKind& form) {
  form = TypeKind::Slice;
  QUARLO_TRY(element, skip_type(group.inside));
  if (element.eof()) return group.after;
  form = TypeKind::Array;
  QUARLO_TRY(semi, expect_punct(element, ';'));
  if (semi.rest.eof()) return expected(semi.rest, "an array length");
  return group.after;
}

// Checks a type, steps over it and, when `kind` is given, says which form
// it has.
Result<Cursor> scan_type(const Cursor& at, bool allow_plus, TypeKind* kind) {
  QUARLO_NEST(at);
  TypeKind ignored;
  TypeKind& form = kind ? *kind : ignored;
  const TokenTree* t = at.peek();
  if (t == nullptr) return unexpected_end(at);
  if (t->is_group()) {
    auto group = at.any_group();
    switch (t->delimiter()) {
      case Delimiter::None: {
        // A `$t:ty` fragment: the group is the type.
        form = TypeKind::Group;
        QUARLO_TRY(inner, skip_type(group->inside));
        QUARLO_TRY_STATUS(expect_end(inner));
        return group->after;
      }
      case Delimiter::Parenthesis:
        return skip_paren_type(*group, allow_plus, form);
      case Delimiter::Bracket:
        return skip_bracket_type(*group, form);
      case Delimiter::Brace:
        return expected(at, "a type");
    }
  }
  if (auto amp = at.punct('&')) {
    form = TypeKind::Reference;
    Cursor c = amp->rest;
    if (auto lifetime = c.lifetime()) c = lifetime->rest;
    if (auto kw = c.keyword("mut")) c = kw->rest;
    return skip_type(c, false);
  }
  if (auto star = at.punct('*')) {
    form = TypeKind::Pointer;
    Cursor c = star->rest;
    auto qualifier = c.keyword("const");
    if (!qualifier) qualifier = c.keyword("mut");
    if (!qualifier) return expected(c, "`const` or `mut`");
    return skip_type(qualifier->rest, false);
  }
  if (auto bang = at.punct('!')) {
    form = TypeKind::Never;
    return bang->rest;
  }
  if (auto infer = at.keyword("_")) {
    form = TypeKind::Infer;
    return infer->rest;
  }
  if (auto kw = at.keyword("impl")) {
    form = TypeKind::ImplTrait;
    return skip_some_bounds(kw->rest, allow_plus);
  }
  if (auto kw = at.keyword("dyn")) {
    form = TypeKind::TraitObject;
    return skip_some_bounds(kw->rest, allow_plus);
  }
  form = TypeKind::BareFn;
  if (starts_bare_fn(at)) return skip_bare_fn(at);
  if (at.keyword("for")) {
    QUARLO_TRY(after, skip_for_lifetimes(at));
    if (starts_bare_fn(after)) return skip_bare_fn(after);
    form = TypeKind::TraitObject;
    return skip_some_bounds(at, allow_plus);
  }
  if (!starts_plain_path(at) && !at.punct('<')) return expected(at, "a type");
  form = TypeKind::Path;
  QUARLO_TRY(path, skip_path(at, PathStyle::Type));
  // `m!(…)`: a macro in type position.
  if (auto bang = path.punct('!'); bang && bang->rest.any_group()) {
    form = TypeKind::Macro;
    return bang->rest.next();
  }
  // `Trait + Send`: a trait object written without `dyn`.
  if (allow_plus) {
    if (auto plus = path.punct('+')) {
      form = TypeKind::TraitObject;
      return skip_bounds(plus->rest);
    }
  }
  return path;
}

}  // namespace

Result<Cursor> skip_type(const Cursor& at, bool allow_plus) {
  return scan_type(at, allow_plus, nullptr);
}

Result<Cursor> skip_bounds(const Cursor& at, bool allow_plus) {
  Cursor c = at;
  while (true) {
    QUARLO_TRY(bound, skip_bound(c));
    if (!bound) return c;  // empty, or after a trailing `+`
    c = *bound;
    if (!allow_plus) return c;
    auto plus = c.punct('+');
    if (!plus) return c;
    c = plus->rest;
  }
}

namespace {

Result<Cursor> skip_lifetime(const Cursor& at, void*) {
  auto lifetime = at.lifetime();
  if (!lifetime) return expected(at, "a lifetime");
  return lifetime->rest;
}

}  // namespace

Result<Cursor> skip_for_lifetimes(const Cursor& at) {
  QUARLO_TRY(kw, expect_keyword(at, "for"));
  QUARLO_TRY(open, expect_punct(kw.rest, '<'));
  QUARLO_TRY(close, read_separated(open.rest, {skip_lifetime, nullptr, at_closing_angle}));
  return close.next();
}

ParseResult<Type> parse_type(const Cursor& at) {
  Type type;
  QUARLO_TRY(rest, scan_type(at, true, &type.kind));
  type.tokens = at.tokens_until(rest);
  return Step<Type>{type, rest};
}

namespace {

// `:` that does not start `::`.
Maybe<TreeStep> single_colon(const Cursor& c) {
  if (c.op("::")) return nothing;
  return c.punct(':');
}

// The default of a const parameter: a literal, `-1`, a block or a path.
Result<Cursor> skip_const_value(const Cursor& at) {
  if (auto lit = read_literal(at)) return lit->rest;
  if (auto block = at.group(Delimiter::Brace)) return block->after;
  return skip_type(at);
}

// One parameter: `#[attr] 'a: 'b`, `T: Clone = u8`, `const N: usize = 3`.
Result<Cursor> skip_param(const Cursor& at, void*) {
  Cursor c = skip_attributes(at);
  if (auto lifetime = c.lifetime()) {
    c = lifetime->rest;
    if (auto colon = single_colon(c)) return skip_bounds(colon->rest);
    return c;
  }
  if (auto kw = c.keyword("const")) {
    QUARLO_TRY(name, expect_ident(kw->rest));
    QUARLO_TRY(colon, expect_punct(name.rest, ':'));
    QUARLO_TRY(type, skip_type(colon.rest));
    c = type;
    if (auto eq = c.punct('=')) return skip_const_value(eq->rest);
    return c;
  }
  QUARLO_TRY(name, expect_ident(c));
  c = name.rest;
  if (auto colon = single_colon(c)) {
    QUARLO_TRY(bounds, skip_bounds(colon->rest));
    c = bounds;
  }
  if (auto eq = c.punct('=')) return skip_type(eq->rest);
  return c;
}

// One predicate: `'a: 'b + 'c`, `T: Clone`, `for<'a> F: Fn(&'a T)`.
Result<Cursor> skip_predicate(const Cursor& at, void*) {
  Cursor c = at;
  if (auto lifetime = c.lifetime()) {
    QUARLO_TRY(colon, expect_punct(lifetime->rest, ':'));
    return skip_bounds(colon.rest);
  }
  if (c.keyword("for")) {
    QUARLO_TRY(after, skip_for_lifetimes(c));
    c = after;
  }
  QUARLO_TRY(type, skip_type(c));
  auto colon = single_colon(type);
  if (!colon) return expected(type, "`:`");
  return skip_bounds(colon->rest);
}

// The body (a `$b:block` fragment too), a `;`, or the end.
bool ends_where_clause(const Cursor& c) { return c.eof() || c.block() || c.punct(';'); }

}  // namespace

ParseResult<TokenStream> parse_generic_params(const Cursor& at) {
  auto open = at.punct('<');
  if (!open) return Step<TokenStream>{TokenStream(), at};
  QUARLO_TRY(close, read_separated(open->rest, {skip_param, nullptr, at_closing_angle}));
  Cursor rest = close.next();
  return Step<TokenStream>{at.tokens_until(rest), rest};
}

ParseResult<TokenStream> parse_where_clause(const Cursor& at) {
  auto kw = at.keyword("where");
  if (!kw) return Step<TokenStream>{TokenStream(), at};
  QUARLO_TRY(end, read_separated(kw->rest, {skip_predicate, nullptr, ends_where_clause}));
  return Step<TokenStream>{at.tokens_until(end), end};
}

}  // namespace quarlo::syntax
