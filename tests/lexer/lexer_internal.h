// Pieces shared by the lexer's files: character classes over UTF-8 text and
// the scanners for literals. Not for use outside the lexer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/lexical.h"
#include "syntax/utf8.h"
#include "syntax/xid.h"

namespace quarlo::host::lexing {

// A lexing error on the bytes [begin, end) of the text.
struct Fail {
  size_t begin;
  size_t end;
  std::string message;
};

// One decoded character: its code point and its length in bytes. A length of
// 0 means the bytes are not valid UTF-8 (or the text has ended).
using Char = syntax::Utf8Char;

inline Char decode(std::string_view text, size_t pos) { return syntax::decode_utf8(text, pos); }

using host::is_punct_char;
using syntax::is_ident_continue;
using syntax::is_ident_start;
using syntax::is_whitespace;
inline bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The end of the identifier characters starting at `pos` (`pos` itself when
// there are none there).
size_t skip_ident(std::string_view text, size_t pos);

// What a quoted literal holds and so which characters and escapes it allows.
enum class Quoted { Char, Byte, Str, ByteStr, CStr };

// What a literal scanner found: the byte after the literal and its suffix,
// or the error.
struct Scanned {
  size_t end = 0;
  std::optional<Fail> fail;
  Scanned(size_t end) : end(end) {}
  Scanned(Fail fail) : fail(std::move(fail)) {}
};

// Each scanner starts at `begin`, the first byte of the literal (its prefix
// if any). `open` is the opening quote (for raw strings, the first `#` or
// the quote).
Scanned scan_number(std::string_view text, size_t begin);
Scanned scan_quoted(std::string_view text, size_t begin, size_t open, Quoted kind);
Scanned scan_raw(std::string_view text, size_t begin, size_t open, Quoted kind);

}  // namespace quarlo::host::lexing
