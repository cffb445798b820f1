// Cursor steps over token trees, and the look through single-token and
// block fragments.
#include "syntax/cursor.h"

#include "host/maybe.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;

// Matches the trees at a position and answers with the tree found and a new cursor past it, or
// with nothing. Identifiers, keywords and literals go through `leaf`, which tries the tree itself
// and then the token inside a none-delimited group; lifetimes and blocks look through such groups
// by their own routes. A cursor is bare pointers into trees it does not own. `fragment_contents`
// reads the current tree unchecked, so its callers first make sure they stand on a group.
Cursor Cursor::fragment_contents() const {
  Cursor inner(pos_->stream(), pos_->span());
  while (inner.remaining() == 1 && inner.pos_->is_group(Delimiter::None))
    inner = Cursor(inner.pos_->stream(), inner.pos_->span());
  return inner;
}

Maybe<Step<Cursor>> Cursor::single_token_fragment() const {
  if (eof() || !pos_->is_group(Delimiter::None)) return nothing;
  Cursor inner = fragment_contents();
  // An identifier or literal is one tree, but a lifetime is two, `'` and its name.
  bool one_token = inner.remaining() == 1 ? inner.pos_->is_ident() || inner.pos_->is_literal()
                                          : inner.remaining() == 2 && inner.at_plain_lifetime();
  if (!one_token) return nothing;
  // The rest is taken from the outer cursor, so reading resumes after the whole group and not at
  // its inner end.
  return Step<Cursor>{inner, next()};
}

bool Cursor::at_plain_lifetime() const {
  return remaining() >= 2 && pos_->is_punct('\'') && pos_->spacing() == Spacing::Joint &&
         pos_[1].is_ident();
}

template <typename Accept>
Maybe<TreeStep> Cursor::leaf(Accept accept) const {
  if (eof()) return nothing;
  // The plain tree goes first. For a fragment holding `'a` the tree offered to `accept` is the
  // `'`, so `ident` does not take the `a`.
  if (accept(*pos_)) return TreeStep{pos_, next()};
  if (auto fragment = single_token_fragment(); fragment && accept(*fragment->value.pos_))
    return TreeStep{fragment->value.pos_, fragment->rest};
  return nothing;
}

Maybe<TreeStep> Cursor::ident() const {
  return leaf([](const TokenTree& t) { return t.is_ident(); });
}

Maybe<TreeStep> Cursor::keyword(Text word) const {
  return leaf([word](const TokenTree& t) { return t.is_ident(word); });
}

Maybe<TreeStep> Cursor::punct(char ch) const {
  if (eof() || !pos_->is_punct(ch)) return nothing;
  return TreeStep{pos_, next()};
}

Maybe<TreeStep> Cursor::op(Text chars) const {
  // This bound keeps `pos_[i]` in range below, and a hit moves at least one tree.
  if (chars.empty() || remaining() < chars.size()) return nothing;
  for (size_t i = 0; i < chars.size(); ++i) {
    const TokenTree& t = pos_[i];
    if (!t.is_punct(chars[i])) return nothing;
    // The last character's spacing is not looked at, so ".." also matches the front of "..=".
    if (i + 1 < chars.size() && t.spacing() != Spacing::Joint) return nothing;
  }
  return TreeStep{pos_, advance(chars.size())};
}

Maybe<TreeStep> Cursor::literal() const {
  return leaf([](const TokenTree& t) { return t.is_literal(); });
}

Maybe<TreeStep> Cursor::lifetime() const {
  if (at_plain_lifetime()) return TreeStep{pos_, advance(2)};
  if (auto fragment = single_token_fragment(); fragment && fragment->value.at_plain_lifetime())
    return TreeStep{fragment->value.pos_, fragment->rest};
  return nothing;
}

Maybe<Entered> Cursor::group(Delimiter delim) const {
  if (eof() || !pos_->is_group(delim)) return nothing;
  return any_group();
}

Maybe<Entered> Cursor::any_group() const {
  if (eof() || !pos_->is_group()) return nothing;
  const TokenStream& inner = pos_->stream();
  return Entered{pos_, Cursor(inner, pos_->span()), next()};
}

Maybe<Entered> Cursor::block() const {
  if (eof()) return nothing;
  Cursor inner = *this;
  if (pos_->is_group(Delimiter::None)) {
    inner = fragment_contents();
    if (inner.remaining() != 1) return nothing;
  }
  auto braces = inner.group(Delimiter::Brace);
  if (!braces) return nothing;
  // For a fragment, `after` still points to the end inside it; it must move past the outermost
  // group.
  braces->after = next();
  return braces;
}

TokenStream Cursor::tokens_until(const Cursor& later) const {
  TokenStream out;
  // Stopping at `end_` too keeps the copy in bounds if `later` is not ahead in this stream.
  for (const TokenTree* p = pos_; p != later.pos_ && p != end_; ++p) out.push(*p);
  return out;
}

}  // namespace quarlo::syntax
