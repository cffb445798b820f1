// Token trees and streams, lazily opened host groups, and the abort path.
#include "host/tokens.h"

#include <cassert>

namespace quarlo::host {
namespace {
thread_local Host* current_host = nullptr;
}  // namespace

HostScope::HostScope(Host* host) : previous_(current_host) { current_host = host; }
HostScope::~HostScope() { current_host = previous_; }

const char* kind_name(TokenKind kind) {
  switch (kind) {
    case TokenKind::Ident:
      return "identifier";
    case TokenKind::Punct:
      return "punctuation";
    case TokenKind::Literal:
      return "literal";
    case TokenKind::Group:
      return "group";
  }
  return "?";
}

void abort_macro(std::string message) { throw MacroAbort{std::move(message)}; }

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

TokenTree TokenTree::ident(std::string text, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Ident;
  t.text_ = std::move(text);
  t.span_ = span;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Punct;
  t.text_ = std::string(1, ch);
  t.spacing_ = spacing;
  t.span_ = span;
  return t;
}

TokenTree TokenTree::literal(std::string text, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Literal;
  t.text_ = std::move(text);
  t.span_ = span;
  return t;
}

TokenTree TokenTree::group(Delimiter delim, TokenStream stream, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Group;
  t.delim_ = delim;
  t.span_ = span;
  t.body_ = new GroupBody{NO_GROUP_HANDLE, true, false, 1, std::move(stream)};
  return t;
}

TokenTree TokenTree::host_group(Delimiter delim, GroupHandle handle, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Group;
  t.delim_ = delim;
  t.span_ = span;
  t.body_ = new GroupBody{handle, false, false, 1, TokenStream()};
  return t;
}

const TokenStream& TokenTree::stream() const {
  assert(kind_ == TokenKind::Group);
  GroupBody& body = *body_;
  if (!body.loaded) {
    if (current_host == nullptr)
      abort_macro("internal error: a host group was opened without a host");
    body.stream = current_host->open_group(body.handle);
    body.loaded = true;
  }
  return body.stream;
}

TokenStream& TokenTree::mutable_stream() {
  stream();
  if (body_->refs > 1) {
    GroupBody* own = new GroupBody{body_->handle, true, body_->touched, 1, body_->stream};
    --body_->refs;
    body_ = own;
  }
  body_->touched = true;
  return body_->stream;
}

GroupHandle TokenTree::unchanged_handle() const {
  if (kind_ != TokenKind::Group || body_->touched) return NO_GROUP_HANDLE;
  return body_->handle;
}

}  // namespace quarlo::host
