// The token builder's appends.
#include "syntax/builder.h"

#include <cassert>

#include "host/lexer.h"
#include "syntax/literal.h"

namespace quarlo::syntax {

TokenBuilder& TokenBuilder::ident(std::string text, Span span) {
  out_.push(TokenTree::ident(std::move(text), span));
  return *this;
}

TokenBuilder& TokenBuilder::punct(char ch, Spacing spacing, Span span) {
  out_.push(TokenTree::punct(ch, spacing, span));
  return *this;
}

TokenBuilder& TokenBuilder::op(std::string_view chars, Span span) {
  for (size_t i = 0; i < chars.size(); ++i)
    out_.push(
        TokenTree::punct(chars[i], i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone, span));
  return *this;
}

TokenBuilder& TokenBuilder::literal(std::string text, Span span) {
  out_.push(TokenTree::literal(std::move(text), span));
  return *this;
}

TokenBuilder& TokenBuilder::string(std::string_view value, Span span) {
  out_.push(make_string_literal(value, span));
  return *this;
}

TokenBuilder& TokenBuilder::usize(uint64_t count, Span span) {
  out_.push(make_usize_literal(count, span));
  return *this;
}

TokenBuilder& TokenBuilder::boolean(bool value, Span span) {
  out_.push(TokenTree::ident(value ? "true" : "false", span));
  return *this;
}

TokenBuilder& TokenBuilder::text(std::string_view source, Span span) {
  host::LexResult lexed = host::lex(source, span);
  assert(lexed.ok() && "generator text must lex");
  if (lexed.ok()) out_.extend(std::move(lexed).value());
  return *this;
}

TokenBuilder& TokenBuilder::group(Delimiter delim, TokenStream inner, Span span) {
  out_.push(TokenTree::group(delim, std::move(inner), span));
  return *this;
}

}  // namespace quarlo::syntax
