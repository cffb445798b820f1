// The punctuation characters of the language, from their one table: the
// bridge checks punctuation records against them.
#pragma once

namespace quarlo::host {

// The punctuation characters, `'` included, in one string.
inline constexpr char PUNCT_CHARS[] = {
#define QUARLO_PUNCT_CHAR(c) c,
#include "host/punct_chars.def"
#undef QUARLO_PUNCT_CHAR
    '\0'};

constexpr bool is_punct_char(char32_t c) {
  for (const char* p = PUNCT_CHARS; *p != 0; ++p)
    if (static_cast<unsigned char>(*p) == c) return true;
  return false;
}

}  // namespace quarlo::host
