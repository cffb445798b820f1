// Character classes for the lexer, over UTF-8 text.
#include "host/lexer_internal.h"

namespace quarlo::host::lexing {

Char decode(std::string_view text, size_t pos) {
  if (pos >= text.size()) return {};
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  size_t size;
  char32_t code;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    size = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    size = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    size = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (pos + size > text.size()) return {};
  for (size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
  return {code, size};
}

bool is_whitespace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x85:    // next line
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return true;
    default:
      return false;
  }
}

namespace {
bool is_other_letter(char32_t c) {
  // C1 controls and the Unicode whitespace above are not letters.
  return c >= 0xA0 && !is_whitespace(c);
}
}  // namespace

bool is_ident_start(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || is_other_letter(c);
}

bool is_ident_continue(char32_t c) { return is_ident_start(c) || is_digit(c); }

bool is_punct_char(char32_t c) {
  return c < 0x80 && c != 0 && PUNCT_CHARS.find(static_cast<char>(c)) != std::string_view::npos;
}

size_t skip_ident(std::string_view text, size_t pos) {
  Char c = decode(text, pos);
  if (c.size == 0 || !is_ident_start(c.code)) return pos;
  pos += c.size;
  for (c = decode(text, pos); c.size != 0 && is_ident_continue(c.code); c = decode(text, pos))
    pos += c.size;
  return pos;
}

}  // namespace quarlo::host::lexing
