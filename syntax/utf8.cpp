// UTF-8 code points in and out.
#include "syntax/utf8.h"

namespace quarlo::syntax {

// Converts between UTF-8 bytes and single code points. Decoding takes the length and the first
// bits from the lead byte, adds six bits per continuation byte, then checks the range; every
// failure returns size 0, so callers must test it before advancing.
Utf8Char decode_utf8(Text text, size_t pos) {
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
  // Checked before the loop, so a sequence cut off by the end of the text is rejected without
  // reading past it.
  if (pos + size > text.size()) return {};
  for (size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    // For E2 82 AC, code goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
  return {code, size};
}

// Picks the shortest form by range, so 0x7FF takes two bytes and 0x800 three.
void append_utf8(TextBuilder& out, char32_t code) {
  if (code < 0x80) {
    out.add(static_cast<char>(code));
  } else if (code < 0x800) {
    out.add(static_cast<char>(0xC0 | (code >> 6)));
    out.add(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.add(static_cast<char>(0xE0 | (code >> 12)));
    out.add(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.add(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.add(static_cast<char>(0xF0 | (code >> 18)));
    out.add(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.add(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.add(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace quarlo::syntax
