// Attributes: outer `#[…]` and inner `#![…]`, their content read as a meta
// item where it is one, and printed back with their own trees and spans.
#pragma once

#include "host/maybe.h"
#include "syntax/meta.h"
#include "syntax/parse.h"
#include "syntax/path.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;

struct Attribute {
  AttrStyle style = AttrStyle::Outer;
  TokenTree pound;
  Maybe<TokenTree> bang;  // inner attributes only
  TokenTree bracket;      // the bracket group, as read

  // The content: its path, the trees after the path, and the content as a
  // meta item when it is one (`#[cfg_attr(a, b)]` is; `#[x y]` is not, but
  // still an attribute).
  Path path;
  TokenStream args;
  Maybe<Meta> meta;

  // The content is a path and nothing else.
  bool is_bare_path() const { return meta && meta->kind == MetaKind::Path; }
  Span span() const { return pound.span(); }
  // The trees from the `#` to the bracket group.
  TokenStream tokens() const;

  // As read: `#`, the `!` of an inner attribute, the bracket group.
  void to_tokens(TokenStream& out) const;
  // As an outer attribute: `#` (alone) and the bracket group, without a `!`.
  void to_outer_tokens(TokenStream& out) const;
};

// One attribute of either style at `at`.
ParseResult<Attribute> parse_attribute(const Cursor& at);

// Zero or more `#[…]`; stops at the first tree that does not start one.
ParseResult<List<Attribute>> parse_outer_attributes(const Cursor& at);

// Zero or more `#![…]`; stops at the first tree that does not start one.
ParseResult<List<Attribute>> parse_inner_attributes(const Cursor& at);

}  // namespace quarlo::syntax
