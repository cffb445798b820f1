// Identifier scanning for the lexer, over UTF-8 text.
#include "tests/lexer/lexer_internal.h"

namespace quarlo::host::lexing {

size_t skip_ident(std::string_view text, size_t pos) {
  Char c = decode(text, pos);
  if (c.size == 0 || !is_ident_start(c.code)) return pos;
  pos += c.size;
  for (c = decode(text, pos); c.size != 0 && is_ident_continue(c.code); c = decode(text, pos))
    pos += c.size;
  return pos;
}

}  // namespace quarlo::host::lexing
