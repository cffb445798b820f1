// Literal kinds and values, read from the literal's text as written.
#include "syntax/literal.h"

#include <cstddef>

#include "host/maybe.h"
#include "host/text_builder.h"
#include "syntax/error.h"
#include "syntax/utf8.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Bytes from 0x80 up are parts of multi-byte UTF-8 characters. They count as identifier characters
// without being decoded, so a non-ASCII suffix is accepted byte by byte.
bool is_ident_continue(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_ident_start(char c) { return is_ident_continue(c) && !is_digit(c); }

// Empty or an identifier: what may follow a literal's body.
bool is_suffix(Text s) {
  if (s.empty()) return true;
  if (!is_ident_start(s[0])) return false;
  for (char c : s)
    if (!is_ident_continue(c)) return false;
  return true;
}

// The value of one hex digit in either case, or -1 for any other character. Callers test the sign,
// so the -1 must never reach their arithmetic.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class StrForm : uint8_t { Str, Bytes, CStr };

// Decodes the escape at `s[i]` (just past the backslash) into `out`, moving
// `i` past it. False when the escape is not one the form allows.
bool decode_escape(Text s, size_t& i, StrForm form, host::TextBuilder& out) {
  if (i >= s.size()) return false;
  char c = s[i++];
  switch (c) {
    case 'n':
      out.add('\n');
      return true;
    case 'r':
      out.add('\r');
      return true;
    case 't':
      out.add('\t');
      return true;
    case '\\':
    case '\'':
    case '"':
      out.add(c);
      return true;
    case '0':
      out.add('\0');
      return true;
    case 'x': {
      // Both digits must lie inside the text before either is read; `i` moves only once they are
      // accepted.
      if (i + 2 > s.size()) return false;
      int hi = hex_value(s[i]), lo = hex_value(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      int value = hi * 16 + lo;
      // In a Str, `\x` stands for an ASCII character, so `\x7F` passes and `\x80` does not. The
      // other forms take it as a raw byte up to FF.
      if (form == StrForm::Str && value > 0x7F) return false;
      i += 2;
      out.add(static_cast<char>(value));
      return true;
    }
    case 'u': {
      if (form == StrForm::Bytes || i >= s.size() || s[i] != '{') return false;
      ++i;
      uint32_t cp = 0;
      int digits = 0;
      for (; i < s.size() && s[i] != '}'; ++i) {
        if (s[i] == '_' && digits > 0) continue;
        int d = hex_value(s[i]);
        // The limit of six digits also keeps `cp` within 24 bits, so the multiplication below
        // cannot overflow.
        if (d < 0 || ++digits > 6) return false;
        cp = cp * 16 + static_cast<uint32_t>(d);
      }
      if (i >= s.size() || digits == 0) return false;
      ++i;  // '}'
      // Surrogates and values past 10FFFF are not Unicode scalar values and have no valid UTF-8
      // form.
      if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      syntax::append_utf8(out, cp);
      return true;
    }
    case '\n':
      // A backslash before a line break skips the break and the blanks after it.
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
      return true;
    default:
      return false;
  }
}

// `text` without its prefix (`b`, `c`): `"…"suffix` or `r#"…"#suffix`.
Maybe<StrValue> decode_quoted(Text text, StrForm form) {
  StrValue result;
  host::TextBuilder value;
  if (!text.empty() && text[0] == 'r') {
    // A raw string ends only at a quote followed by as many `#` as opened it. In `r##"a"#b"##` the
    // quote after `a` has one `#`, so it belongs to the value, which is `a"#b`.
    size_t hashes = 0;
    size_t i = 1;
    while (i < text.size() && text[i] == '#') ++hashes, ++i;
    // This also turns away a raw identifier such as `r#type`, where no quote follows the `#`.
    if (i >= text.size() || text[i] != '"') return nothing;
    size_t start = ++i;
    for (; i < text.size(); ++i) {
      if (text[i] != '"') continue;
      size_t h = 0;
      while (h < hashes && i + 1 + h < text.size() && text[i + 1 + h] == '#') ++h;
      if (h == hashes) break;
    }
    if (i >= text.size()) return nothing;
    // Nothing is decoded in a raw string, so its value is a slice of the text.
    result.value = text.substr(start, i - start);
    Text suffix = text.substr(i + 1 + hashes);
    if (!is_suffix(suffix)) return nothing;
    result.suffix = suffix;
    return result;
  }
  if (text.empty() || text[0] != '"') return nothing;
  size_t i = 1;
  // Until the first escape the value is the text as written, pointed at.
  bool escaped = false;
  while (true) {
    if (i >= text.size()) return nothing;
    char c = text[i];
    if (c == '"') break;
    if (c == '\\') {
      // The first escape switches from slicing to building, so what was passed over before it is
      // copied once. In `"ab\n"` the backslash is at index 3, and the two characters from index 1
      // are added.
      if (!escaped) value.add(text.substr(1, i - 1));
      escaped = true;
      ++i;
      // An escaped quote is consumed here, so the test for `"` above sees only the closing one.
      if (!decode_escape(text, i, form, value)) return nothing;
      continue;
    }
    if (escaped) value.add(c);
    ++i;
  }
  result.value = escaped ? value.view() : text.substr(1, i - 1);
  Text suffix = text.substr(i + 1);
  if (!is_suffix(suffix)) return nothing;
  result.suffix = suffix;
  return result;
}

// The parts of a number literal: digits (with `_`), base, suffix.
struct NumberParts {
  bool negative = false;
  bool is_float = false;
  unsigned base = 10;
  // Without the sign and without a `0x`, `0o` or `0b` prefix. For a float it also holds the point
  // and the exponent.
  Text digits;
  Text suffix;
};

// Cuts the text from left to right into sign, base prefix, digits and suffix. It gives nothing
// when no digit comes first or when what is left over is not an identifier. Digits too large for
// the base are kept here: `0b12` splits into base 2 and `12`, and int_literal_value refuses the 2.
Maybe<NumberParts> split_number(Text text) {
  NumberParts parts;
  if (!text.empty() && text[0] == '-') {
    parts.negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || !is_digit(text[0])) return nothing;
  size_t i = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
    parts.base = text[1] == 'x' ? 16 : text[1] == 'o' ? 8 : 2;
    i = 2;
    size_t start = i;
    while (i < text.size() &&
           (text[i] == '_' || (parts.base == 16 ? hex_value(text[i]) >= 0 : is_digit(text[i]))))
      ++i;
    parts.digits = text.substr(start, i - start);
  } else {
    while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
    // A fraction: `1.` or `1.5`, but not `1..2` or `1.foo` (never one token).
    if (i < text.size() && text[i] == '.' &&
        (i + 1 >= text.size() || (text[i + 1] != '.' && !is_ident_start(text[i + 1])))) {
      parts.is_float = true;
      ++i;
      while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
    }
    // An `e` is an exponent only if a digit follows, after an optional sign and underscores. `1e5`
    // becomes a float, while `1em` stays an integer with the suffix `em`.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      size_t j = i + 1;
      if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
      size_t k = j;
      while (k < text.size() && text[k] == '_') ++k;
      if (k < text.size() && is_digit(text[k])) {
        parts.is_float = true;
        i = k;
        while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
      }
    }
    parts.digits = text.substr(0, i);
  }
  parts.suffix = text.substr(i);
  if (!is_suffix(parts.suffix)) return nothing;
  // Only decimal numbers become floats by suffix: in `0x1f32` the `f32` was already read as hex
  // digits.
  if (parts.base == 10 && (parts.suffix == "f32" || parts.suffix == "f64")) parts.is_float = true;
  return parts;
}

}  // namespace

