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

namespace quarlo::host {

// An opaque source location. Id 0 is always the call site of the macro
// being expanded; other ids are handed out by whoever owns the spans (the
// compiler bridge, or a test's span table).
struct Span {
  uint32_t id = 0;

  static constexpr Span call_site() { return Span{0}; }
  friend constexpr bool operator==(Span a, Span b) { return a.id == b.id; }
  friend constexpr bool operator!=(Span a, Span b) { return a.id != b.id; }
};

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };
// "identifier", "punctuation", "literal" or "group", for messages.
const char* kind_name(TokenKind kind);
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

  // Defined after TokenTree: clang instantiates the constexpr members of
  // std::vector where they are named, and they need the complete type.
  bool is_empty() const;
  size_t size() const;
  const TokenTree& operator[](size_t i) const;
  const TokenTree& front() const;
  const TokenTree& back() const;

  std::vector<TokenTree>::const_iterator begin() const;
  std::vector<TokenTree>::const_iterator end() const;

  void push(TokenTree tree);
  void extend(const TokenStream& other);
  void extend(TokenStream&& other);
  void reserve(size_t n);
  void clear();

  std::vector<TokenTree>& trees() { return trees_; }
  const std::vector<TokenTree>& trees() const { return trees_; }

 private:
  std::vector<TokenTree> trees_;
};

// The contents of a group, shared between copies until one of them changes
// it. `handle` names the host's original group; `touched` records that the
// stream was handed out for modification, after which the handle no longer
// describes these contents. `refs` counts the trees sharing it; the count is
// not atomic, as the trees of one macro call stay on the thread running it.
struct GroupBody {
  GroupHandle handle = NO_GROUP_HANDLE;
  bool loaded = true;
  bool touched = false;
  uint32_t refs = 1;
  TokenStream stream;
};

class TokenTree {
 public:
  static TokenTree ident(std::string text, Span span = Span::call_site());
  static TokenTree punct(char ch, Spacing spacing = Spacing::Alone, Span span = Span::call_site());
  static TokenTree literal(std::string text, Span span = Span::call_site());
  static TokenTree group(Delimiter delim, TokenStream stream, Span span = Span::call_site());
  // A group whose tokens stay with the host until opened.
  static TokenTree host_group(Delimiter delim, GroupHandle handle, Span span);

  TokenTree() = default;
  TokenTree(const TokenTree& other);
  TokenTree(TokenTree&& other) noexcept;
  TokenTree& operator=(const TokenTree& other);
  TokenTree& operator=(TokenTree&& other) noexcept;
  ~TokenTree();

  TokenKind kind() const { return kind_; }
  bool is_ident() const { return kind_ == TokenKind::Ident; }
  bool is_punct() const { return kind_ == TokenKind::Punct; }
  bool is_literal() const { return kind_ == TokenKind::Literal; }
  bool is_group() const { return kind_ == TokenKind::Group; }

  bool is_ident(std::string_view text) const { return kind_ == TokenKind::Ident && text_ == text; }
  bool is_punct(char ch) const { return kind_ == TokenKind::Punct && text_[0] == ch; }
  bool is_group(Delimiter delim) const { return kind_ == TokenKind::Group && delim_ == delim; }

  Span span() const { return span_; }
  void set_span(Span span) { span_ = span; }

  // Identifier text (raw identifiers keep their `r#`), literal as written,
  // or the one punctuation character.
  const std::string& text() const { return text_; }
  char punct_char() const { return text_[0]; }
  Spacing spacing() const { return spacing_; }
  void set_spacing(Spacing spacing) { spacing_ = spacing; }
  Delimiter delimiter() const { return delim_; }

  // Group contents; opening a host group fetches its tokens once.
  const TokenStream& stream() const;
  // Group contents for modification: detaches from copies and from the host.
  TokenStream& mutable_stream();
  // The host's original group while these contents still match it.
  GroupHandle unchanged_handle() const;

 private:
  TokenKind kind_ = TokenKind::Ident;
  Spacing spacing_ = Spacing::Alone;
  Delimiter delim_ = Delimiter::None;
  Span span_;
  std::string text_;
  GroupBody* body_ = nullptr;  // groups only; one of its `refs`
};

inline TokenTree::TokenTree(const TokenTree& other)
    : kind_(other.kind_),
      spacing_(other.spacing_),
      delim_(other.delim_),
      span_(other.span_),
      text_(other.text_),
      body_(other.body_) {
  if (body_ != nullptr) ++body_->refs;
}

inline TokenTree::TokenTree(TokenTree&& other) noexcept
    : kind_(other.kind_),
      spacing_(other.spacing_),
      delim_(other.delim_),
      span_(other.span_),
      text_(std::move(other.text_)),
      body_(other.body_) {
  other.body_ = nullptr;
}

inline TokenTree& TokenTree::operator=(const TokenTree& other) {
  if (this != &other) *this = TokenTree(other);
  return *this;
}

inline TokenTree& TokenTree::operator=(TokenTree&& other) noexcept {
  if (this == &other) return *this;
  GroupBody* old = body_;
  kind_ = other.kind_;
  spacing_ = other.spacing_;
  delim_ = other.delim_;
  span_ = other.span_;
  text_ = std::move(other.text_);
  body_ = other.body_;
  other.body_ = nullptr;
  if (old != nullptr && --old->refs == 0) delete old;
  return *this;
}

inline TokenTree::~TokenTree() {
  if (body_ != nullptr && --body_->refs == 0) delete body_;
}

inline bool TokenStream::is_empty() const { return trees_.empty(); }
inline size_t TokenStream::size() const { return trees_.size(); }
inline const TokenTree& TokenStream::operator[](size_t i) const { return trees_[i]; }
inline const TokenTree& TokenStream::front() const { return trees_.front(); }
inline const TokenTree& TokenStream::back() const { return trees_.back(); }
inline std::vector<TokenTree>::const_iterator TokenStream::begin() const { return trees_.begin(); }
inline std::vector<TokenTree>::const_iterator TokenStream::end() const { return trees_.end(); }
inline void TokenStream::push(TokenTree tree) {
  // Most streams built here are short: start with room for a few trees
  // rather than growing one by one.
  if (trees_.capacity() == 0) trees_.reserve(8);
  trees_.push_back(std::move(tree));
}
inline void TokenStream::reserve(size_t n) { trees_.reserve(n); }
inline void TokenStream::clear() { trees_.clear(); }

// Where a host group's tokens come from. The compiler bridge installs one for
// the length of a macro call; without one, every group is already loaded.
class Host {
 public:
  virtual ~Host() = default;
  virtual TokenStream open_group(GroupHandle handle) = 0;
};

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

struct MacroAbort {
  std::string message;
};

}  // namespace quarlo::host
