// Paths in expression, type and attribute position. Generic arguments are
// checked and stepped over; the path node keeps the trees it covers.
#include "syntax/path.h"

#include "host/maybe.h"
#include "syntax/depth.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/types.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;
namespace {

// `::` followed by something other than `<`: the path goes on.
bool at_path_sep(const Cursor& c) { return c.op("::").has_value(); }

Maybe<TreeStep> segment_ident(const Cursor& c, PathStyle style) {
  auto id = c.ident();
  if (!id) return nothing;
  Text text = id->value->text();
  if (style == PathStyle::Meta || !is_keyword(text) || is_path_keyword(text)) return id;
  return nothing;
}

Result<Cursor> skip_fn_sugar_input(const Cursor& at, void*) { return skip_type(at); }

// `(A, B) -> C` after a segment in type position; the cursor is on the group.
Result<Cursor> skip_fn_sugar(const Cursor& at) {
  auto group = at.group(Delimiter::Parenthesis);
  QUARLO_TRY_STATUS(read_separated(group->inside, {skip_fn_sugar_input}));
  Cursor c = group->after;
  if (auto arrow = c.op("->")) return skip_type(arrow->rest, false);
  return c;
}

// `<T>::` or `<T as Trait>::`; the cursor is on `<`.
Result<Cursor> skip_qself(const Cursor& at) {
  QUARLO_TRY(self_type, skip_type(at.next()));
  Cursor c = self_type;
  if (auto as = c.keyword("as")) {
    QUARLO_TRY(trait, skip_path(as->rest, PathStyle::Type));
    c = trait;
  }
  QUARLO_TRY(close, expect_punct(c, '>'));
  auto sep = close.rest.op("::");
  if (!sep) return expected(close.rest, "`::`");
  return sep->rest;
}

// Checks a path and steps over it; fills `out` (whose tokens stay empty).
// Generic arguments nest through `scan_type`, which opens the nesting level,
// so that one level of `A<B<…>>` costs one level of the limit.
Result<Cursor> scan_path(const Cursor& at, PathStyle style, Path* out) {
  // A `$path:path` fragment: the none-delimited group is the path.
  if (auto none = at.group(Delimiter::None)) {
    QUARLO_NEST(at);
    QUARLO_TRY(inner, scan_path(none->inside, style, out));
    QUARLO_TRY_STATUS(expect_end(inner));
    return none->after;
  }
  Cursor c = at;
  if (auto sep = c.op("::")) {
    if (out) out->leading_colon = true;
    c = sep->rest;
  } else if (style != PathStyle::Meta && c.punct('<')) {
    QUARLO_TRY(after, skip_qself(c));
    if (out) out->qualified = true;
    c = after;
  }
  while (true) {
    auto id = segment_ident(c, style);
    if (!id) return expected(c, "an identifier");
    c = id->rest;
    PathSegment segment{*id->value, false};
    if (style == PathStyle::Type && c.punct('<')) {
      QUARLO_TRY(after, skip_generic_args(c));
      c = after;
      segment.has_arguments = true;
    } else if (style == PathStyle::Type && c.group(Delimiter::Parenthesis)) {
      QUARLO_TRY(after, skip_fn_sugar(c));
      c = after;
      segment.has_arguments = true;
    } else if (style != PathStyle::Meta && c.op("::") && c.advance(2).punct('<')) {
      QUARLO_TRY(after, skip_generic_args(c.advance(2)));
      c = after;
      segment.has_arguments = true;
    }
    if (out) out->segments.push_back(segment);
    if (!at_path_sep(c) || !segment_ident(c.advance(2), style)) return c;
    c = c.advance(2);
  }
}

}  // namespace

bool Path::is_single_ident() const {
  return !leading_colon && !qualified && segments.size() == 1 && !segments[0].has_arguments;
}

const TokenTree* Path::single_ident() const {
  return is_single_ident() ? &segments[0].ident : nullptr;
}

Span Path::span() const { return tokens.is_empty() ? Span::call_site() : tokens.front().span(); }

ParseResult<Path> parse_path(const Cursor& at, PathStyle style) {
  Path path;
  QUARLO_TRY(rest, scan_path(at, style, &path));
  path.tokens = at.tokens_until(rest);
  return Step<Path>{path, rest};
}

Result<Path> parse_path_all(const TokenStream& stream, PathStyle style) {
  QUARLO_TRY(step, parse_path(Cursor(stream), style));
  QUARLO_TRY_STATUS(expect_end(step.rest));
  return step.value;
}

Result<Cursor> skip_path(const Cursor& at, PathStyle style) {
  return scan_path(at, style, nullptr);
}

namespace {

// One generic argument: a lifetime, a const argument (a literal or a block),
// a type, or an associated item's `Item = T`, `N = 3` or `Item: Bound`.
Result<Cursor> skip_generic_arg(const Cursor& at, void*) {
  if (auto lifetime = at.lifetime()) return lifetime->rest;
  if (auto lit = read_literal(at)) return lit->rest;
  if (auto block = at.group(Delimiter::Brace)) return block->after;
  QUARLO_TRY(type, skip_type(at));
  Cursor c = type;
  if (auto eq = c.punct('='); eq && eq->value->spacing() == Spacing::Alone) {
    c = eq->rest;
    if (auto value = read_literal(c)) return value->rest;
    if (auto value_block = c.group(Delimiter::Brace)) return value_block->after;
    return skip_type(c);
  }
  if (c.punct(':') && !c.op("::")) return skip_bounds(c.next());
  return c;
}

}  // namespace

Result<Cursor> skip_generic_args(const Cursor& at) {
  QUARLO_TRY(open, expect_punct(at, '<'));
  QUARLO_TRY(close, read_separated(open.rest, {skip_generic_arg, nullptr, at_closing_angle}));
  return close.next();
}

}  // namespace quarlo::syntax
