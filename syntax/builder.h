// A token builder for generated code. Generator code reads like the token
// sequences it produces:
//
//   TokenBuilder b;
//   b.text("pub ( super ) enum Out <", span).repeat(names, ",", span, …);
#pragma once

#include <cstdint>

#include "host/text.h"
#include "host/tokens.h"
#include "syntax/fixed_text.h"

namespace quarlo::syntax {

using host::Delimiter;
using host::Spacing;
using host::Span;
using host::Text;
using host::TokenStream;
using host::TokenTree;

class TokenBuilder {
 public:
  TokenBuilder() = default;

  TokenBuilder& ident(Text text, Span span = Span::call_site());
  TokenBuilder& punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site());
  // A multi-character operator such as "::" or "->": every character but the
  // last is joint.
  TokenBuilder& op(Text chars, Span span = Span::call_site());
  // A literal as written in source, e.g. "1u8".
  TokenBuilder& literal(Text text, Span span = Span::call_site());
  // A string literal whose value is `value` (escaped as needed).
  TokenBuilder& string(Text value, Span span = Span::call_site());
  // `<count>usize`.
  TokenBuilder& usize(uint64_t count, Span span = Span::call_site());
  // The identifier `true` or `false`.
  TokenBuilder& boolean(bool value, Span span = Span::call_site());
  // The generator's own text, split into tokens when the program is
  // compiled (see `FixedText`), every one of them (groups too) with `span`.
  // Punctuation is joint only where two characters touch, so ":: core"
  // gives `:` joint, `:` alone, and "> >" two lone `>`.
  TokenBuilder& text(const FixedText& text, Span span = Span::call_site());

  TokenBuilder& group(Delimiter delim, TokenStream inner, Span span = Span::call_site());
  TokenBuilder& group(Delimiter delim, TokenBuilder inner, Span span = Span::call_site()) {
    return group(delim, inner.finish(), span);
  }
  // A group filled by `fill(TokenBuilder&)`.
  template <typename F>
  TokenBuilder& group(Delimiter delim, Span span, F&& fill) {
    TokenBuilder inner;
    fill(inner);
    return group(delim, inner.finish(), span);
  }

  // Splices trees with their own spans.
  TokenBuilder& tree(TokenTree tree) {
    out_.push(tree);
    return *this;
  }
  TokenBuilder& splice(const TokenStream& tokens) {
    out_.extend(tokens);
    return *this;
  }
  TokenBuilder& splice(TokenStream&& tokens) {
    out_.extend(tokens);
    return *this;
  }
  // A syntax node that prints itself: `n.to_tokens(out)` appends its trees.
  template <typename N>
  TokenBuilder& node(const N& n) {
    n.to_tokens(out_);
    return *this;
  }

  // `each(builder, item)` for every item, with `separator` (as for `text`)
  // between neighbours and none after the last.
  template <typename Range, typename F>
  TokenBuilder& repeat(const Range& items, const FixedText& separator, Span span, F&& each) {
    bool first = true;
    for (const auto& item : items) {
      if (!first) text(separator, span);
      first = false;
      each(*this, item);
    }
    return *this;
  }

  bool is_empty() const { return out_.is_empty(); }
  TokenStream& stream() { return out_; }
  TokenStream finish() const { return out_; }

 private:
  TokenStream out_;
};

}  // namespace quarlo::syntax
