// The lexer's literal scanners: numbers, quoted and raw literals, escapes.
#include <cstdint>

#include "tests/lexer/lexer_internal.h"

namespace quarlo::host::lexing {
namespace {

// Finds where a Rust literal ends and rejects one that is malformed, working on byte offsets into
// the text. For quoted and raw literals the closing delimiter is located first and the contents
// are checked afterwards, so an unterminated literal is reported before a bad character inside it.
// Ordinary quoted contents are walked one character or escape at a time, while numbers are read
// with one cursor that moves forward. The first failure ends the scan with the byte range to
// blame. A successful scan takes in any identifier characters that follow as a suffix, without
// judging them.
char at(std::string_view text, size_t pos) { return pos < text.size() ? text[pos] : '\0'; }

bool is_hex(char c) {
  return is_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// Expects a character that `is_hex` has accepted; anything else falls through to the last line and
// gives a meaningless value. For example, `f` gives 15.
unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// A character as a message shows it: itself when printable, else escaped.
std::string show(std::string_view text, size_t pos) {
  Char c = decode(text, pos);
  if (c.size == 0) return "end of input";
  switch (c.code) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\0':
      return "\\0";
    default:
      break;
  }
  if (c.code < 0x20 || c.code == 0x7F || is_whitespace(c.code)) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\\u{";
    bool started = false;
    for (int shift = 20; shift >= 0; shift -= 4) {
      unsigned digit = (c.code >> shift) & 15;
      if (digit != 0 || started || shift == 0) out.push_back(HEX[digit]), started = true;
    }
    return out + "}";
  }
  return std::string(text.substr(pos, c.size));
}

// `CStr` belongs to neither group: it takes Unicode text as `Str` does, but has its own rules for
// NUL and for hex escapes above 0x7F.
bool is_byte_kind(Quoted kind) { return kind == Quoted::Byte || kind == Quoted::ByteStr; }
bool is_single(Quoted kind) { return kind == Quoted::Char || kind == Quoted::Byte; }

const char* NUL_IN_C_STRING = "null characters in C string literals are not supported";

// Checks the escape at `pos` (a backslash) inside a literal whose contents
// end at `end`; on success `next` is the byte after the escape.
std::optional<Fail> check_escape(std::string_view text, size_t pos, size_t end, Quoted kind,
                                 size_t& next) {
  size_t p = pos + 1;
  if (p >= end) return Fail{pos, p, "unterminated escape in literal"};
  char c = text[p];
  switch (c) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '\'':
    case '"':
      next = p + 1;
      return std::nullopt;
    case '0':
      if (kind == Quoted::CStr) return Fail{pos, p + 1, NUL_IN_C_STRING};
      next = p + 1;
      return std::nullopt;
    case 'x': {
      for (size_t i = 1; i <= 2; ++i) {
        // The bound is the end of the contents, not of the text, so the closing quote is not taken
        // for a digit. With `"\x4"` the first digit is found and the second position is already
        // `end`, which gives "too short".
        if (p + i >= end) return Fail{pos, p + i, "numeric character escape is too short"};
        if (!is_hex(text[p + i]))
          return Fail{pos, p + i + decode(text, p + i).size,
                      "invalid character in numeric character escape: `" + show(text, p + i) + "`"};
      }
      unsigned value = hex_value(text[p + 1]) * 16 + hex_value(text[p + 2]);
      // `\x7F` is 7 * 16 + 15 = 127 and passes everywhere; `\x80` is 128 and passes in byte and C
      // strings, which may hold arbitrary non-zero bytes.
      if (value > 0x7F && !is_byte_kind(kind) && kind != Quoted::CStr)
        return Fail{pos, p + 3, "out of range hex escape"};
      if (value == 0 && kind == Quoted::CStr) return Fail{pos, p + 3, NUL_IN_C_STRING};
      next = p + 3;
      return std::nullopt;
    }
    case 'u': {
      if (is_byte_kind(kind)) return Fail{pos, p + 1, "unicode escape in byte string"};
      if (at(text, p + 1) != '{' || p + 1 >= end)
        return Fail{pos, p + 1, "incorrect unicode escape sequence"};
      size_t q = p + 2;
      size_t digits = 0;
      uint32_t value = 0;
      for (;; ++q) {
        if (q >= end) return Fail{pos, q, "unterminated unicode escape"};
        char d = text[q];
        if (d == '}') break;
        if (d == '_') {
          if (digits == 0) return Fail{pos, q + 1, "invalid start of unicode escape: `_`"};
          continue;
        }
        if (!is_hex(d))
          return Fail{pos, q + decode(text, q).size,
                      "invalid character in unicode escape: `" + show(text, q) + "`"};
        // Tested before the digit is added, so `value` stays within 24 bits and cannot overflow.
        if (++digits > 6) return Fail{pos, q + 1, "overlong unicode escape"};
        value = value * 16 + hex_value(d);
      }
      if (digits == 0) return Fail{pos, q + 1, "empty unicode escape"};
      if (value > 0x10FFFF) return Fail{pos, q + 1, "invalid unicode character escape"};
      if (value >= 0xD800 && value <= 0xDFFF)
        return Fail{pos, q + 1, "unicode escape must not be a surrogate"};
      if (value == 0 && kind == Quoted::CStr) return Fail{pos, q + 1, NUL_IN_C_STRING};
      next = q + 1;
      return std::nullopt;
    }
    case '\r':
    case '\n':
      // A CR counts as a line end here just when LF follows it; a lone CR after the backslash
      // falls out of the switch and is reported as an unknown escape.
      if (!is_single(kind) && (c == '\n' || at(text, p + 1) == '\n')) {
        // A line continuation: the newline and the blanks after it vanish.
        size_t q = p + 1;
        while (q < end && (text[q] == ' ' || text[q] == '\t' || text[q] == '\n' || text[q] == '\r'))
          ++q;
        next = q;
        return std::nullopt;
      }
      break;
    default:
      break;
  }
  return Fail{pos, p + decode(text, p).size, "unknown character escape: `" + show(text, p) + "`"};
}

// Checks the contents [begin, end) of a quoted literal that starts at `lit`.
std::optional<Fail> check_contents(std::string_view text, size_t lit, size_t begin, size_t end,
                                   Quoted kind) {
  size_t units = 0;
  for (size_t p = begin; p < end;) {
    Char c = decode(text, p);
    ++units;
    if (c.code == '\\') {
      // `p` is passed twice: by value as the start of the escape and by reference as `next`, so
      // the callee can move it forward without losing the start it needs for errors.
      if (auto fail = check_escape(text, p, end, kind, p)) return fail;
      continue;
    }
    // This is where `'''` is refused: `scan_quoted` takes its middle quote for the content and
    // leaves the complaint to this test.
    if (is_single(kind) && (c.code == '\'' || c.code == '\n' || c.code == '\r' || c.code == '\t')) {
      return Fail{p, p + 1,
                  std::string(kind == Quoted::Byte ? "byte" : "character") +
                      " constant must be escaped: `" + show(text, p) + "`"};
    }
    // Applies to characters written directly; a byte of 0x80 or more has to be written as a `\x`
    // escape.
    if (is_byte_kind(kind) && c.code >= 0x80) {
      return Fail{p, p + c.size,
                  kind == Quoted::Byte ? "non-ASCII character in byte literal"
                                       : "non-ASCII character in byte string literal"};
    }
    if (!is_single(kind) && c.code == '\r')
      return Fail{p, p + 1, "bare CR not allowed in string, use \\r instead"};
    if (kind == Quoted::CStr && c.code == 0) return Fail{p, p + 1, NUL_IN_C_STRING};
    p += c.size;
  }
  if (is_single(kind) && units == 0) {
    return Fail{lit, end + 1,
                kind == Quoted::Byte ? "empty byte literal" : "empty character literal"};
  }
  if (is_single(kind) && units > 1) {
    return Fail{lit, end + 1,
                kind == Quoted::Byte ? "byte literal may only contain one byte"
                                     : "character literal may only contain one codepoint"};
  }
  return std::nullopt;
}

}  // namespace

