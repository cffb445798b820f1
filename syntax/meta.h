// Meta items, the shape of attribute contents and macro arguments: a path
// (`start_paused`), a path with a delimited token list (`name(...)`), or a
// path, `=` and an expression (`flavor = "multi_thread"`); and the
// comma-separated lists of them that the entry-point macros take.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "syntax/expr.h"
#include "syntax/parse.h"
#include "syntax/path.h"

namespace quarlo::syntax {

using host::Maybe;

enum class MetaKind : uint8_t { Path, List, NameValue };

struct Meta {
  MetaKind kind = MetaKind::Path;
  Path path;              // may start with a keyword: `crate`, `self::x`
  Maybe<TokenTree> list;  // List: the group after the path, as read
  Maybe<TokenTree> eq;    // NameValue: the `=`
  Maybe<Expr> value;      // NameValue: the value
  TokenStream tokens;     // the whole item as read

  // The first token's span.
  Span span() const { return path.span(); }
  void to_tokens(TokenStream& out) const { out.extend(tokens); }
};

// One meta item. It ends where its path, group or value ends; what follows
// is the caller's business.
ParseResult<Meta> parse_meta(const Cursor& at);

// Meta items separated by `,`, a trailing `,` allowed, up to the end of the
// cursor's stream; no items at all give an empty list. A token left after an
// item where a `,` belongs fails with "expected `,`" on that token.
Result<List<Meta>> parse_meta_list(const Cursor& at);
Result<List<Meta>> parse_meta_list(const TokenStream& stream);

}  // namespace quarlo::syntax
