// Literal tokens: their kind, the values of string and integer literals, the
// negative number literal the compiler sends as two tokens, and building
// literal tokens for generated code.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "host/text.h"
#include "syntax/parse.h"

namespace quarlo::syntax {

using host::Maybe;
using host::Text;

enum class LiteralKind : uint8_t {
  Str,      // "…", r#"…"#
  ByteStr,  // b"…", br"…"
  CStr,     // c"…", cr"…"
  Char,     // 'a'
  Byte,     // b'a'
  Int,      // 1, 0xff, 1_000u64, -1
  Float,    // 1.0, 1e3, 2f32, -1.5
  Bool,     // the identifiers `true` and `false`
  Other,    // a literal of no form above
};

// The kind of a literal token, or of the identifier `true`/`false` (Bool).
// Any other token is Other.
LiteralKind classify_literal(const TokenTree& token);
LiteralKind classify_literal_text(Text text);

// The identifier `true` or `false`.
bool is_bool_literal(const TokenTree& token);

// The value of a string-like literal (string, byte string or C string, raw
// or not) after escape processing, and its suffix. Empty when the text is
// not a well-formed string-like literal.
struct StrValue {
  Text value;  // in the arena, or part of the literal's text
  Text suffix;
};
Maybe<StrValue> str_literal_value(Text text);

// The value of an integer literal as an unsigned 64-bit number, and its
// suffix. Fails with "invalid digit found in string" (a sign, a digit outside
// the base) or "number too large to fit in target type", as a message alone.
struct IntValue {
  uint64_t value = 0;
  Text suffix;
};
Result<IntValue, Text> int_literal_value(Text text);

// Where callers ask for a literal: one literal token, `true` or `false`, a
// `-` directly followed by a number literal (joined into one literal `-N`
// with the `-`'s span), or a none-delimited group holding exactly one of
// these. Returns the literal token and the cursor after it; empty when the
// cursor holds none of these.
Maybe<Step<TokenTree>> read_literal(const Cursor& at);

// A string literal token whose value is `value`.
TokenTree make_string_literal(Text value, Span span = Span::call_site());
// An integer literal token `<count>usize`.
TokenTree make_usize_literal(uint64_t count, Span span = Span::call_site());

}  // namespace quarlo::syntax