// Expects a digit at `begin`, which is why the cursor starts one byte later.
Scanned scan_number(std::string_view text, size_t begin) {
  size_t p = begin + 1;
  // Moves the shared cursor `p` over digits and underscores and tells whether there was a real
  // digit. That makes `0x_` an error although the underscore is consumed.
  auto eat_digits = [&](bool hex) {
    bool any = false;
    for (char c = at(text, p); c == '_' || (hex ? is_hex(c) : is_digit(c)); c = at(text, ++p))
      any = any || c != '_';
    return any;
  };
  const char* base = nullptr;  // the name of a base other than ten
  bool decimal_prefix_only = false;
  if (text[begin] == '0') {
    char c = at(text, p);
    if (c == 'b' || c == 'o' || c == 'x') {
      base = c == 'b' ? "binary" : c == 'o' ? "octal" : "hexadecimal";
      ++p;
      if (!eat_digits(c == 'x')) return Fail{begin, p, "no valid digits found for number"};
    } else if (is_digit(c) || c == '_') {
      eat_digits(false);
    } else if (c != '.' && c != 'e' && c != 'E') {
      // As in `0u8` or `0)`: no fraction or exponent can follow, so what comes next is at most a
      // suffix.
      decimal_prefix_only = true;  // just `0`
    }
  } else {
    eat_digits(false);
  }

  bool is_float = false;
  if (!decimal_prefix_only) {
    char c = at(text, p);
    auto exponent = [&]() -> std::optional<Fail> {
      ++p;  // the `e`
      if (at(text, p) == '+' || at(text, p) == '-') ++p;
      // An `e` right after the digits commits to an exponent, so `1e` and `1e+` are errors rather
      // than a number with a suffix.
      if (!eat_digits(false)) return Fail{begin, p, "expected at least one digit in exponent"};
      return std::nullopt;
    };
    // `1.` is a float, but `1..2` and `1.foo` are an integer and a `.`.
    if (c == '.' && at(text, p + 1) != '.' && !is_ident_start(decode(text, p + 1).code)) {
      is_float = true;
      ++p;
      // `1.` may end here without a fraction. `1.e3` doesn't reach this point, because `e` can
      // start an identifier and the dot is then left out of the number.
      if (is_digit(at(text, p))) {
        eat_digits(false);
        if (at(text, p) == 'e' || at(text, p) == 'E') {
          if (auto fail = exponent()) return *fail;
        }
      }
    } else if (c == 'e' || c == 'E') {
      is_float = true;
      if (auto fail = exponent()) return *fail;
    }
  }
  // Reached by `0b1e3` and `0x1.0`. `0x1e3` is an integer, since its `e` was already taken as a
  // hex digit.
  if (is_float && base != nullptr)
    return Fail{begin, p, std::string(base) + " float literal is not supported"};
  return skip_ident(text, p);
}

