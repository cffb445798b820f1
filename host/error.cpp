// Error values and their compile_error! rendering.
#include "host/error.h"

namespace quarlo::host {

Error::Error(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(const Error& other) = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

void wrong_alternative() { internal_error("a result read on the wrong side"); }

// Spans come from the outer tokens only: tokens with spans 4, 5 and 6 give a range from 4 to 6.
// The early return keeps `front()` and `back()` off an empty stream.
Error Error::covering(const TokenStream& tokens, std::string message) {
  if (tokens.is_empty()) return at(Span::call_site(), std::move(message));
  return Error(tokens.front().span(), tokens.back().span(), std::move(message));
}

std::string string_literal_text(std::string_view value) {
  static const char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(value.size() + 2);
  out.push_back('"');
  // Read as unsigned so that bytes from 0x80 up don't turn negative and pass for control
  // characters; they are copied unchanged, which keeps UTF-8 sequences whole.
  for (unsigned char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        // Remaining control bytes become two hex digits: 0x1b gives `\x1b`, from `HEX[1]` and
        // `HEX[11]`.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out.push_back(HEX[c >> 4]);
          out.push_back(HEX[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

// Appends after whatever `out` already holds. The first seven tokens carry the start span and the
// group and its literal the end span, so the invocation as a whole stretches over the reported
// range. Each pair of colons is joint then alone, which makes it read as `::`.
void Error::append_compile_error(TokenStream& out) const {
  out.push(TokenTree::punct(':', Spacing::Joint, start_));
  out.push(TokenTree::punct(':', Spacing::Alone, start_));
  out.push(TokenTree::ident("core", start_));
  out.push(TokenTree::punct(':', Spacing::Joint, start_));
  out.push(TokenTree::punct(':', Spacing::Alone, start_));
  out.push(TokenTree::ident("compile_error", start_));
  out.push(TokenTree::punct('!', Spacing::Alone, start_));
  TokenStream inner;
  inner.push(TokenTree::literal(string_literal_text(message_), end_));
  out.push(TokenTree::group(Delimiter::Brace, std::move(inner), end_));
}

TokenStream Error::to_compile_error() const {
  TokenStream out;
  append_compile_error(out);
  return out;
}

}  // namespace quarlo::host
