// The token builder's appends.
#include "syntax/builder.h"

#include <cstddef>

#include "syntax/literal.h"

namespace quarlo::syntax {

TokenBuilder& TokenBuilder::ident(Text text, Span span) {
  out_.push(TokenTree::ident(text, span));
  return *this;
}

TokenBuilder& TokenBuilder::punct(char ch, Spacing spacing, Span span) {
  out_.push(TokenTree::punct(ch, spacing, span));
  return *this;
}

// Spacing follows the position in `chars`: "..=" pushes `.` joint, `.` joint, `=` alone. An empty
// `chars` pushes nothing.
TokenBuilder& TokenBuilder::op(Text chars, Span span) {
  for (size_t i = 0; i < chars.size(); ++i)
    out_.push(
        TokenTree::punct(chars[i], i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone, span));
  return *this;
}

TokenBuilder& TokenBuilder::literal(Text text, Span span) {
  out_.push(TokenTree::literal(text, span));
  return *this;
}

TokenBuilder& TokenBuilder::string(Text value, Span span) {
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

// One pass over the pre-split tokens, with `depth` naming the stream that receives the next tree.
// Opening a group pushes nothing yet; its tree is built at the matching close, once its contents
// are complete.
TokenBuilder& TokenBuilder::text(const FixedText& text, Span span) {
  // The streams of the groups still open; level 0 is the builder's own.
  TokenStream open[FixedText::MAX_DEPTH + 1];
  // Indexed by depth like `open`; slot 0 stays unused because the builder's own stream has no
  // delimiter.
  Delimiter delims[FixedText::MAX_DEPTH + 1] = {};
  size_t depth = 0;
  out_.reserve(out_.size() + text.top_level());
  for (const FixedText::Token& token : text) {
    // Chosen anew for each token, since an open or close just before it changes the depth.
    TokenStream& into = depth == 0 ? out_ : open[depth];
    switch (token.kind) {
      case FixedText::Kind::Ident:
        into.push(TokenTree::fixed(host::TokenKind::Ident,
                                   {text.source() + token.offset, token.len}, span));
        break;
      case FixedText::Kind::Literal:
        into.push(TokenTree::fixed(host::TokenKind::Literal,
                                   {text.source() + token.offset, token.len}, span));
        break;
      case FixedText::Kind::Punct:
        // For punctuation, `offset` is no text position but the joint flag: nonzero means joint.
        into.push(
            TokenTree::punct(token.ch, token.offset != 0 ? Spacing::Joint : Spacing::Alone, span));
        break;
      case FixedText::Kind::Open:
        // For an opening token, `ch` carries the delimiter and `len` the number of trees to
        // reserve room for.
        delims[++depth] = static_cast<Delimiter>(token.ch);
        open[depth].reserve(token.len);
        break;
      case FixedText::Kind::Close: {
        TokenTree group = TokenTree::group(delims[depth], open[depth], span);
        // Empties the slot for the next group at this depth. Without it, "(a) (b)" would give a
        // second group holding both `a` and `b`. The depth drops before the push so that the group
        // lands in its parent.
        open[depth] = TokenStream();
        --depth;
        (depth == 0 ? out_ : open[depth]).push(group);
        break;
      }
    }
  }
  return *this;
}

TokenBuilder& TokenBuilder::group(Delimiter delim, TokenStream inner, Span span) {
  out_.push(TokenTree::group(delim, inner, span));
  return *this;
}

}  // namespace quarlo::syntax