Scanned scan_quoted(std::string_view text, size_t begin, size_t open, Quoted kind) {
  size_t p = open + 1;
  size_t close;
  if (is_single(kind)) {
    Char first = decode(text, p);
    // Has to come before the loop below, which would take the slash of `'/'` for the start of a
    // comment. A backslash is excluded because the quote after it may be escaped.
    if (first.size != 0 && first.code != '\\' && at(text, p + first.size) == '\'') {
      close = p + first.size;  // one character, the common case
    } else {
      // Stop at the closing quote, or where the literal plainly was never
      // closed: a comment or a line end.
      for (;;) {
        char c = at(text, p);
        if (p >= text.size() || c == '/' || (c == '\n' && at(text, p + 1) != '\'')) {
          return Fail{begin, p,
                      kind == Quoted::Byte ? "unterminated byte constant"
                                           : "unterminated character literal"};
        }
        if (c == '\'') break;
        // Steps over a backslash together with the character after it, so in `'\''` the second
        // quote is skipped and the third one closes.
        p += c == '\\' ? 1 + decode(text, p + 1).size : decode(text, p).size;
      }
      close = p;
    }
  } else {
    for (;;) {
      if (p >= text.size()) {
        // Blames the text up to the opening quote, not everything to the end of the input.
        return Fail{begin, open + 1,
                    kind == Quoted::ByteStr ? "unterminated double quote byte string"
                    : kind == Quoted::CStr  ? "unterminated C string"
                                            : "unterminated double quote string"};
      }
      char c = text[p];
      if (c == '"') break;
      // Going byte by byte is enough, as no byte of a multi-byte UTF-8 character equals a quote or
      // a backslash. Pairing `\\` makes the quote in `"a\\"` close the string, while the one in
      // `\"` does not.
      p += c == '\\' && (at(text, p + 1) == '\\' || at(text, p + 1) == '"') ? 2 : 1;
    }
    close = p;
  }
  if (auto fail = check_contents(text, begin, open + 1, close, kind)) return *fail;
  return skip_ident(text, close + 1);
}

Scanned scan_raw(std::string_view text, size_t begin, size_t open, Quoted kind) {
  // The most hashes a raw string may be delimited by.
  constexpr size_t MAX_RAW_HASHES = 255;
  size_t p = open;
  while (at(text, p) == '#') ++p;
  size_t hashes = p - open;
  if (p >= text.size()) return Fail{begin, p, "unterminated raw string"};
  if (text[p] != '"') {
    return Fail{begin, p + decode(text, p).size,
                "found invalid character; only `#` is allowed in raw string delimitation: " +
                    show(text, p)};
  }
  if (hashes > MAX_RAW_HASHES) {
    return Fail{begin, p,
                "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols"};
  }
  size_t contents = p + 1;
  size_t close;
  for (size_t from = contents;;) {
    close = text.find('"', from);
    if (close == std::string_view::npos) return Fail{begin, contents, "unterminated raw string"};
    // Counts no more hashes than the opening had. In `r##"a"#b"##` the quote after `a` has one
    // hash of two, so the search resumes behind it; hashes beyond the needed number are left for
    // the next token.
    size_t n = 0;
    while (n < hashes && at(text, close + 1 + n) == '#') ++n;
    if (n == hashes) break;
    from = close + 1;
  }
  // Backslashes are ordinary text in a raw literal, so no escapes are looked at, just the
  // characters the kind forbids.
  for (size_t q = contents; q < close;) {
    Char c = decode(text, q);
    if (kind == Quoted::ByteStr && c.code >= 0x80)
      return Fail{q, q + c.size, "non-ASCII character in raw byte string literal"};
    if (kind == Quoted::CStr && c.code == 0) return Fail{q, q + 1, NUL_IN_C_STRING};
    if (c.code == '\r') return Fail{q, q + 1, "bare CR not allowed in raw string"};
    q += c.size;
  }
  return skip_ident(text, close + 1 + hashes);
}

}  // namespace quarlo::host::lexing
