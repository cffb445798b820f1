// Error values and their compile_error! rendering.
#include "syntax/error.h"

#include <cstring>

namespace quarlo::syntax {

using host::arena_allocate;
using host::arena_copy;
using host::Delimiter;
using host::internal_error;
using host::Spacing;
using host::TokenKind;
using host::TokenTree;

// Keeps a message with a start and an end span and turns it into tokens on request. The
// constructor copies the text into the arena and stores a bare pointer and a 32-bit length, so the
// caller's buffer need not outlive the error. Rendering goes from `to_compile_error` through
// `append_compile_error`, which quotes the message with `string_literal_text`.
Error::Error(Span start, Span end, Text message) : start_(start), end_(end) {
  Text copy = arena_copy(message);
  message_ = copy.data();
  len_ = static_cast<uint32_t>(copy.size());
}

void wrong_alternative() { internal_error("a result read on the wrong side"); }

Error Error::covering(const TokenStream& tokens, Text message) {
  // `front` and `back` need a token to read, so an empty stream is answered first.
  if (tokens.is_empty()) return at(Span::call_site(), message);
  return Error(tokens.front().span(), tokens.back().span(), message);
}

Text string_literal_text(Text value) {
  static const char HEX[] = "0123456789abcdef";
  // At most four characters a byte, and the quotes.
  char* out = static_cast<char*>(arena_allocate(4 * value.size() + 2));
  size_t n = 0;
  auto put = [&](const char* text) {
    size_t len = std::strlen(text);
    std::memcpy(out + n, text, len);
    n += len;
  };
  out[n++] = '"';
  // Reading bytes as unsigned sends those from 0x80 up to the plain copy, so UTF-8 text stays
  // intact; as negative chars they would pass the `< 0x20` test.
  for (unsigned char c : value) {
    switch (c) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      case '\0':
        put("\\0");
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          put("\\x");
          // Byte 0x1b becomes `\x1b`: the high half 1, then the low half 11 as `b`. These four
          // characters are the longest escape, which the buffer size counts on.
          out[n++] = HEX[c >> 4];
          out[n++] = HEX[c & 15];
        } else {
          out[n++] = static_cast<char>(c);
        }
    }
  }
  out[n++] = '"';
  return {out, n};
}

// The path and `!` carry the start span, the braces and the literal the end span, so the
// invocation covers the error's range.
void Error::append_compile_error(TokenStream& out) const {
  out.push(TokenTree::punct(':', Spacing::Joint, start_));
  out.push(TokenTree::punct(':', Spacing::Alone, start_));
  out.push(TokenTree::fixed(TokenKind::Ident, "core", start_));
  out.push(TokenTree::punct(':', Spacing::Joint, start_));
  out.push(TokenTree::punct(':', Spacing::Alone, start_));
  out.push(TokenTree::fixed(TokenKind::Ident, "compile_error", start_));
  out.push(TokenTree::punct('!', Spacing::Alone, start_));
  TokenStream inner;
  inner.push(TokenTree::fixed(TokenKind::Literal, string_literal_text(message()), end_));
  out.push(TokenTree::group(Delimiter::Brace, inner, end_));
}

TokenStream Error::to_compile_error() const {
  TokenStream out;
  append_compile_error(out);
  return out;
}

}  // namespace quarlo::syntax
