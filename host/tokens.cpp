// Token trees and streams, lazily opened host groups, and the abort path.
#include "host/tokens.h"

#include <new>

#include "host/abort.h"

namespace quarlo::host {
namespace {
// Set per thread by `HostScope` and null outside one. A null host only matters to trees that still
// depend on it, whose reads then abort.
thread_local Host* current_host = nullptr;
}  // namespace

// A punctuation tree points at its own byte here, so its text needs no arena copy: '+' (43) reads
// as the one character at `at[43]`.
constinit const TokenTree::ByteTable TokenTree::PUNCT_TEXTS = [] {
  ByteTable table{};
  for (int i = 0; i < 256; ++i) table.at[i] = static_cast<char>(i);
  return table;
}();

// The host before is saved first, so scopes nest; they must end in reverse order.
HostScope::HostScope(Host* host) : previous_(current_host) { current_host = host; }
HostScope::~HostScope() { current_host = previous_; }

Text Host::leaf_text(Span) {
  internal_error("a host that sends every text was asked for a leaf's text");
}

Maybe<UnicodeVersion> host_unicode_version() {
  if (current_host == nullptr) return nothing;
  return current_host->unicode_version();
}

void abort_macro(const char* message) { throw MacroAbort{message}; }

void internal_error(const char* what) { throw InternalError{what}; }

void empty_maybe_read() { internal_error("an empty Maybe was read"); }

void TokenStream::extend(const TokenStream& other) {
  // An empty stream takes the other's storage, shared until either appends.
  if (trees_.empty()) {
    trees_ = other.trees_;
    return;
  }
  trees_.append(other.data(), other.size());
}

TokenTree TokenTree::ident(Text text, Span span) {
  return fixed(TokenKind::Ident, arena_copy(text), span);
}

TokenTree TokenTree::literal(Text text, Span span) {
  return fixed(TokenKind::Literal, arena_copy(text), span);
}

TokenTree TokenTree::group(Delimiter delim, const TokenStream& stream, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Group;
  t.delim_ = delim;
  t.span_ = span;
  // Loaded from the start, so `stream()` never asks a host, and without a handle the group cannot
  // pass for an unchanged one.
  t.body_ = new (arena_allocate(sizeof(GroupBody))) GroupBody{NO_GROUP_HANDLE, true, stream};
  return t;
}

TokenTree TokenTree::host_group(Delimiter delim, GroupHandle handle, Span span) {
  TokenTree t;
  t.kind_ = TokenKind::Group;
  t.delim_ = delim;
  t.span_ = span;
  t.body_ = new (arena_allocate(sizeof(GroupBody))) GroupBody{handle, false, TokenStream()};
  return t;
}

TokenTree TokenTree::host_leaf(TokenKind kind, Span span) {
  TokenTree t;
  t.kind_ = kind;
  t.span_ = span;
  // The span handle it came with names it to the host, whatever span it gets.
  t.len_ = span.id;
  // Null is what sends `text()` to the host; an empty text has a non-null pointer.
  t.text_ = nullptr;
  return t;
}

Text TokenTree::host_text() const {
  if (current_host == nullptr) abort_macro("internal error: a host leaf was read without a host");
  // A leaf sent under span 7 still asks for 7 after `set_span`. The answer is not kept, so each
  // read asks again.
  return current_host->leaf_text(Span{len_});
}

const TokenStream& TokenTree::stream() const {
  if (kind_ != TokenKind::Group)
    internal_error("the contents of a token tree that is not a group were asked for");
  // Copies of the tree share this body, so opening one opens them all.
  GroupBody& body = *body_;
  if (!body.loaded) {
    if (current_host == nullptr)
      abort_macro("internal error: a host group was opened without a host");
    body.stream = current_host->open_group(body.handle);
    // Set only once `open_group` has returned: if it throws, the group stays unopened. The handle
    // remains, so an opened group can still go back as it came.
    body.loaded = true;
  }
  return body.stream;
}

}  // namespace quarlo::host
