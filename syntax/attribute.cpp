// Reading outer and inner attributes, and printing them in either style.
#include "syntax/attribute.h"

namespace quarlo::syntax {
namespace {

// Zero or more attributes of one style.
ParseResult<List<Attribute>> parse_attributes(const Cursor& at, AttrStyle style) {
  List<Attribute> attrs;
  Cursor c = at;
  while (attribute_end(c, style == AttrStyle::Outer, style == AttrStyle::Inner)) {
    QUARLO_TRY(attr, parse_attribute(c));
    attrs.push_back(attr.value);
    c = attr.rest;
  }
  return Step<List<Attribute>>{attrs, c};
}

}  // namespace

TokenStream Attribute::tokens() const {
  TokenStream out;
  to_tokens(out);
  return out;
}

void Attribute::to_tokens(TokenStream& out) const {
  out.push(pound);
  if (bang) out.push(*bang);
  out.push(bracket);
}

void Attribute::to_outer_tokens(TokenStream& out) const {
  // The `#` of `#!` is glued to the `!`; on its own it stands alone.
  TokenTree hash = pound;
  hash.set_spacing(Spacing::Alone);
  out.push(hash);
  out.push(bracket);
}

ParseResult<Attribute> parse_attribute(const Cursor& at) {
  QUARLO_TRY(pound, expect_punct(at, '#'));
  Attribute attr;
  attr.pound = *pound.value;
  Cursor c = pound.rest;
  if (auto bang = c.punct('!')) {
    attr.style = AttrStyle::Inner;
    attr.bang = *bang->value;
    c = bang->rest;
  }
  auto bracket = c.group(Delimiter::Bracket);
  if (!bracket) return expected(c, "`[`");
  attr.bracket = *bracket->group;

  // The content is a path followed by anything; it is also a meta item when
  // what follows is nothing, one delimited group, or `=` and an expression.
  // `#[$m]` with a `$m:meta` fragment holds a none-delimited group around it.
  Cursor content = bracket->inside;
  if (auto none = content.group(Delimiter::None); none && none->after.eof()) content = none->inside;
  QUARLO_TRY(path, parse_path(content, PathStyle::Meta));
  attr.path = path.value;
  attr.args = path.rest.tokens_until(path.rest.advance(path.rest.remaining()));
  if (auto meta = parse_meta(content); meta && meta->rest.eof()) attr.meta = meta->value;
  return Step<Attribute>{attr, bracket->after};
}

ParseResult<List<Attribute>> parse_outer_attributes(const Cursor& at) {
  return parse_attributes(at, AttrStyle::Outer);
}

ParseResult<List<Attribute>> parse_inner_attributes(const Cursor& at) {
  return parse_attributes(at, AttrStyle::Inner);
}

}  // namespace quarlo::syntax
