// The lexer: source text to token trees. One pass, with an explicit stack of
// open groups, so deep nesting costs memory up to the limit and never stack.
#include "tests/lexer/lexer.h"

#include <vector>

#include "syntax/keywords.h"
#include "tests/lexer/lexer_internal.h"

namespace quarlo::host {
namespace {

using lexing::Fail;
using lexing::Quoted;

// The delimiter characters, in `Delimiter` order.
constexpr std::string_view OPENERS = "({[";
// The closer of `OPENERS[d]` stands at the same index `d`, and `run` casts that index to
// `Delimiter`. Both strings and the enumeration must keep one order.
constexpr std::string_view CLOSERS = ")}]";

// Runs before any token is read, so the later steps can decode without handling broken sequences.
// A decoded size of 0 marks the bad spot, and the failure covers one byte: `a` followed by 0xFF
// fails with the range 1 to 2.
std::optional<Fail> check_utf8(std::string_view text) {
  for (size_t p = 0; p < text.size();) {
    lexing::Char c = lexing::decode(text, p);
    if (c.size == 0) return Fail{p, p + 1, "invalid UTF-8 in source text"};
    p += c.size;
  }
  return std::nullopt;
}

class Lexer {
 public:
  // The text is held as a view and the callback by reference, so both must outlive the lexer. The
  // entry pushed here is the top level; no closer removes it, which keeps `open_.back()` valid
  // throughout.
  Lexer(std::string_view text, const SpanForRange& span_for) : text_(text), span_for_(span_for) {
    open_.push_back(Open{Delimiter::None, 0, TokenStream()});
  }

  LexResult run();

 private:
  struct Open {
    Delimiter delim;
    size_t at;
    TokenStream tokens;
  };

