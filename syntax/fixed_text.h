// Generator text split into tokens while the program is compiled, so that
// writing a fixed run of tokens costs nothing but making the trees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/lexical.h"

namespace quarlo::syntax {

// Called only while a `FixedText` is built at compile time: naming it there
// stops the compilation, and its name says why.
void generator_text_is_malformed();

// Identifiers, string literals without escapes, punctuation and the three
// delimiters, separated by blanks as the generators write them: punctuation
// is joint only where two characters touch (`::`, `>>`), and `( … )`,
// `[ … ]`, `{ … }` are groups. Other literals go through the builder's own
// appends.
class FixedText {
 public:
  static constexpr size_t MAX_TOKENS = 40;
  static constexpr size_t MAX_DEPTH = 4;

  enum class Kind : uint8_t { Ident, Literal, Punct, Open, Close };

  struct Token {
    Kind kind;
    // Punct: the character; Open: the delimiter (host::Delimiter's value).
    char ch;
    // Ident, Literal: where its text starts in the source, and its length.
    // Punct: 1 when joint. Open: the number of trees directly inside the
    // group.
    uint8_t offset;
    uint8_t len;
  };

  consteval FixedText(const char* source) : source_(source) {
    size_t depth = 0;
    char open[MAX_DEPTH] = {};
    size_t open_at[MAX_DEPTH] = {};
    size_t i = 0;
    while (source[i] != 0) {
      const char c = source[i];
      if (c == ' ') {
        ++i;
      } else if (is_ident_start(c)) {
        const size_t start = i;
        while (is_ident_start(source[i]) || (source[i] >= '0' && source[i] <= '9')) ++i;
        if (start > 255 || i - start > 255) generator_text_is_malformed();
        add({Kind::Ident, 0, static_cast<uint8_t>(start), static_cast<uint8_t>(i - start)}, depth,
            open_at);
      } else if (c == '"') {
        // A string literal without escapes, quotes included.
        const size_t start = i++;
        while (source[i] != '"') {
          if (source[i] == 0 || source[i] == '\\') generator_text_is_malformed();
          ++i;
        }
        ++i;
        if (start > 255 || i - start > 255) generator_text_is_malformed();
        add({Kind::Literal, 0, static_cast<uint8_t>(start), static_cast<uint8_t>(i - start)}, depth,
            open_at);
      } else if (c == '(' || c == '[' || c == '{') {
        if (depth == MAX_DEPTH) generator_text_is_malformed();
        add({Kind::Open, static_cast<char>(c == '(' ? 0 : c == '{' ? 1 : 2), 0, 0}, depth, open_at);
        open[depth] = c;
        open_at[depth++] = count_ - 1;
        ++i;
      } else if (c == ')' || c == ']' || c == '}') {
        if (depth == 0 || open[depth - 1] != (c == ')' ? '(' : c == ']' ? '[' : '{'))
          generator_text_is_malformed();
        --depth;
        if (count_ == MAX_TOKENS) generator_text_is_malformed();
        tokens_[count_++] = {Kind::Close, 0, 0, 0};
        ++i;
      } else if (is_punct(c)) {
        add({Kind::Punct, c, static_cast<uint8_t>(is_punct(source[i + 1]) ? 1 : 0), 0}, depth,
            open_at);
        ++i;
      } else {
        generator_text_is_malformed();
      }
    }
    if (depth != 0) generator_text_is_malformed();
  }

  const char* source() const { return source_; }
  const Token* begin() const { return tokens_; }
  const Token* end() const { return tokens_ + count_; }
  // The number of trees at the top level (a group counts one).
  size_t top_level() const { return top_level_; }

 private:
  static constexpr bool is_ident_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
  // The punctuation characters of the language (the `'` of lifetimes left
  // out: generator text has none).
  static constexpr bool is_punct(char c) { return c != '\'' && host::is_punct_char(c); }
  // Appends a tree at `depth`, counting it in the group that holds it.
  constexpr void add(Token token, size_t depth, const size_t* open_at) {
    if (count_ == MAX_TOKENS) generator_text_is_malformed();
    if (depth == 0) {
      ++top_level_;
    } else {
      ++tokens_[open_at[depth - 1]].len;
    }
    tokens_[count_++] = token;
  }

  const char* source_;
  Token tokens_[MAX_TOKENS] = {};
  size_t count_ = 0;
  size_t top_level_ = 0;
};

}  // namespace quarlo::syntax
