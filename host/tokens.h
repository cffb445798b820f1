// The token model every macro works on: spans as handles, token trees and
// streams as small values that copy as plain bytes. Their texts, group
// contents and stream storage live in the per-call arena (host/arena.h), or
// with the host for texts it sent; group contents may stay on the
// compiler's side until someone opens them, and an unopened or unchanged
// group goes back as it came.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/abort.h"
#include "host/list.h"
#include "host/maybe.h"
#include "host/text.h"
#include "host/unicode_version.h"

namespace quarlo::host {

// An opaque source location. Id 0 is always the call site of the macro
// being expanded; other ids are handed out by whoever owns the spans (the
// compiler bridge, or a test's span table), below `MACRO_MADE`.
struct Span {
  uint32_t id = 0;

  // The bit that marks a span made by `macro_made_at`.
  static constexpr uint32_t MACRO_MADE = 0x80000000u;

  static constexpr Span call_site() { return Span{0}; }
  // A span that points at `location`'s source text but reads as written by
  // the macro: the host gives it the call site's name resolution and
  // expansion, so errors still point at `location` while lints see a
  // generated token. The call site stays the call site.
  static constexpr Span macro_made_at(Span location) {
    return location.id == 0 ? location : Span{location.id | MACRO_MADE};
  }
  constexpr bool is_macro_made() const { return (id & MACRO_MADE) != 0; }
  // The span whose source text this one points at.
  constexpr Span location() const { return Span{id & ~MACRO_MADE}; }
  friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
  friend constexpr bool operator!=(Span a, Span b) { return a.id != b.id; }
};

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };
enum class Spacing : uint8_t { Alone, Joint };
enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };

// A handle to a group whose tokens still live with the host. 0 means none.
using GroupHandle = uint32_t;
constexpr GroupHandle NO_GROUP_HANDLE = 0;

class TokenStream;
struct GroupBody;

// One token tree. A leaf points at its text (the host's, the program's own
// or the arena's), a group at its body in the arena; copies share them, and
// as neither is ever changed, a copy is a separate value.
class TokenTree {
 public:
  static TokenTree ident(Text text, Span span = Span::call_site());
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site());
  static TokenTree literal(Text text, Span span = Span::call_site());
  // An identifier or literal whose text lives at least as long as the call
  // (a string literal of the program, or the host's text): pointed at, not
  // copied.
  static TokenTree fixed(TokenKind kind, Text text, Span span = Span::call_site());
  static TokenTree group(Delimiter delim, const TokenStream& stream, Span span = Span::call_site());
  // A group whose tokens stay with the host until opened.
  static TokenTree host_group(Delimiter delim, GroupHandle handle, Span span);
  // An identifier or literal whose text stays with the host until read.
  static TokenTree host_leaf(TokenKind kind, Span span);

  TokenTree() = default;

  TokenKind kind() const { return kind_; }
  bool is_ident() const { return kind_ == TokenKind::Ident; }
  bool is_punct() const { return kind_ == TokenKind::Punct; }
  bool is_literal() const { return kind_ == TokenKind::Literal; }
  bool is_group() const { return kind_ == TokenKind::Group; }

  bool is_ident(Text text) const { return is_ident() && this->text() == text; }
  bool is_punct(char ch) const { return is_punct() && punct_ == ch; }
  bool is_group(Delimiter delim) const { return is_group() && delim_ == delim; }

  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

  // Identifier text (raw identifiers keep their `r#`), literal as written,
  // or the one punctuation character; empty for a group.
  Text text() const {
    if (kind_ == TokenKind::Group) return Text();
    return text_ != nullptr ? Text(text_, len_) : host_text();
  }
  char punct_char() const { return punct_; }
  Spacing spacing() const { return spacing_; }
  void set_spacing(Spacing spacing) { spacing_ = spacing; }
  Delimiter delimiter() const { return delim_; }

  // Group contents; opening a host group fetches its tokens once. An internal
  // error on any other tree.
  const TokenStream& stream() const;
  // The host's original group, for a group that came from the host.
  GroupHandle unchanged_handle() const;

 private:
  // The text of a `host_leaf`, asked of the host.
  Text host_text() const;

  // Every byte, at its own index: the text of a punctuation tree.
  struct ByteTable {
    char at[256];
  };
  static const ByteTable PUNCT_TEXTS;

  TokenKind kind_ = TokenKind::Ident;
  Spacing spacing_ = Spacing::Alone;
  Delimiter delim_ = Delimiter::None;
  char punct_ = '\0';
  Span span_;
  uint32_t len_ = 0;  // of the text; for a `host_leaf` without one, its span
  union {
    const char* text_ = "";
    GroupBody* body_;
  };
};

