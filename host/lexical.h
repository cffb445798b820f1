// Lexical facts of the language, each from its one table: punctuation
// characters, keywords that name path segments, names that cannot be raw,
// keywords of the later editions only.
#pragma once

#include "host/text_view.h"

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

// `crate`, `self`, `Self`, `super` and `$crate`.
constexpr bool is_path_keyword(Text text) {
#define QUARLO_PATH_KEYWORD(word) \
  if (text == word) return true;
#include "host/path_keywords.def"
#undef QUARLO_PATH_KEYWORD
  return false;
}

// Whether `r#` + `name` is refused.
constexpr bool cannot_be_raw(Text name) {
#define QUARLO_NOT_RAW(word) \
  if (name == word) return true;
#include "host/not_raw.def"
#undef QUARLO_NOT_RAW
  return false;
}

// `gen`: a keyword from the 2024 edition on, an identifier before.
constexpr bool is_edition_keyword(Text text) {
#define QUARLO_EDITION_KEYWORD(word) \
  if (text == word) return true;
#include "host/edition_keywords.def"
#undef QUARLO_EDITION_KEYWORD
  return false;
}

}  // namespace quarlo::host
