// Visibility of an item.
#include "syntax/visibility.h"

#include "syntax/depth.h"
#include "syntax/path.h"

namespace quarlo::syntax {

// Tries a none-delimited group first, recursing into it, then `pub`, then a parenthesised
// restriction; a parenthesis that is no restriction stays unread for the caller.
ParseResult<Visibility> parse_visibility(const Cursor& at) {
  QUARLO_NEST(at);
  Visibility vis;
  // A `$vis:vis` fragment, empty or not: the group is the visibility.
  if (auto none = at.group(Delimiter::None)) {
    auto inner = parse_visibility(none->inside);
    // The group must hold a visibility and nothing else; otherwise, even on an error inside, it
    // stays unread and the result is inherited.
    if (!inner || !inner->rest.eof()) return Step<Visibility>{vis, at};
    vis.kind = inner->value.kind;
    vis.tokens.push(*none->group);
    return Step<Visibility>{vis, none->after};
  }
  auto pub = at.keyword("pub");
  if (!pub) return Step<Visibility>{vis, at};
  Cursor rest = pub->rest;
  vis.kind = VisibilityKind::Public;
  if (auto group = rest.group(Delimiter::Parenthesis)) {
    Cursor inside = group->inside;
    bool restricted = false;
    if (inside.keyword("crate") || inside.keyword("self") || inside.keyword("super")) {
      // The keyword must stand alone: in `pub (crate::A)` more tokens follow `crate`, so the
      // result is plain `pub` and `rest` stays before the group.
      restricted = inside.next().eof();
    } else if (auto in = inside.keyword("in")) {
      QUARLO_TRY(path, skip_path(in->rest, PathStyle::Meta));
      QUARLO_TRY_STATUS(expect_end(path));
      restricted = true;
    }
    if (restricted) {
      vis.kind = VisibilityKind::Restricted;
      rest = group->after;
    }
  }
  vis.tokens = at.tokens_until(rest);
  return Step<Visibility>{vis, rest};
}

}  // namespace quarlo::syntax
