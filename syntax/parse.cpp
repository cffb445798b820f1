// Parse errors that name what was expected.
#include "syntax/parse.h"

#include "host/text.h"
#include "host/text_builder.h"
#include "syntax/keywords.h"

namespace quarlo::syntax {

using host::Text;

Error unexpected_end(const Cursor& at) {
  return Error::at(at.end_span(), "unexpected end of input");
}

Error error_at(const Cursor& at, Text message) {
  // A none-delimited group is blamed through the tokens inside it: the error runs from the first
  // held tree to the last, so a fragment holding `a + b` is marked from `a` to `b`.
  const TokenTree* t = at.peek();
  if (t == nullptr || !t->is_group(Delimiter::None)) return Error::at(at.span(), message);
  Cursor held = at.fragment_contents();
  // An empty fragment has no inner token to point at, so the group's own span has to do.
  if (held.eof()) return Error::at(t->span(), message);
  return Error(held.span(), held.peek(held.remaining() - 1)->span(), message);
}

Error expected(const Cursor& at, Text what) {
  if (at.eof()) return unexpected_end(at);
  return error_at(at, host::TextBuilder("expected ").add(what).view());
}

Status expect_end(const Cursor& at) {
  if (at.eof()) return success();
  return error_at(at, "unexpected token");
}

Result<TreeStep> expect_punct(const Cursor& at, char ch) {
  if (auto p = at.punct(ch)) return *p;
  const char what[] = {'`', ch, '`', '\0'};
  return expected(at, what);
}

Result<TreeStep> expect_keyword(const Cursor& at, Text word) {
  if (auto k = at.keyword(word)) return *k;
  return expected(at, host::TextBuilder("`").add(word).add('`').view());
}

bool at_closing_angle(const Cursor& at) { return at.punct('>').has_value(); }

Result<Cursor> read_separated(Cursor at, const SeparatedList& list) {
  auto ends = [&list](const Cursor& c) { return list.ends ? list.ends(c) : c.eof(); };
  Cursor c = at;
  // Testing for the end both here and after the item is what makes a trailing comma optional. In
  // `a, b,` the loop condition stops after the last comma; in `a, b` the inner test stops before
  // one is demanded. An empty list never calls `item`, while a lone `,` is handed to it.
  while (!ends(c)) {
    QUARLO_TRY(after, list.item(c, list.context));
    c = after;
    if (ends(c)) break;
    QUARLO_TRY(comma, expect_punct(c, ','));
    if (list.commas) list.commas->push_back(*comma.value);
    c = comma.rest;
  }
  // The cursor stays on the terminator, not past it, so a caller that stops at `>` must step over
  // that itself.
  return c;
}

Maybe<Cursor> attribute_end(const Cursor& at, bool outer, bool inner) {
  auto pound = at.punct('#');
  if (!pound) return nothing;
  Cursor c = pound->rest;
  auto bang = c.punct('!');
  // The `!` decides which flag counts: `#![x]` needs `inner`, `#[x]` needs `outer`.
  if (bang ? !inner : !outer) return nothing;
  if (bang) c = bang->rest;
  auto bracket = c.group(Delimiter::Bracket);
  if (!bracket) return nothing;
  return bracket->after;
}

Cursor skip_attributes(Cursor at, bool inner_too) {
  while (auto end = attribute_end(at, true, inner_too)) at = *end;
  return at;
}

Result<TreeStep> expect_ident(const Cursor& at) {
  if (auto id = at.ident(); id && !is_keyword(id->value->text())) return *id;
  return expected(at, "an identifier");
}

}  // namespace quarlo::syntax
