// Value readers of the entry-point options, on the syntax layer's literal
// classification, string decoding and integer reading.
#include "src/entry/values.h"

#include "host/maybe.h"
#include "host/text_builder.h"
#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/path.h"
#include "syntax/path_text.h"
#include "syntax/xid.h"

namespace quarlo::entry {

using host::Maybe;
using host::Text;

namespace {

using syntax::LiteralKind;

Error failed(SpanRange span, Text field, Text as, Text detail = {}) {
  host::TextBuilder message("Failed to parse value of `");
  message.add(field).add("` as ").add(as);
  if (detail.empty()) {
    message.add('.');
  } else {
    message.add(": ").add(detail);
  }
  return Error::at(span, message.view());
}

// A word that some edition reserves, and that may be written raw.
bool reserved_in_some_edition(Text word) {
  return syntax::is_keyword_of_some_edition(word) && !syntax::cannot_be_raw(word);
}

// The path's tokens with every segment that some edition reserves written as
// a raw identifier, with its span: the caller's edition is unknown, and `r#`
// names the same item in each.
RuntimePath written_raw_where_reserved(TokenStream tokens) {
  for (TokenTree& token : tokens.mutable_trees())
    if (token.is_ident() && reserved_in_some_edition(token.text()))
      token = TokenTree::fixed(host::TokenKind::Ident,
                               host::TextBuilder("r#").add(token.text()).view(), token.span());
  return tokens;
}

// The readers of each kind, each value in the member of its kind.
Result<OptionValue> read_integer(TokenTree literal, SpanRange span, Text field) {
  if (syntax::classify_literal(literal) != LiteralKind::Int) return failed(span, field, "integer");
  auto parsed = syntax::int_literal_value(literal.text());
  if (!parsed) return failed(span, field, "integer", parsed.error());
  return OptionValue{.integer = parsed->value};
}

Result<OptionValue> read_string(TokenTree literal, SpanRange span, Text field) {
  switch (syntax::classify_literal(literal)) {
    case LiteralKind::Str:
      if (auto str = syntax::str_literal_value(literal.text()))
        return OptionValue{.string = host::arena_copy(str->value)};
      return failed(span, field, "string");
    case LiteralKind::Other:
      return OptionValue{.string = literal.text()};
    default:
      return failed(span, field, "string");
  }
}

Result<OptionValue> read_path(TokenTree literal, SpanRange span, Text field) {
  if (syntax::classify_literal(literal) != LiteralKind::Str) return failed(span, field, "path");
  auto str = syntax::str_literal_value(literal.text());
  if (!str) return failed(span, field, "path");
  Text quoted = host::TextBuilder("\"").add(str->value).add('"').view();
  if (!str->suffix.empty()) return failed(span, field, "path", quoted);
  // Identifiers as the compiler's lexer takes them; as the tables' own
  // Unicode takes them when the host does not tell (tests, fuzzers).
  Maybe<TokenStream> tokens = syntax::read_path_text(
      str->value, span.start, host::host_unicode_version().value_or(syntax::xid::TABLE_VERSION));
  if (!tokens) return failed(span, field, "path", quoted);
  // Identifier segments only: keywords other than `crate`, `self`, `super`
  // and `Self` are refused as in any path, and so are generic arguments.
  Result<syntax::Path> path = syntax::parse_path_all(*tokens, syntax::PathStyle::Expr);
  if (!path || path->qualified) return failed(span, field, "path", quoted);
  for (const syntax::PathSegment& segment : path->segments)
    if (segment.has_arguments) return failed(span, field, "path", quoted);
  return OptionValue{.path = written_raw_where_reserved(path->tokens)};
}

Result<OptionValue> read_bool(TokenTree literal, SpanRange span, Text field) {
  if (!syntax::is_bool_literal(literal)) return failed(span, field, "bool");
  return OptionValue{.boolean = literal.is_ident("true")};
}

}  // namespace

Result<OptionValue> read_value(ValueKind kind, TokenTree literal, SpanRange span, Text field) {
  switch (kind) {
    case ValueKind::Integer:
      return read_integer(literal, span, field);
    case ValueKind::String:
      return read_string(literal, span, field);
    case ValueKind::Path:
      return read_path(literal, span, field);
    case ValueKind::Bool:
      return read_bool(literal, span, field);
  }
  host::internal_error("an option of no known value kind");
}

}  // namespace quarlo::entry
