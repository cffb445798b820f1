// A cheap, copyable position in a token stream. Steps never fail: they return
// an empty optional and leave the cursor where it was. Groups are opened only
// when a step enters them.
//
// The single-token steps (`ident`, `keyword`, `literal`, `lifetime`) also
// take their token from a none-delimited group that holds exactly that token
// (a `$l:literal` fragment of `macro_rules!`, or such a group inside another
// once per macro that passed it on): they return the token inside and the
// cursor after the outermost group. The block step likewise takes a brace
// group from a `$b:block` fragment. Fragments of several tokens (`$e:expr`,
// `$t:ty`, `$p:pat`, ...) are left to the parsers, which keep their groups.
#pragma once

#include <cstddef>

#include "host/maybe.h"
#include "host/text.h"
#include "host/tokens.h"

namespace quarlo::syntax {

using host::Delimiter;
using host::List;
using host::Maybe;
using host::Spacing;
using host::Span;
using host::Text;
using host::TokenKind;
using host::TokenStream;
using host::TokenTree;

struct Entered;
template <typename T>
struct Step;
// A single tree read, and the cursor after it.
using TreeStep = Step<const TokenTree*>;

class Cursor {
 public:
  Cursor() = default;
  // Over all of `stream`; `end_span` is where "end of input" errors point
  // (the enclosing group, or the call site at the top level).
  explicit Cursor(const TokenStream& stream, Span end_span = Span::call_site())
      : pos_(stream.trees().data()),
        end_(stream.trees().data() + stream.size()),
        end_span_(end_span) {}
  Cursor(const TokenTree* pos, const TokenTree* end, Span end_span)
      : pos_(pos), end_(end), end_span_(end_span) {}

  bool eof() const { return pos_ == end_; }
  size_t remaining() const { return static_cast<size_t>(end_ - pos_); }
  // The current tree, or null at the end.
  const TokenTree* peek() const { return pos_ == end_ ? nullptr : pos_; }
  // The tree `n` places ahead, or null.
  const TokenTree* peek(size_t n) const { return remaining() > n ? pos_ + n : nullptr; }
  // Span of the current tree, or the end span at the end.
  Span span() const { return pos_ == end_ ? end_span_ : pos_->span(); }
  Span end_span() const { return end_span_; }

  // The cursor one tree further (the same cursor at the end).
  Cursor next() const { return advance(1); }
  Cursor advance(size_t n) const {
    Cursor c = *this;
    c.pos_ += n < remaining() ? n : remaining();
    return c;
  }

  // Any identifier (keywords included).
  Maybe<TreeStep> ident() const;
  // The identifier `word` exactly.
  Maybe<TreeStep> keyword(Text word) const;
  // One punctuation character.
  Maybe<TreeStep> punct(char ch) const;
  // A multi-character operator such as "::", "->" or "..=": every character
  // but the last must be joint to the next.
  Maybe<TreeStep> op(Text chars) const;
  Maybe<TreeStep> literal() const;
  // A lifetime: `'` joint followed by an identifier. Returns the `'`.
  Maybe<TreeStep> lifetime() const;

  // A group with delimiter `delim`, opened.
  Maybe<Entered> group(Delimiter delim) const;
  // Any group, opened.
  Maybe<Entered> any_group() const;
  // A brace group, or one that a none-delimited group holds alone (through
  // nested ones), opened; `after` is after the outermost group.
  Maybe<Entered> block() const;

  // On a none-delimited group: the cursor over what it holds, and inside
  // each group there that holds nothing but another none-delimited one (one
  // for each macro that passed a fragment on), over the innermost contents.
  Cursor fragment_contents() const;

  // The trees from this cursor up to `later` (a cursor further along the same
  // stream), copied.
  TokenStream tokens_until(const Cursor& later) const;

  const TokenTree* position() const { return pos_; }
  friend bool operator==(const Cursor& a, const Cursor& b) { return a.pos_ == b.pos_; }
  friend bool operator!=(const Cursor& a, const Cursor& b) { return a.pos_ != b.pos_; }

 private:
  // On a none-delimited group holding exactly one identifier, literal or
  // lifetime (through nested ones): the cursor over that token, and the
  // cursor after the outermost group.
  Maybe<Step<Cursor>> single_token_fragment() const;
  // `'` joint, then an identifier.
  bool at_plain_lifetime() const;
  // The token at the cursor, or the one inside a single-token fragment there,
  // if `accept` takes it.
  template <typename Accept>
  Maybe<TreeStep> leaf(Accept accept) const;

  const TokenTree* pos_ = nullptr;
  const TokenTree* end_ = nullptr;
  Span end_span_;
};

// What a step read (a tree, a parsed node, a cursor inside a fragment), and
// the cursor just past it.
template <typename T>
struct Step {
  T value;
  Cursor rest;
};

struct Entered {
  const TokenTree* group;
  Cursor inside;  // over the group's contents; end span is the group's
  Cursor after;   // after the group
};

}  // namespace quarlo::syntax
