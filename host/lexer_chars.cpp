// Character classes for the lexer, over UTF-8 text.
#include "host/lexer_internal.h"

namespace quarlo::host::lexing {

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
