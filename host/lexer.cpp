// The lexer: source text to token trees (work in progress).
#include "host/lexer.h"

namespace quarlo::host {

LexResult lex(std::string_view text, Span span) {
  return lex_with_spans(text, [span](size_t, size_t) { return span; });
}

LexResult lex_with_spans(std::string_view text, const SpanForRange& span_for) {
  if (text.empty()) return TokenStream();
  return Error::at(span_for(0, text.size()), "the lexer is not implemented yet");
}

}  // namespace quarlo::host
