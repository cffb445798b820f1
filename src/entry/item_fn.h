// The annotated function as the entry-point macros hold it: attributes,
// visibility and signature parsed, the body only cut into statements.
#pragma once

#include <cstddef>

#include "host/tokens.h"
#include "syntax/attribute.h"
#include "syntax/result.h"
#include "syntax/signature.h"
#include "syntax/visibility.h"

namespace quarlo::entry {

using host::List;
using host::Span;
using host::TokenStream;
using host::TokenTree;
using syntax::Result;

// The body's braces and statements, printing as one brace group. Borrows the
// body group of the `ItemFn` it came from.
struct Body {
  Span brace;
  // The body group as received, and the number of its trees before the
  // statements (the inner attributes).
  const TokenTree* group;
  size_t start;

  // The group itself when printing it changes nothing (no inner attributes,
  // no top-level `;` to write back), so that an untouched host group goes
  // back as the very group received; else a new group with the statements.
  void to_tokens(TokenStream& out) const;
};

struct ItemFn {
  List<syntax::Attribute> outer_attributes;
  syntax::Visibility visibility;
  syntax::Signature signature;
  Span brace;  // the body group's span
  List<syntax::Attribute> inner_attributes;
  // The body group as received; its trees from `statements_start` on (after
  // the inner attributes) are the statements, cut only when asked for.
  TokenTree body_group;
  size_t statements_start = 0;

  // One function with a brace body making up all of `item`.
  static Result<ItemFn> parse(const TokenStream& item);

  // Outer attributes, then inner ones, each in source order.
  List<const syntax::Attribute*> attrs() const;
  Body body() const { return Body{brace, &body_group, statements_start}; }
  // The body after its inner attributes, cut after every top-level `;`.
  List<TokenStream> statements() const;
  // The trees of the last statement as read (its `;` the one received), or
  // none when the body has no statements.
  host::TreeRange last_statement() const;

  // Attributes (inner ones printed as outer), `header`, visibility,
  // signature, then a brace group with the body's span holding `body_tokens`
  // and `tail_tokens`. The old statements are not printed.
  TokenStream into_tokens(TokenStream header, TokenStream body_tokens,
                          TokenStream tail_tokens) const;
};

// Cuts a body stream after every top-level `;`; each `;` is written back
// alone with its span.
List<TokenStream> cut_statements(const syntax::Cursor& body);

}  // namespace quarlo::entry
