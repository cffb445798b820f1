// Cursor steps over token trees.
#include "syntax/cursor.h"

namespace quarlo::syntax {

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::token_tree() const {
  if (eof()) return std::nullopt;
  return std::pair{pos_, next()};
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::ident() const {
  if (eof() || !pos_->is_ident()) return std::nullopt;
  return std::pair{pos_, next()};
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::keyword(std::string_view word) const {
  if (eof() || !pos_->is_ident(word)) return std::nullopt;
  return std::pair{pos_, next()};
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
  if (eof() || !pos_->is_literal()) return std::nullopt;
  return std::pair{pos_, next()};
}

std::optional<std::pair<const TokenTree*, Cursor>> Cursor::lifetime() const {
  auto plain = [](const Cursor& c) {
    return c.remaining() >= 2 && c.pos_->is_punct('\'') && c.pos_->spacing() == Spacing::Joint &&
           c.pos_[1].is_ident();
  };
  // A `$lt:lifetime` fragment: a none-delimited group around exactly the
  // lifetime (or around such a group, once per macro that passed it on).
  if (auto none = group(Delimiter::None)) {
    Cursor inner = none->inside;
    while (auto nested = inner.group(Delimiter::None)) {
      if (!nested->after.eof()) return std::nullopt;
      inner = nested->inside;
    }
    if (inner.remaining() != 2 || !plain(inner)) return std::nullopt;
    return std::pair{inner.pos_, none->after};
  }
  if (!plain(*this)) return std::nullopt;
  return std::pair{pos_, advance(2)};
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

TokenStream Cursor::tokens_until(const Cursor& later) const {
  TokenStream out;
  for (const TokenTree* p = pos_; p != later.pos_ && p != end_; ++p) out.push(*p);
  return out;
}

}  // namespace quarlo::syntax
