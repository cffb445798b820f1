// Function signatures: qualifiers, name, generics, parameters, return type
// and where clause, each kept as the trees it was read from.
#include "syntax/signature.h"

#include "host/maybe.h"

namespace quarlo::syntax {

using host::Maybe;
using host::Nothing;
using host::nothing;
namespace {

// `self`, not the start of a path such as `self::T`.
Maybe<Cursor> self_keyword(const Cursor& c) {
  auto kw = c.keyword("self");
  if (!kw || kw->rest.op("::")) return nothing;
  return kw->rest;
}

// A receiver: `self`, `mut self`, `&self`, `&'a mut self`, with `: Type`
// after the forms without `&`. Empty when the parameter is no receiver.
Result<Maybe<Cursor>> skip_receiver(const Cursor& at) {
  Cursor c = at;
  if (auto amp = c.punct('&')) {
    c = amp->rest;
    if (auto lifetime = c.lifetime()) c = lifetime->rest;
    if (auto kw = c.keyword("mut")) c = kw->rest;
    auto self = self_keyword(c);
    if (!self) return Maybe<Cursor>();
    return Maybe<Cursor>(*self);
  }
  if (auto kw = c.keyword("mut")) c = kw->rest;
  auto self = self_keyword(c);
  if (!self) return Maybe<Cursor>();
  c = *self;
  if (auto colon = c.punct(':')) {
    QUARLO_TRY(type, skip_type(colon->rest));
    c = type;
  }
  return Maybe<Cursor>(c);
}

// The pattern of a typed parameter, taken whole up to the `:` that is not
// part of a `::`; the result is on that `:`.
Result<Cursor> skip_param_pattern(const Cursor& at) {
  Cursor c = at;
  while (!c.eof() && !c.punct(',')) {
    if (c.op("::")) {
      c = c.advance(2);
      continue;
    }
    if (c.punct(':')) {
      if (c == at) return expected(c, "a pattern");
      return c;
    }
    c = c.next();
  }
  return expected(c, "`:`");
}

// One parameter with its attributes, or the variadic marker that ends the
// list.
Result<Cursor> parse_param(const Cursor& at, void* signature) {
  Signature& sig = *static_cast<Signature*>(signature);
  Cursor c = skip_attributes(at);
  FnArg arg;
  bool is_variadic = false;
  if (auto dots = c.op("...")) {
    c = dots->rest;
    is_variadic = true;
  } else {
    QUARLO_TRY(receiver, skip_receiver(c));
    if (receiver) {
      arg.is_receiver = true;
      c = *receiver;
    } else {
      QUARLO_TRY(pattern, skip_param_pattern(c));
      c = pattern.next();
      if (auto dots = c.op("...")) {
        c = dots->rest;
        is_variadic = true;
      } else {
        QUARLO_TRY(type, skip_type(c));
        c = type;
      }
    }
  }
  if (!is_variadic) {
    arg.tokens = at.tokens_until(c);
    sig.inputs.push_back(arg);
    return c;
  }
  sig.variadic = at.tokens_until(c);
  // Nothing may follow a variadic marker but one trailing comma.
  Cursor end = c.punct(',') ? c.next() : c;
  QUARLO_TRY_STATUS(expect_end(end));
  return end;
}

// The inside of the parameter group.
Status parse_params(const Cursor& at, Signature& sig) {
  QUARLO_TRY_STATUS(read_separated(at, {parse_param, &sig}));
  return success();
}

}  // namespace

void Signature::to_tokens(TokenStream& out) const {
  if (constness) out.push(*constness);
  if (asyncness) out.push(*asyncness);
  if (unsafety) out.push(*unsafety);
  out.extend(abi);
  out.push(fn_token);
  out.push(ident);
  out.extend(generics.params);
  out.push(params);
  out.extend(arrow);
  if (output) output->to_tokens(out);
  out.extend(generics.where_clause);
}

ParseResult<Signature> parse_signature(const Cursor& at) {
  Signature sig;
  Cursor c = at;
  if (auto kw = c.keyword("const")) sig.constness = *kw->value, c = kw->rest;
  if (auto kw = c.keyword("async")) sig.asyncness = *kw->value, c = kw->rest;
  if (auto kw = c.keyword("unsafe")) sig.unsafety = *kw->value, c = kw->rest;
  if (auto kw = c.keyword("extern")) {
    Cursor after = kw->rest;
    if (auto abi = after.literal()) after = abi->rest;
    sig.abi = c.tokens_until(after);
    c = after;
  }
  QUARLO_TRY(fn, expect_keyword(c, "fn"));
  sig.fn_token = *fn.value;
  QUARLO_TRY(name, expect_ident(fn.rest));
  sig.ident = *name.value;
  QUARLO_TRY(generics, parse_generic_params(name.rest));
  sig.generics.params = generics.value;
  c = generics.rest;
  auto group = c.group(Delimiter::Parenthesis);
  if (!group) return expected(c, "`(`");
  sig.params = *group->group;
  QUARLO_TRY_STATUS(parse_params(group->inside, sig));
  c = group->after;
  if (auto arrow = c.op("->")) {
    sig.arrow = c.tokens_until(arrow->rest);
    QUARLO_TRY(output, parse_type(arrow->rest));
    sig.output = output.value;
    c = output.rest;
  }
  QUARLO_TRY(where, parse_where_clause(c));
  sig.generics.where_clause = where.value;
  return Step<Signature>{sig, where.rest};
}

}  // namespace quarlo::syntax
