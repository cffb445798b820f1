// The token model every macro works on: spans as handles, token trees and
// streams held by value. Group contents may live on the compiler's side until
// someone opens them; an unopened or unchanged group goes back as it came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/xid.h"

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

class TokenTree;

// An ordered sequence of token trees. Copies are independent values.
class TokenStream {
 public:
  TokenStream() = default;
  // A copy walks every tree: defined once, in tokens.cpp, rather than
  // expanded inline wherever a stream or a value holding one is copied.
  // Moves and the destructor stay inline: most streams destroyed are empty
  // or moved from, which the compiler sees at the call site.
  TokenStream(const TokenStream& other);
  TokenStream(TokenStream&& other) noexcept = default;
  TokenStream& operator=(const TokenStream& other);
  TokenStream& operator=(TokenStream&& other) noexcept = default;
  ~TokenStream() = default;

  // Defined after TokenTree: clang instantiates the constexpr members of
  // std::vector where they are named, and they need the complete type.
  bool is_empty() const;
  size_t size() const;
  const TokenTree& operator[](size_t i) const;
  const TokenTree& front() const;
  const TokenTree& back() const;

  std::vector<TokenTree>::const_iterator begin() const;
  std::vector<TokenTree>::const_iterator end() const;

  void push(TokenTree&& tree);
  void push(const TokenTree& tree);
  void extend(const TokenStream& other);
  void extend(TokenStream&& other);
  void reserve(size_t n);
  void clear();

  std::vector<TokenTree>& trees() { return trees_; }
  const std::vector<TokenTree>& trees() const { return trees_; }

 private:
  std::vector<TokenTree> trees_;
};

// The contents of a group, shared between copies; never changed once made,
// so `handle`, the host's original group, describes them for good. `refs`
// counts the trees sharing it; the count is not atomic, as the trees of one
// macro call stay on the thread running it.
struct GroupBody {
  GroupHandle handle = NO_GROUP_HANDLE;
  bool loaded = true;
  uint32_t refs = 1;
  TokenStream stream;
};

// Leaf text that does not fit in a tree: counted by the trees sharing it,
// the characters following the header.
struct SharedText {
  uint32_t refs;
  uint32_t len;
  const char* chars() const { return reinterpret_cast<const char*>(this + 1); }
};

// Copies are cheap: text that outlives the call (`fixed`) is pointed at,
// other short leaf text lives in the tree, longer text and group contents
// are shared by counting. The counts are not atomic, as the trees of one macro
// call stay on the thread running it.
class TokenTree {
 public:
  static TokenTree ident(std::string_view text, Span span = Span::call_site());
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site());
  static TokenTree literal(std::string_view text, Span span = Span::call_site());
  // An identifier or literal whose text lives at least as long as every copy
  // of the tree (a string literal of the program): kept, not copied.
  static TokenTree fixed(TokenKind kind, std::string_view text, Span span = Span::call_site());
  static TokenTree group(Delimiter delim, TokenStream stream, Span span = Span::call_site());
  // A group whose tokens stay with the host until opened.
  static TokenTree host_group(Delimiter delim, GroupHandle handle, Span span);

  TokenTree() = default;
  TokenTree(const TokenTree& other) : head_(other.head_), repr_(other.repr_) { retain(); }
  TokenTree(TokenTree&& other) noexcept : head_(other.head_), repr_(other.repr_) { other.forget(); }
  TokenTree& operator=(const TokenTree& other) {
    // Read before releasing, and counted first: `other` may be this tree.
    Head head = other.head_;
    Repr repr = other.repr_;
    other.retain();
    release();
    head_ = head;
    repr_ = repr;
    return *this;
  }
  TokenTree& operator=(TokenTree&& other) noexcept {
    if (this != &other) {
      release();
      head_ = other.head_;
      repr_ = other.repr_;
      other.forget();
    }
    return *this;
  }
  ~TokenTree() { release(); }

  TokenKind kind() const { return head_.kind; }
  bool is_ident() const { return head_.kind == TokenKind::Ident; }
  bool is_punct() const { return head_.kind == TokenKind::Punct; }
  bool is_literal() const { return head_.kind == TokenKind::Literal; }
  bool is_group() const { return head_.kind == TokenKind::Group; }

  bool is_ident(std::string_view text) const { return is_ident() && this->text() == text; }
  bool is_punct(char ch) const { return is_punct() && repr_.chars[0] == ch; }
  bool is_group(Delimiter delim) const { return is_group() && head_.delim == delim; }

  Span span() const { return head_.span; }
  void set_span(Span span) { head_.span = span; }

  // Identifier text (raw identifiers keep their `r#`), literal as written,
  // or the one punctuation character; empty for a group.
  std::string_view text() const {
    switch (head_.storage) {
      case Storage::Inline:
        return {repr_.chars, head_.len};
      case Storage::Fixed:
        return {repr_.fixed, head_.len};
      case Storage::Shared:
        return {repr_.shared->chars(), head_.len};
      case Storage::Group:
        break;
    }
    return {};
  }
  char punct_char() const { return head_.len == 0 ? '\0' : text()[0]; }
  Spacing spacing() const { return head_.spacing; }
  void set_spacing(Spacing spacing) { head_.spacing = spacing; }
  Delimiter delimiter() const { return head_.delim; }

  // Group contents; opening a host group fetches its tokens once. An internal
  // error on any other tree.
  const TokenStream& stream() const;
  // The host's original group, for a group that came from the host.
  GroupHandle unchanged_handle() const;

 private:
  // Where the text or contents are: which member of `Repr` is live.
  enum class Storage : uint8_t { Inline, Fixed, Shared, Group };
  static constexpr size_t INLINE_TEXT = 16;

  struct Head {
    TokenKind kind = TokenKind::Ident;
    Spacing spacing = Spacing::Alone;
    Delimiter delim = Delimiter::None;
    Storage storage = Storage::Inline;
    Span span;
    uint32_t len = 0;  // of the text
  };
  union Repr {
    char chars[INLINE_TEXT];
    const char* fixed;
    SharedText* shared;
    GroupBody* body;  // one of its `refs`
  };

  static TokenTree leaf(TokenKind kind, std::string_view text, Span span);
  // After a move: owns nothing, and reads as a default tree (an empty
  // identifier), whatever it was before.
  void forget() { head_ = Head{}; }
  void retain() const;
  void release();
  void release_slow();

  Head head_;
  Repr repr_ = {};
};

