// The bridge's round-trip check, compiled into the test build only: `path ;
// tokens` expands to `path ! { ( tokens ) ( tokens ) }`, the first copy with
// every span the call site's (identifiers `keep_span` excepted), the second
// with every span the first token's, so that `path` can compare what text
// runs and one record a tree gave the compiler.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/tokens.h"
#include "syntax/limits.h"

using namespace quarlo::host;
using quarlo::syntax::MAX_NESTING_DEPTH;

namespace {

// A copy of `stream` whose every span is `span`, except that identifiers
// `keep_span` keep theirs when `keep` is set. Bounded by the nesting limit.
TokenStream respanned(const TokenStream& stream, Span span, bool keep, size_t depth = 0) {
  if (depth > MAX_NESTING_DEPTH) abort_macro("the bridge check nests too deep");
  TokenStream out;
  out.reserve(stream.size());
  for (const TokenTree& tree : stream) {
    if (tree.is_group()) {
      out.push(TokenTree::group(tree.delimiter(), respanned(tree.stream(), span, keep, depth + 1),
                                span));
      continue;
    }
    TokenTree copy = tree;
    if (!keep || !tree.is_ident("keep_span")) copy.set_span(span);
    out.push(std::move(copy));
  }
  return out;
}

}  // namespace

TokenStream quarlo_bridge_echo(uint32_t, TokenStream args, TokenStream) {
  size_t semi = 0;
  while (semi < args.size() && !args[semi].is_punct(';')) ++semi;
  if (semi + 1 >= args.size()) abort_macro("expected `path ; tokens`");
  TokenStream rest;
  for (size_t i = semi + 1; i < args.size(); ++i) rest.push(args[i]);
  TokenStream out;
  for (size_t i = 0; i < semi; ++i) out.push(args[i]);
  out.push(TokenTree::punct('!'));
  TokenStream copies;
  copies.push(TokenTree::group(Delimiter::Parenthesis, respanned(rest, Span::call_site(), true)));
  copies.push(TokenTree::group(Delimiter::Parenthesis, respanned(rest, rest[0].span(), false),
                               rest[0].span()));
  out.push(TokenTree::group(Delimiter::Brace, std::move(copies)));
  return out;
}
