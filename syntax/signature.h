// Function signatures: `const async unsafe extern "C" fn name<G>(params) ->
// Ret where …`, kept as the trees they were read from so that they print
// back exactly, minus an `async` marker that was cleared.
#pragma once

#include "host/maybe.h"
#include "syntax/parse.h"
#include "syntax/types.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;

// One entry of the parameter list, with its attributes.
struct FnArg {
  bool is_receiver = false;  // `self`, `&'a mut self`, `self: Box<Self>`, …
  TokenStream tokens;
};

class Signature {
 public:
  Maybe<TokenTree> constness;
  Maybe<TokenTree> asyncness;
  Maybe<TokenTree> unsafety;
  TokenStream abi;  // `extern` and its optional string literal, or nothing
  TokenTree fn_token;
  TokenTree ident;
  Generics generics;  // the where clause prints after the return type
  TokenTree params;   // the parenthesis group, as read
  List<FnArg> inputs;
  Maybe<TokenStream> variadic;  // `...` or `name: ...`, with attributes
  TokenStream arrow;            // `->`, or nothing
  Maybe<Type> output;

  bool is_async() const { return asyncness.has_value(); }
  // Removes the `async` marker; it is no longer printed.
  void clear_async() { asyncness.reset(); }
  Span fn_span() const { return fn_token.span(); }
  // No parameter and no variadic marker.
  bool params_empty() const { return inputs.empty() && !variadic; }
  // The declared return type without the `->`, or null.
  const Type* return_type() const { return output ? &*output : nullptr; }

  void to_tokens(TokenStream& out) const;
};

// Reads a signature up to, not including, the body.
ParseResult<Signature> parse_signature(const Cursor& at);

}  // namespace quarlo::syntax