// The two leaves the generators write most, inline where they are built.
inline TokenTree TokenTree::fixed(TokenKind kind, Text text, Span span) {
  TokenTree t;
  t.kind_ = kind;
  t.span_ = span;
  t.len_ = static_cast<uint32_t>(text.size());
  t.text_ = text.data();
  return t;
}

inline TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Punct;
  t.spacing_ = spacing;
  t.punct_ = ch;
  t.span_ = span;
  t.len_ = 1;
  t.text_ = &PUNCT_TEXTS.at[static_cast<unsigned char>(ch)];
  return t;
}

// A run of trees of a stream, read-only.
struct TreeRange {
  const TokenTree* first = nullptr;
  size_t count = 0;

  const TokenTree* begin() const { return first; }
  const TokenTree* end() const { return first + count; }
  const TokenTree& operator[](size_t i) const { return first[i]; }
  const TokenTree& front() const { return first[0]; }
  const TokenTree& back() const { return first[count - 1]; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
};

// Trees of a stream to change in place (see `TokenStream::mutable_trees`).
struct TreeSpan {
  TokenTree* first;
  size_t count;

  TokenTree* begin() const { return first; }
  TokenTree* end() const { return first + count; }
  TokenTree& operator[](size_t i) const { return first[i]; }
  TokenTree& front() const { return first[0]; }
  TokenTree& back() const { return first[count - 1]; }
  size_t size() const { return count; }
};

// An ordered sequence of token trees. Copies are separate values: they
// share storage until one of them appends, which then goes to a buffer of
// its own unless it was the last to append to the shared one.
class TokenStream {
 public:
  TokenStream() = default;

  bool is_empty() const { return trees_.empty(); }
  size_t size() const { return trees_.size(); }
  const TokenTree& operator[](size_t i) const { return trees_[i]; }
  const TokenTree& front() const { return trees_.front(); }
  const TokenTree& back() const { return trees_.back(); }
  const TokenTree* data() const { return trees_.data(); }
  const TokenTree* begin() const { return trees_.begin(); }
  const TokenTree* end() const { return trees_.end(); }
  const List<TokenTree>& trees() const { return trees_; }

  void push(const TokenTree& tree) { trees_.push_back(tree); }
  // Appends `n` trees that the caller writes before the stream is read, and
  // returns the first of them.
  TokenTree* append_slots(size_t n) { return trees_.append_slots(n); }
  void extend(const TokenStream& other);
  void reserve(size_t n) { trees_.reserve(n); }
  void truncate(size_t n) { trees_.truncate(n); }
  void clear() { trees_.clear(); }
  // The trees, to change in place; no copy of the stream sees the change.
  TreeSpan mutable_trees() { return TreeSpan{trees_.mutable_data(), trees_.size()}; }

 private:
  List<TokenTree> trees_;
};

// The contents of a group, in the arena; never changed once made, so
// `handle`, the host's original group, describes them for good.
struct GroupBody {
  GroupHandle handle = NO_GROUP_HANDLE;
  bool loaded = true;
  TokenStream stream;
};

inline GroupHandle TokenTree::unchanged_handle() const {
  return kind_ == TokenKind::Group ? body_->handle : NO_GROUP_HANDLE;
}

// Where a host group's tokens come from. The compiler bridge installs one for
// the length of a macro call; without one, every group is already loaded.
class Host {
 public:
  virtual ~Host() = default;
  virtual TokenStream open_group(GroupHandle handle) = 0;
  // The text of the identifier or literal it sent without one under `span`
  // (the span it came with, whatever span it has since). A host that sends
  // every text is never asked.
  virtual Text leaf_text(Span span);
  // The Unicode of the compiler's lexer, which makes identifiers of the
  // core's text; nothing when the host does not tell.
  virtual Maybe<UnicodeVersion> unicode_version() const { return nothing; }
};

// The Unicode of the installed host's lexer; nothing without one, or when it
// does not tell.
Maybe<UnicodeVersion> host_unicode_version();

// Installs `host` for the current thread until destroyed.
class HostScope {
 public:
  explicit HostScope(Host* host);
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  Host* previous_;
};

}  // namespace quarlo::host
