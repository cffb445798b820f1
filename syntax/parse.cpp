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

Error expected(const Cursor& at, Text what) {
  if (at.eof()) return unexpected_end(at);
  return Error::at(at.span(), host::TextBuilder("expected ").add(what).view());
}

Status expect_end(const Cursor& at) {
  if (at.eof()) return success();
  return Error::at(at.span(), "unexpected token");
}

Result<Step<const TokenTree*>> expect_punct(const Cursor& at, char ch) {
  if (auto p = at.punct(ch)) return Step<const TokenTree*>{p->first, p->second};
  const char what[] = {'`', ch, '`', '\0'};
  return expected(at, what);
}

Result<Step<const TokenTree*>> expect_keyword(const Cursor& at, Text word) {
  if (auto k = at.keyword(word)) return Step<const TokenTree*>{k->first, k->second};
  return expected(at, host::TextBuilder("`").add(word).add('`').view());
}

Cursor skip_outer_attributes(Cursor at) {
  while (at.punct('#') && at.next().group(Delimiter::Bracket)) at = at.advance(2);
  return at;
}

Result<Step<const TokenTree*>> expect_ident(const Cursor& at) {
  if (auto id = at.ident(); id && !is_keyword(id->first->text()))
    return Step<const TokenTree*>{id->first, id->second};
  return expected(at, "an identifier");
}

}  // namespace quarlo::syntax
