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

Maybe<Step<const TokenTree*>> segment_ident(const Cursor& c, PathStyle style) {
  auto id = c.ident();
  if (!id) return nothing;
  Text text = id->first->text();
  if (style == PathStyle::Meta || !is_keyword(text) || is_path_keyword(text))
    return Step<const TokenTree*>{id->first, id->second};
  return nothing;
}

// `(A, B) -> C` after a segment in type position; the cursor is on the group.
Result<Cursor> skip_fn_sugar(const Cursor& at) {
  auto group = at.group(Delimiter::Parenthesis);
  Cursor inside = group->inside;
  while (!inside.eof()) {
    QUARLO_TRY(after, skip_type(inside));
    inside = after;
    if (inside.eof()) break;
    QUARLO_TRY(comma, expect_punct(inside, ','));
    inside = comma.rest;
  }
  Cursor c = group->after;
  if (auto arrow = c.op("->")) return skip_type(arrow->second, false);
  return c;
}

// `<T>::` or `<T as Trait>::`; the cursor is on `<`.
Result<Cursor> skip_qself(const Cursor& at) {
  QUARLO_TRY(self_type, skip_type(at.next()));
  Cursor c = self_type;
  if (auto as = c.keyword("as")) {
    QUARLO_TRY(trait, skip_path(as->second, PathStyle::Type));
    c = trait;
  }
  QUARLO_TRY(close, expect_punct(c, '>'));
  auto sep = close.rest.op("::");
  if (!sep) return expected(close.rest, "`::`");
  return sep->second;
}

// Checks a path and steps over it; fills `out` (whose tokens stay empty).
// Generic arguments nest through `scan_type`, which opens the nesting level,
// so that one level of `A<B<…>>` costs one level of the limit.
Result<Cursor> scan_path(const Cursor& at, PathStyle style, Path* out) {
  // A `$path:path` fragment: the none-delimited group is the path.
  if (auto none = at.group(Delimiter::None)) {
    NestingGuard guard;
    if (!guard.ok()) return guard.error(at);
    QUARLO_TRY(inner, scan_path(none->inside, style, out));
    QUARLO_TRY(end, expect_end(inner));
    (void)end;
    return none->after;
  }
  Cursor c = at;
  if (auto sep = c.op("::")) {
    if (out) out->leading_colon = true;
    c = sep->second;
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
  QUARLO_TRY(end, expect_end(step.rest));
  (void)end;
  return step.value;
}

Result<Cursor> skip_path(const Cursor& at, PathStyle style) {
  return scan_path(at, style, nullptr);
}

Result<Cursor> skip_generic_args(const Cursor& at) {
  QUARLO_TRY(open, expect_punct(at, '<'));
  Cursor c = open.rest;
  while (!c.punct('>')) {
    if (auto lifetime = c.lifetime()) {
      c = lifetime->second;
    } else if (auto lit = read_literal(c)) {
      c = lit->rest;  // a const argument
    } else if (auto block = c.group(Delimiter::Brace)) {
      c = block->after;  // a const block
    } else {
      QUARLO_TRY(type, skip_type(c));
      c = type;
      // `Item = T`, `N = 3` and `Item: Bound` after an associated item name.
      if (auto eq = c.punct('='); eq && eq->first->spacing() == Spacing::Alone) {
        c = eq->second;
        if (auto value = read_literal(c)) {
          c = value->rest;
        } else if (auto value_block = c.group(Delimiter::Brace)) {
          c = value_block->after;
        } else {
          QUARLO_TRY(value_type, skip_type(c));
          c = value_type;
        }
      } else if (c.punct(':') && !c.op("::")) {
        QUARLO_TRY(bounds, skip_bounds(c.next()));
        c = bounds;
      }
    }
    if (c.punct('>')) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    c = comma.rest;
  }
  return c.next();
}

}  // namespace quarlo::syntax