// Chooses the kind by the first one or two characters. Strings are then decoded in full, so a bad
// escape, a missing end quote or a bad suffix gives Other.
LiteralKind classify_literal_text(Text text) {
  if (text.empty()) return LiteralKind::Other;
  auto string_kind = [&](size_t prefix, LiteralKind kind, StrForm form) {
    return decode_quoted(text.substr(prefix), form) ? kind : LiteralKind::Other;
  };
  char c = text[0];
  char next = text.size() > 1 ? text[1] : '\0';
  if (c == '"' || (c == 'r' && (next == '"' || next == '#')))
    return string_kind(0, LiteralKind::Str, StrForm::Str);
  if (c == 'b' && next == '\'') return LiteralKind::Byte;
  if (c == 'b' && (next == '"' || next == 'r'))
    return string_kind(1, LiteralKind::ByteStr, StrForm::Bytes);
  if (c == 'c' && (next == '"' || next == 'r'))
    return string_kind(1, LiteralKind::CStr, StrForm::CStr);
  if (c == '\'')
    return text.size() >= 3 && text.find('\'', 1) != Text::npos ? LiteralKind::Char
                                                                : LiteralKind::Other;
  if (auto number = split_number(text))
    return number->is_float ? LiteralKind::Float : LiteralKind::Int;
  return LiteralKind::Other;
}

