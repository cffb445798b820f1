// Reading meta items and comma-separated lists of them.
#include "syntax/meta.h"

#include "syntax/depth.h"

namespace quarlo::syntax {

ParseResult<Meta> parse_meta(const Cursor& at) {
  // A `$m:meta` fragment (inside others, once per macro that passed it on): a
  // none-delimited group around one whole item, which is that item, read from
  // the user's tokens inside so that errors point at them. A group followed by
  // more of the item is a `$p:path` fragment, left to the path.
  if (auto none = at.group(Delimiter::None);
      none && (none->after.eof() || none->after.punct(','))) {
    QUARLO_NEST(at);
    QUARLO_TRY(inner, parse_meta(none->inside));
    QUARLO_TRY_STATUS(expect_end(inner.rest));
    return Step<Meta>{inner.value, none->after};
  }
  QUARLO_TRY(path, parse_path(at, PathStyle::Meta));
  Meta meta;
  meta.path = path.value;
  Cursor c = path.rest;
  if (auto g = c.any_group(); g && g->group->delimiter() != Delimiter::None) {
    meta.kind = MetaKind::List;
    meta.list = *g->group;
    c = g->after;
  } else if (c.punct('=') && !c.op("==") && !c.op("=>")) {
    meta.kind = MetaKind::NameValue;
    meta.eq = *c.peek();
    QUARLO_TRY(value, parse_expr(c.next()));
    meta.value = value.value;
    c = value.rest;
  }
  meta.tokens = at.tokens_until(c);
  return Step<Meta>{meta, c};
}

namespace {

Result<Cursor> read_meta_item(const Cursor& at, void* items) {
  QUARLO_TRY(item, parse_meta(at));
  static_cast<List<Meta>*>(items)->push_back(item.value);
  return item.rest;
}

}  // namespace

Result<List<Meta>> parse_meta_list(const Cursor& at) {
  List<Meta> items;
  QUARLO_TRY_STATUS(read_separated(at, {read_meta_item, &items}));
  return items;
}

Result<List<Meta>> parse_meta_list(const TokenStream& stream) {
  return parse_meta_list(Cursor(stream));
}

}  // namespace quarlo::syntax
