// Stripping binding modifiers from a `select!` branch pattern.
#include "src/select/clean_pattern.h"

namespace quarlo::select {

using syntax::Pattern;
using syntax::PatternKind;

void clean_pattern(Pattern& pattern) {
  switch (pattern.kind) {
    case PatternKind::Ident:
      pattern.by_ref.reset();
      pattern.mutability.reset();
      if (pattern.sub) clean_pattern(*pattern.sub);
      return;
    case PatternKind::Reference:
      pattern.mutability.reset();
      clean_pattern(*pattern.sub);
      return;
    case PatternKind::Paren:  // parentheses change nothing in what it means
    case PatternKind::Group:  // a `$p:pat` is the pattern it holds
      clean_pattern(*pattern.sub);
      return;
    case PatternKind::Or:
    case PatternKind::Slice:
    case PatternKind::Tuple:
    case PatternKind::TupleStruct:
      for (Pattern* item : pattern.list.items) clean_pattern(*item);
      return;
    case PatternKind::Struct:
      for (const syntax::FieldPattern& field : pattern.fields) clean_pattern(*field.pattern);
      return;
    default:  // `box` and the kinds without bindings
      return;
  }
}

host::TokenStream clean_pattern_macro(host::TokenStream input) {
  auto parsed = syntax::parse_single_pattern_all(input);
  if (!parsed) return input;
  Pattern* top = &parsed.value();
  // A `$p:pat` fragment comes back as the cleaned pattern it holds; an
  // or-pattern stays inside its group, so the result is still one pattern.
  while (top->kind == PatternKind::Group && top->sub->kind != PatternKind::Or) top = top->sub;
  clean_pattern(*top);
  return top->into_tokens();
}

}  // namespace quarlo::select