inline void TokenTree::retain() const {
  if (head_.storage == Storage::Shared) {
    ++repr_.shared->refs;
  } else if (head_.storage == Storage::Group) {
    ++repr_.body->refs;
  }
}

inline void TokenTree::release() {
  if (head_.storage == Storage::Shared || head_.storage == Storage::Group) release_slow();
}

inline bool TokenStream::is_empty() const { return trees_.empty(); }
inline size_t TokenStream::size() const { return trees_.size(); }
inline const TokenTree& TokenStream::operator[](size_t i) const { return trees_[i]; }
inline const TokenTree& TokenStream::front() const { return trees_.front(); }
inline const TokenTree& TokenStream::back() const { return trees_.back(); }
inline std::vector<TokenTree>::const_iterator TokenStream::begin() const { return trees_.begin(); }
inline std::vector<TokenTree>::const_iterator TokenStream::end() const { return trees_.end(); }
inline void TokenStream::push(TokenTree&& tree) {
  // Most streams built here are short: start with room for a few trees
  // rather than growing one by one.
  if (trees_.capacity() == 0) trees_.reserve(8);
  trees_.push_back(std::move(tree));
}
inline void TokenStream::push(const TokenTree& tree) {
  if (trees_.capacity() == 0) trees_.reserve(8);
  trees_.push_back(tree);
}
inline void TokenStream::reserve(size_t n) { trees_.reserve(n); }
inline void TokenStream::clear() { trees_.clear(); }

// Where a host group's tokens come from. The compiler bridge installs one for
// the length of a macro call; without one, every group is already loaded.
class Host {
 public:
  virtual ~Host() = default;
  virtual TokenStream open_group(GroupHandle handle) = 0;
  // The Unicode of the compiler's lexer, which makes identifiers of the
  // core's text.
  virtual UnicodeVersion unicode_version() const { return xid::TABLE_VERSION; }
};

// The Unicode of the installed host's lexer; the tables' own without one.
UnicodeVersion host_unicode_version();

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

// Stops the expansion with a message; the host reports the call as failed.
[[noreturn]] void abort_macro(std::string message);

// A check of the core's own logic failed: throws the internal error that the
// C ABI reports as a failed call ("internal error: the macro core failed: "
// and `what`), so that no bug in the core ends the compiler.
[[noreturn]] void internal_error(const char* what);

struct MacroAbort {
  std::string message;
};

}  // namespace quarlo::host