bool is_bool_literal(const TokenTree& token) {
  return token.is_ident("true") || token.is_ident("false");
}

// `true` and `false` are identifier tokens, so they are tested before anything that is not a
// literal token is turned away.
LiteralKind classify_literal(const TokenTree& token) {
  if (is_bool_literal(token)) return LiteralKind::Bool;
  if (!token.is_literal()) return LiteralKind::Other;
  return classify_literal_text(token.text());
}

// Gives nothing for literals that are not strings: after the prefix is dropped, decode_quoted
// finds neither a quote nor `r`.
Maybe<StrValue> str_literal_value(Text text) {
  if (text.empty()) return nothing;
  if (text[0] == 'b') return decode_quoted(text.substr(1), StrForm::Bytes);
  if (text[0] == 'c') return decode_quoted(text.substr(1), StrForm::CStr);
  return decode_quoted(text, StrForm::Str);
}

// Both error messages use the wording of Rust's own integer parsing.
Result<IntValue, Text> int_literal_value(Text text) {
  static constexpr char INVALID_DIGIT[] = "invalid digit found in string";
  auto parts = split_number(text);
  if (!parts || parts->is_float) return Text(INVALID_DIGIT);
  IntValue value;
  value.suffix = parts->suffix;
  bool any_digit = false;
  for (char c : parts->digits) {
    if (c == '_') continue;
    int d = hex_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= parts->base) return Text(INVALID_DIGIT);
    any_digit = true;
    uint64_t digit = static_cast<uint64_t>(d);
    // Tests before multiplying, so `value` never wraps. With 1844674407370955161 read so far, a
    // final 5 gives exactly UINT64_MAX and passes; a final 6 lowers the bound to
    // 1844674407370955160 and fails.
    if (value.value > (UINT64_MAX - digit) / parts->base)
      return Text("number too large to fit in target type");
    value.value = value.value * parts->base + digit;
  }
  // A sign is no digit of an unsigned number.
  if (!any_digit || parts->negative) return Text(INVALID_DIGIT);
  return value;
}

namespace {

// `-` directly followed by a number literal: one literal `-N` with the span
// of the `-`.
Maybe<Step<TokenTree>> negative_number(const Cursor& at) {
  const TokenTree* minus = at.peek();
  if (minus == nullptr || !minus->is_punct('-')) return nothing;
  if (const TokenTree* n = at.peek(1); n == nullptr || n->is_punct()) return nothing;
  auto number = at.next().literal();
  if (!number) return nothing;
  Text text = number->value->text();
  LiteralKind kind = classify_literal_text(text);
  // A literal token may already carry its sign, and split_number accepts one, so without the first
  // test `-` before `-1` would be joined into `--1`.
  if (text[0] == '-' || (kind != LiteralKind::Int && kind != LiteralKind::Float)) return nothing;
  return Step<TokenTree>{
      TokenTree::fixed(TokenKind::Literal, host::TextBuilder("-").add(text).view(), minus->span()),
      number->rest};
}

}  // namespace

Maybe<Step<TokenTree>> read_literal(const Cursor& at) {
  if (auto lit = at.literal()) return Step<TokenTree>{*lit->value, lit->rest};
  if (auto id = at.ident(); id && is_bool_literal(*id->value))
    return Step<TokenTree>{*id->value, id->rest};
  // A `$l:literal` fragment of a negative number holds its two tokens, inside
  // one none-delimited group per macro that passed it on.
  if (auto none = at.group(Delimiter::None)) {
    auto number = negative_number(at.fragment_contents());
    // The number must fill the group: `-1 + 2` only begins with one.
    if (!number || !number->rest.eof()) return nothing;
    // Reading goes on after the group, since `number->rest` is still inside it.
    return Step<TokenTree>{number->value, none->after};
  }
  return negative_number(at);
}

TokenTree make_string_literal(Text value, Span span) {
  return TokenTree::fixed(TokenKind::Literal, syntax::string_literal_text(value), span);
}

// The suffix fixes the type wherever the literal lands: 3 becomes `3usize`.
TokenTree make_usize_literal(uint64_t count, Span span) {
  return TokenTree::fixed(TokenKind::Literal,
                          host::TextBuilder().add_number(count).add("usize").view(), span);
}

}  // namespace quarlo::syntax
