// Token trees and streams, lazily opened host groups, and the abort path.
#include "host/tokens.h"

#include <cstring>
#include <exception>
#include <new>

namespace quarlo::host {
namespace {
thread_local Host* current_host = nullptr;

// Where the characters of a shared text go: right after its header.
void* memory_after(SharedText* shared) { return shared + 1; }

struct InternalError : std::exception {
  explicit InternalError(const char* what) : what_(what) {}
  const char* what() const noexcept override { return what_; }
  const char* what_;
};
}  // namespace

HostScope::HostScope(Host* host) : previous_(current_host) { current_host = host; }
HostScope::~HostScope() { current_host = previous_; }

UnicodeVersion host_unicode_version() {
  return current_host != nullptr ? current_host->unicode_version() : xid::TABLE_VERSION;
}

void abort_macro(std::string message) { throw MacroAbort{std::move(message)}; }

void internal_error(const char* what) { throw InternalError(what); }

TokenStream::TokenStream(const TokenStream& other) = default;
TokenStream& TokenStream::operator=(const TokenStream& other) = default;

void TokenStream::extend(const TokenStream& other) {
  trees_.insert(trees_.end(), other.trees_.begin(), other.trees_.end());
}

void TokenStream::extend(TokenStream&& other) {
  if (trees_.empty()) {
    trees_ = std::move(other.trees_);
    return;
  }
  trees_.reserve(trees_.size() + other.trees_.size());
  for (auto& tree : other.trees_) trees_.push_back(std::move(tree));
}

TokenTree TokenTree::leaf(TokenKind kind, std::string_view text, Span span) {
  TokenTree t;
  t.head_.kind = kind;
  t.head_.span = span;
  t.head_.len = static_cast<uint32_t>(text.size());
  if (text.size() <= INLINE_TEXT) {
    if (!text.empty()) std::memcpy(t.repr_.chars, text.data(), text.size());
    return t;
  }
  void* memory = ::operator new(sizeof(SharedText) + text.size());
  SharedText* shared = new (memory) SharedText{1, t.head_.len};
  std::memcpy(memory_after(shared), text.data(), text.size());
  t.repr_.shared = shared;
  t.head_.storage = Storage::Shared;
  return t;
}

TokenTree TokenTree::ident(std::string_view text, Span span) {
  return leaf(TokenKind::Ident, text, span);
}

TokenTree TokenTree::literal(std::string_view text, Span span) {
  return leaf(TokenKind::Literal, text, span);
}

TokenTree TokenTree::fixed(TokenKind kind, std::string_view text, Span span) {
  TokenTree t;
  t.head_.kind = kind;
  t.head_.span = span;
  t.head_.len = static_cast<uint32_t>(text.size());
  t.head_.storage = Storage::Fixed;
  t.repr_.fixed = text.data();
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree t;
  t.head_.kind = TokenKind::Punct;
  t.head_.spacing = spacing;
  t.head_.span = span;
  t.head_.len = 1;
  t.repr_.chars[0] = ch;
  return t;
}

TokenTree TokenTree::group(Delimiter delim, TokenStream stream, Span span) {
  TokenTree t;
  t.head_.kind = TokenKind::Group;
  t.head_.delim = delim;
  t.head_.span = span;
  t.repr_.body = new GroupBody{NO_GROUP_HANDLE, true, 1, std::move(stream)};
  t.head_.storage = Storage::Group;
  return t;
}

TokenTree TokenTree::host_group(Delimiter delim, GroupHandle handle, Span span) {
  TokenTree t;
  t.head_.kind = TokenKind::Group;
  t.head_.delim = delim;
  t.head_.span = span;
  t.repr_.body = new GroupBody{handle, false, 1, TokenStream()};
  t.head_.storage = Storage::Group;
  return t;
}

void TokenTree::release_slow() {
  if (head_.storage == Storage::Shared) {
    SharedText* shared = repr_.shared;
    if (--shared->refs == 0) {
      shared->~SharedText();
      ::operator delete(shared);
    }
  } else {
    GroupBody* body = repr_.body;
    if (--body->refs == 0) delete body;
  }
  forget();
}

const TokenStream& TokenTree::stream() const {
  if (head_.storage != Storage::Group)
    internal_error("the contents of a token tree that is not a group were asked for");
  GroupBody& body = *repr_.body;
  if (!body.loaded) {
    if (current_host == nullptr)
      abort_macro("internal error: a host group was opened without a host");
    body.stream = current_host->open_group(body.handle);
    body.loaded = true;
  }
  return body.stream;
}

GroupHandle TokenTree::unchanged_handle() const {
  if (head_.storage != Storage::Group) return NO_GROUP_HANDLE;
  return repr_.body->handle;
}

}  // namespace quarlo::host
