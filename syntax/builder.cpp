// The token builder's appends.
#include "syntax/builder.h"

#include <cstddef>

#include "syntax/literal.h"

namespace quarlo::syntax {

// Turns generator calls into token trees and appends them in call order to the builder's single
// stream, `out_`, returning the builder so that calls chain. Most methods push one tree at a time;
// `text` instead takes room for its whole top level and fills the slots in place. The trees made
// here carry the span the caller passes.
TokenBuilder& TokenBuilder::ident(Text text, Span span) {
  out_.push(TokenTree::ident(text, span));
  return *this;
}

TokenBuilder& TokenBuilder::punct(char ch, Spacing spacing, Span span) {
  out_.push(TokenTree::punct(ch, spacing, span));
  return *this;
}

TokenBuilder& TokenBuilder::op(Text chars, Span span) {
  // For "->", `-` is joint because 1 < 2, and `>` is alone because 2 < 2 fails. Empty text pushes
  // nothing.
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

// `depth` names the innermost open group. For "a ( b )" two top-level slots are taken: `a` fills
// the first, `b` the one slot of level 1, and closing puts the finished group in the second.
TokenBuilder& TokenBuilder::text(const FixedText& text, Span span) {
  // Where the next tree of each level goes: level 0 is the builder's own
  // stream, whose room for the run's top level is taken at once, and each
  // group still open gets a buffer of exactly the trees it holds.
  TokenTree* next[FixedText::MAX_DEPTH + 1];
  TokenStream open[FixedText::MAX_DEPTH + 1];
  Delimiter delims[FixedText::MAX_DEPTH + 1];
  size_t depth = 0;
  next[0] = out_.append_slots(text.top_level());
  for (const FixedText::Token& token : text) {
    switch (token.kind) {
      case FixedText::Kind::Ident:
        *next[depth]++ = TokenTree::fixed(host::TokenKind::Ident,
                                          {text.source() + token.offset, token.len}, span);
        break;
      case FixedText::Kind::Literal:
        *next[depth]++ = TokenTree::fixed(host::TokenKind::Literal,
                                          {text.source() + token.offset, token.len}, span);
        break;
      // For punctuation `offset` is a joint flag, not a position in the source.
      case FixedText::Kind::Punct:
        *next[depth]++ =
            TokenTree::punct(token.ch, token.offset != 0 ? Spacing::Joint : Spacing::Alone, span);
        break;
      case FixedText::Kind::Open:
        ++depth;
        // An opening token keeps its delimiter in `ch` and the number of trees directly inside in
        // `len`.
        delims[depth] = static_cast<Delimiter>(token.ch);
        open[depth] = TokenStream();
        next[depth] = open[depth].append_slots(token.len);
        break;
      case FixedText::Kind::Close: {
        // Built before `depth` drops, since it reads this level's delimiter and stream.
        const TokenTree group = TokenTree::group(delims[depth], open[depth], span);
        --depth;
        *next[depth]++ = group;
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
