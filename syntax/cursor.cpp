// Cursor steps over token trees, and the look through single-token and
// block fragments.
#include "syntax/cursor.h"

namespace quarlo::syntax {

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::token_tree() const {
  if (eof()) return std::nullopt;
  return std::pair{pos_, next()};
}

std::optional<std::pair<Cursor, Cursor>> Cursor::single_token_fragment() const {
  if (eof() || !pos_->is_group(Delimiter::None)) return std::nullopt;
  Cursor inner(pos_->stream(), pos_->span());
  while (inner.remaining() == 1 && inner.pos_->is_group(Delimiter::None))
    inner = Cursor(inner.pos_->stream(), inner.pos_->span());
  bool one_token = inner.remaining() == 1 ? inner.pos_->is_ident() || inner.pos_->is_literal()
                                          : inner.remaining() == 2 && inner.at_plain_lifetime();
  if (!one_token) return std::nullopt;
  return std::pair{inner, next()};
}

bool Cursor::at_plain_lifetime() const {
  return remaining() >= 2 && pos_->is_punct('\'') && pos_->spacing() == Spacing::Joint &&
         pos_[1].is_ident();
}

template <typename Accept>
std::optional<std::pair<const TokenTree*, Cursor>> Cursor::leaf(Accept accept) const {
  if (eof()) return std::nullopt;
  if (accept(*pos_)) return std::pair{pos_, next()};
  if (auto fragment = single_token_fragment(); fragment && accept(*fragment->first.pos_))
    return std::pair{fragment->first.pos_, fragment->second};
  return std::nullopt;
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::ident() const {
  return leaf([](const TokenTree& t) { return t.is_ident(); });
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::keyword(std::string_view word) const {
  return leaf([word](const TokenTree& t) { return t.is_ident(word); });
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::punct(char ch) const {
  if (eof() || !pos_->is_punct(ch)) return std::nullopt;
  return std::pair{pos_, next()};
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::op(std::string_view chars) const {
  if (chars.empty() || remaining() < chars.size()) return std::nullopt;
  for (size_t i = 0; i < chars.size(); ++i) {
    const TokenTree& t = pos_[i];
    if (!t.is_punct(chars[i])) return std::nullopt;
    if (i + 1 < chars.size() && t.spacing() != Spacing::Joint) return std::nullopt;
  }
  return std::pair{pos_, advance(chars.size())};
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::literal() const {
  return leaf([](const TokenTree& t) { return t.is_literal(); });
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::lifetime() const {
  if (at_plain_lifetime()) return std::pair{pos_, advance(2)};
  if (auto fragment = single_token_fragment(); fragment && fragment->first.at_plain_lifetime())
    return std::pair{fragment->first.pos_, fragment->second};
  return std::nullopt;
}

std::optional<Entered> Cursor::group(Delimiter delim) const {
  if (eof() || !pos_->is_group(delim)) return std::nullopt;
  return any_group();
}

std::optional<Entered> Cursor::any_group() const {
  if (eof() || !pos_->is_group()) return std::nullopt;
  const TokenStream& inner = pos_->stream();
  return Entered{pos_, Cursor(inner, pos_->span()), next()};
}

std::optional<Entered> Cursor::block() const {
  if (eof()) return std::nullopt;
  Cursor inner = *this;
  while (!inner.eof() && inner.pos_->is_group(Delimiter::None)) {
    Cursor inside(inner.pos_->stream(), inner.pos_->span());
    if (inside.remaining() != 1) return std::nullopt;
    inner = inside;
  }
  auto braces = inner.group(Delimiter::Brace);
  if (!braces) return std::nullopt;
  braces->after = next();
  return braces;
}

TokenStream Cursor::tokens_until(const Cursor& later) const {
  TokenStream out;
  for (const TokenTree* p = pos_; p != later.pos_ && p != end_; ++p) out.push(*p);
  return out;
}

}  // namespace quarlo::syntax
