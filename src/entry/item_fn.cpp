// Reading the annotated function and printing it back around new code.
#include "src/entry/item_fn.h"

#include "host/maybe.h"
#include "syntax/parse.h"

namespace quarlo::entry {

using host::Delimiter;
using host::Maybe;
using host::Spacing;
using host::TokenTree;
using syntax::Status;

namespace {

constexpr size_t SIGNATURE_TREES = 16;

bool is_semicolon_to_rewrite(const TokenTree& tree) {
  return tree.is_punct(';') && tree.spacing() != Spacing::Alone;
}

// A body tree as the statements hold it: every `;` alone, with its span.
TokenTree written_back(const TokenTree& tree) {
  return tree.is_punct(';') ? TokenTree::punct(';', Spacing::Alone, tree.span()) : tree;
}

}  // namespace

void Body::to_tokens(TokenStream& out) const {
  const TokenStream& trees = group->stream();
  bool as_read = start == 0;
  for (size_t i = start; i < trees.size() && as_read; ++i)
    as_read = !is_semicolon_to_rewrite(trees[i]);
  if (as_read) {
    out.push(*group);
    return;
  }
  TokenStream inner;
  inner.reserve(trees.size() - start);
  for (size_t i = start; i < trees.size(); ++i) inner.push(written_back(trees[i]));
  out.push(TokenTree::group(Delimiter::Brace, inner, brace));
}

List<TokenStream> cut_statements(const syntax::Cursor& body) {
  List<TokenStream> statements;
  TokenStream buffer;
  for (syntax::Cursor c = body; !c.eof(); c = c.next()) {
    const TokenTree& tree = *c.peek();
    buffer.push(written_back(tree));
    if (tree.is_punct(';')) {
      statements.push_back(buffer);
      buffer = TokenStream();
    }
  }
  if (!buffer.is_empty()) statements.push_back(buffer);
  return statements;
}

Result<ItemFn> ItemFn::parse(const TokenStream& item) {
  syntax::Cursor c(item);
  QUARLO_TRY(outer, syntax::parse_outer_attributes(c));
  QUARLO_TRY(visibility, syntax::parse_visibility(outer.rest));
  QUARLO_TRY(signature, syntax::parse_signature(visibility.rest));
  // A `$body:block` fragment of `macro_rules!` arrives as a none-delimited
  // group around the braces; it is the same body.
  Maybe<syntax::Entered> body = signature.rest.block();
  if (!body) return syntax::expected(signature.rest, "a function body `{ … }`");
  QUARLO_TRY_STATUS(syntax::expect_end(body->after));
  QUARLO_TRY(inner, syntax::parse_inner_attributes(body->inside));

  ItemFn fn;
  fn.outer_attributes = outer.value;
  fn.visibility = visibility.value;
  fn.signature = signature.value;
  fn.brace = body->group->span();
  fn.inner_attributes = inner.value;
  fn.body_group = *body->group;
  fn.statements_start = body->inside.remaining() - inner.rest.remaining();
  return fn;
}

List<TokenStream> ItemFn::statements() const {
  const TokenStream& trees = body_group.stream();
  return cut_statements(syntax::Cursor(trees).advance(statements_start));
}

host::TreeRange ItemFn::last_statement() const {
  const TokenStream& trees = body_group.stream();
  size_t end = trees.size();
  if (end == statements_start) return {};
  // It starts after the last top-level `;` before its own last tree.
  size_t begin = end - 1;
  while (begin > statements_start && !trees[begin - 1].is_punct(';')) --begin;
  return {trees.data() + begin, end - begin};
}

List<const syntax::Attribute*> ItemFn::attrs() const {
  List<const syntax::Attribute*> all;
  all.reserve(outer_attributes.size() + inner_attributes.size());
  for (const syntax::Attribute& a : outer_attributes) all.push_back(&a);
  for (const syntax::Attribute& a : inner_attributes) all.push_back(&a);
  return all;
}

TokenStream ItemFn::into_tokens(TokenStream header, TokenStream body_tokens,
                                TokenStream tail_tokens) const {
  // Room for the attributes (`#` and the brackets each, `!` for an inner
  // one), the header and a typical visibility and signature.
  TokenStream out;
  out.reserve(3 * (outer_attributes.size() + inner_attributes.size()) + header.size() +
              SIGNATURE_TREES);
  for (const syntax::Attribute& a : outer_attributes) a.to_tokens(out);
  for (const syntax::Attribute& a : inner_attributes) a.to_outer_tokens(out);
  out.extend(header);
  visibility.to_tokens(out);
  signature.to_tokens(out);
  body_tokens.extend(tail_tokens);
  out.push(TokenTree::group(Delimiter::Brace, body_tokens, brace));
  return out;
}

}  // namespace quarlo::entry