  // Reading past the end gives NUL, so lookahead needs no bounds checks. A NUL in the text looks
  // the same, which is why tests for the end compare positions with the size.
  char at(size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
  Span span(size_t begin, size_t end) { return span_for_(begin, end); }
  Error error(const Fail& fail) { return Error::at(span(fail.begin, fail.end), fail.message); }
  // The list of the innermost open group, or the top level. The reference is good only until
  // `open_` is pushed to or popped.
  TokenStream& out() { return open_.back().tokens; }

  std::optional<Fail> skip_trivia();
  std::optional<Fail> token();
  std::optional<Fail> word();
  std::optional<Fail> quote_mark();
  void punct();
  void doc_comment(bool inner, std::string_view text, size_t begin, size_t end);
  std::optional<Fail> literal(size_t begin, lexing::Scanned scanned);

  std::string_view text_;
  const SpanForRange& span_for_;
  size_t pos_ = 0;
  std::vector<Open> open_;  // the top level, then each group not yet closed
};

// Each round drops trivia and then takes an opener, a closer or one token. For `a (b)`, `a` goes
// to the top level, `(` pushes an entry that collects `b`, and `)` turns this entry into a group
// appended to the top level. The first failure ends the run, and no partial stream is returned.
LexResult Lexer::run() {
  if (auto fail = check_utf8(text_)) return error(*fail);
  for (;;) {
    if (auto fail = skip_trivia()) return error(*fail);
    if (pos_ >= text_.size()) break;
    char c = text_[pos_];
    if (size_t d = OPENERS.find(c); d != std::string_view::npos) {
      // `open_` also counts the top level, so its size is the number of open groups plus one. With
      // a limit of 3, the third opener sees size 3 and passes, and the fourth sees 4 and is
      // refused.
      if (open_.size() > MAX_NESTING_DEPTH) {
        return Error::at(span(pos_, pos_ + 1), "too many nested delimiters: groups nest at most " +
                                                   std::to_string(MAX_NESTING_DEPTH) + " deep");
      }
      open_.push_back(Open{static_cast<Delimiter>(d), pos_, TokenStream()});
      ++pos_;
      continue;
    }
    if (size_t d = CLOSERS.find(c); d != std::string_view::npos) {
      std::string message = std::string("`") + c + "`";
      if (open_.size() == 1) {
        return Error::at(span(pos_, pos_ + 1), "unexpected closing delimiter: " + message);
      }
      Open& group = open_.back();
      if (group.delim != static_cast<Delimiter>(d)) {
        Span opener = span(group.at, group.at + 1);
        return Error(opener, span(pos_, pos_ + 1), "mismatched closing delimiter: " + message);
      }
      // The tokens are moved out before the pop destroys their entry, and the push comes after it
      // so that `out()` is the enclosing group. The span includes both delimiters: 0 to 3 for
      // `(b)`.
      TokenTree tree =
          TokenTree::group(group.delim, std::move(group.tokens), span(group.at, pos_ + 1));
      open_.pop_back();
      out().push(std::move(tree));
      ++pos_;
      continue;
    }
    if (auto fail = token()) return error(*fail);
  }
  // The innermost open group is the one reported: `( [` names the `[`.
  if (open_.size() > 1) {
    size_t opener = open_.back().at;
    return Error::at(span(opener, opener + 1),
                     std::string("unclosed delimiter: `") + text_[opener] + "`");
  }
  return std::move(open_.front().tokens);
}

// Skips whitespace and comments, turning doc comments into attributes.
std::optional<Fail> Lexer::skip_trivia() {
  for (;;) {
    lexing::Char c = lexing::decode(text_, pos_);
    if (c.size != 0 && lexing::is_whitespace(c.code)) {
      pos_ += c.size;
      continue;
    }
    if (at(pos_) != '/') return std::nullopt;
    size_t begin = pos_;
    if (at(begin + 1) == '/') {
      size_t end = text_.find('\n', begin);
      if (end == std::string_view::npos) end = text_.size();
      // `pos_` goes to the newline before a `\r` is cut from `end`, so scanning resumes past the
      // `\r` while the doc text and its span leave it out.
      pos_ = end;
      if (end > begin && text_[end - 1] == '\r') --end;
      // `///` and `//!` are doc comments, `////` is not.
      bool inner = at(begin + 2) == '!';
      bool outer = at(begin + 2) == '/' && at(begin + 3) != '/';
      if (inner || outer) doc_comment(inner, text_.substr(begin + 3, end - begin - 3), begin, end);
      continue;
    }
    // A `/` that starts no comment stays in place for `token`.
    if (at(begin + 1) != '*') return std::nullopt;
    size_t p = begin + 2;
    for (size_t depth = 1; depth > 0;) {
      if (p >= text_.size()) return Fail{begin, begin + 2, "unterminated block comment"};
      if (text_[p] == '/' && at(p + 1) == '*') {
        ++depth, p += 2;
      } else if (text_[p] == '*' && at(p + 1) == '/') {
        --depth, p += 2;
      } else {
        ++p;
      }
    }
    pos_ = p;
    // `/** … */` and `/*! … */` are doc comments, `/***/` and `/**/` are not.
    bool inner = at(begin + 2) == '!';
    bool outer = at(begin + 2) == '*' && at(begin + 3) != '*' && at(begin + 3) != '/';
    if (inner || outer) doc_comment(inner, text_.substr(begin + 3, p - 2 - (begin + 3)), begin, p);
  }
}

// `#` (`!` if inner) `[ doc = "text" ]`, all on the comment's span.
void Lexer::doc_comment(bool inner, std::string_view text, size_t begin, size_t end) {
  // Asked for once and reused, since the callback may hand out a new span on each call.
  Span s = span(begin, end);
  out().push(TokenTree::punct('#', Spacing::Alone, s));
  if (inner) out().push(TokenTree::punct('!', Spacing::Alone, s));
  TokenStream attr;
  attr.push(TokenTree::ident("doc", s));
  attr.push(TokenTree::punct('=', Spacing::Alone, s));
  attr.push(TokenTree::literal(string_literal_text(text), s));
  out().push(TokenTree::group(Delimiter::Bracket, std::move(attr), s));
}

std::optional<Fail> Lexer::literal(size_t begin, lexing::Scanned scanned) {
  // A failed scan is passed on before a tree is pushed or `pos_` moves.
  if (scanned.fail) return scanned.fail;
  size_t end = scanned.end;
  out().push(TokenTree::literal(std::string(text_.substr(begin, end - begin)), span(begin, end)));
  pos_ = end;
  return std::nullopt;
}

// One identifier, literal or punctuation character at `pos_`.
std::optional<Fail> Lexer::token() {
  // `run` has already taken delimiters and the end of the text, so a character is present here.
  // Quotes and digits are picked out before words and punctuation.
  lexing::Char c = lexing::decode(text_, pos_);
  if (c.code == '\'') return quote_mark();
  if (c.code == '"') return literal(pos_, lexing::scan_quoted(text_, pos_, pos_, Quoted::Str));
  if (lexing::is_digit(c.code)) return literal(pos_, lexing::scan_number(text_, pos_));
  if (lexing::is_ident_start(c.code)) return word();
  if (lexing::is_punct_char(c.code)) {
    punct();
    return std::nullopt;
  }
  std::string shown(text_.substr(pos_, c.size));
  // Control characters are shown as an escape so that the message stays readable: 0x1B splits into
  // 1 and 11 and becomes `\x1b`.
  if (c.code < 0x20 || c.code == 0x7F) {
    static const char HEX[] = "0123456789abcdef";
    shown = {'\\', 'x', HEX[c.code >> 4], HEX[c.code & 15]};
  }
  return Fail{pos_, pos_ + c.size, "unknown start of token: " + shown};
}

// A punctuation character: joint when another one follows at once (the `'`
// of a lifetime or character and the `/` of a comment do not count).
void Lexer::punct() {
  char c = text_[pos_];
  char next = at(pos_ + 1);
  // In `::a` the first `:` is joint and the second alone. In `+//` the `+` is alone, because the
  // slashes start a comment, but in `+/ b` it is joint. The cast keeps bytes from 0x80 up from
  // turning negative where `char` is signed.
  bool joint = lexing::is_punct_char(static_cast<unsigned char>(next)) && next != '\'' &&
               !(next == '/' && (at(pos_ + 2) == '/' || at(pos_ + 2) == '*'));
  out().push(TokenTree::punct(c, joint ? Spacing::Joint : Spacing::Alone, span(pos_, pos_ + 1)));
  ++pos_;
}

// An identifier, a raw identifier, or a literal with a letter prefix.
std::optional<Fail> Lexer::word() {
  size_t begin = pos_;
  // Needs an identifier start after `r#`, so the raw string `r#"x"#` falls through to the prefixes
  // below. The identifier's text keeps its `r#`.
  if (at(begin) == 'r' && at(begin + 1) == '#' &&
      lexing::is_ident_start(lexing::decode(text_, begin + 2).code)) {
    size_t end = lexing::skip_ident(text_, begin + 2);
    std::string_view name = text_.substr(begin + 2, end - begin - 2);
    if (syntax::cannot_be_raw(name))
      return Fail{begin, end, "`r#" + std::string(name) + "` cannot be a raw identifier"};
    out().push(TokenTree::ident(std::string(text_.substr(begin, end - begin)), span(begin, end)));
    pos_ = end;
    return std::nullopt;
  }
  size_t end = lexing::skip_ident(text_, begin);
  std::string_view word = text_.substr(begin, end - begin);
  char next = at(end);
  // A word is a prefix only when one of these characters touches it: `b"x"` is one literal, `b
  // "x"` an identifier and a string.
  if (next == '"' || next == '\'' || next == '#') {
    if (word == "b" && next == '\'')
      return literal(begin, lexing::scan_quoted(text_, begin, end, Quoted::Byte));
    if ((word == "b" || word == "c") && next == '"') {
      Quoted kind = word == "b" ? Quoted::ByteStr : Quoted::CStr;
      return literal(begin, lexing::scan_quoted(text_, begin, end, kind));
    }
    if (word == "r" || word == "br" || word == "cr") {
      Quoted kind = word == "r" ? Quoted::Str : word == "br" ? Quoted::ByteStr : Quoted::CStr;
      return literal(begin, lexing::scan_raw(text_, begin, end, kind));
    }
    return Fail{begin, end + 1, "prefix `" + std::string(word) + "` is unknown"};
  }
  out().push(TokenTree::ident(std::string(word), span(begin, end)));
  pos_ = end;
  return std::nullopt;
}

// A lifetime or label (`'` joint, then the name) or a character literal.
std::optional<Fail> Lexer::quote_mark() {
  size_t quote = pos_;
  lexing::Char first = lexing::decode(text_, quote + 1);
  lexing::Char second = lexing::decode(text_, quote + 1 + first.size);
  // The second character decides: `'a'` and `'1'` are character literals, while `'ab` and `'1a` go
  // on as possible lifetimes. A `'+` or a quote at the end of the text goes to the literal
  // scanner, which reports what is wrong with it.
  bool maybe_lifetime = first.size != 0 && second.code != '\'' &&
                        (lexing::is_ident_start(first.code) || lexing::is_digit(first.code));
  if (!maybe_lifetime) {
    return literal(quote, lexing::scan_quoted(text_, quote, quote, Quoted::Char));
  }
  size_t name = quote + 1;
  size_t end;
  if (first.code == 'r' && second.code == '#' &&
      lexing::is_ident_start(lexing::decode(text_, quote + 3).code)) {
    end = lexing::skip_ident(text_, quote + 3);  // a raw lifetime, `'r#name`
    std::string_view raw = text_.substr(quote + 3, end - quote - 3);
    if (syntax::cannot_be_raw(raw))
      return Fail{quote, end, "`'r#" + std::string(raw) + "` cannot be a raw lifetime"};
  } else {
    // The first character is stepped over unchecked because it may be a digit, which is refused
    // only once the whole name is known.
    end = name + first.size;
    for (lexing::Char c = lexing::decode(text_, end);
         c.size != 0 && lexing::is_ident_continue(c.code); c = lexing::decode(text_, end))
      end += c.size;
    // Tested before the digit, so `'12'` is reported as an overlong character literal and `'1a` as
    // a lifetime starting with a number.
    if (at(end) == '\'')
      return Fail{quote, end + 1, "character literal may only contain one codepoint"};
    if (lexing::is_digit(first.code))
      return Fail{quote, end, "lifetimes cannot start with a number"};
    if (at(end) == '#') {
      return Fail{quote, end + 1,
                  "prefix `" + std::string(text_.substr(quote, end - quote)) + "` is unknown"};
    }
  }
  // Pushed directly as joint, since `punct` would find a letter next and make the quote alone. For
  // `'r#a` the identifier is `r#a`.
  out().push(TokenTree::punct('\'', Spacing::Joint, span(quote, quote + 1)));
  out().push(TokenTree::ident(std::string(text_.substr(name, end - name)), span(name, end)));
  pos_ = end;
  return std::nullopt;
}

}  // namespace

LexResult lex(std::string_view text, Span span) {
  // The ranges are ignored, so every token, group and error carries the one span.
  return lex_with_spans(text, [span](size_t, size_t) { return span; });
}

LexResult lex_with_spans(std::string_view text, const SpanForRange& span_for) {
  return Lexer(text, span_for).run();
}

}  // namespace quarlo::host
