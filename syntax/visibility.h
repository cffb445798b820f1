// Item visibility: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`, or none.
#pragma once

#include <cstdint>

#include "syntax/parse.h"

namespace quarlo::syntax {

enum class VisibilityKind : uint8_t { Inherited, Public, Restricted };

struct Visibility {
  VisibilityKind kind = VisibilityKind::Inherited;
  TokenStream tokens;  // as read; empty for an inherited visibility

  void to_tokens(TokenStream& out) const { out.extend(tokens); }
};

// Never fails on a missing visibility; only `pub(in)` without a path does.
// `pub` followed by a group of any other content is `pub` alone.
ParseResult<Visibility> parse_visibility(const Cursor& at);

}  // namespace quarlo::syntax
