// The entry-point drivers and their two helpers.
#include "src/entry/drivers.h"

#include <cstddef>

#include "host/maybe.h"
#include "host/text.h"
#include "src/entry/args.h"
#include "src/entry/generate.h"
#include "src/entry/item_fn.h"
#include "syntax/meta.h"

namespace quarlo::entry {

using host::Maybe;
using host::Text;
namespace {

// `*` stands for any single segment, such as an edition name. The header `test_header` writes,
// `::core::prelude::v1::test`, fits the first row, so a function this macro has already expanded
// is recognised as a test.
constexpr Text TEST_ATTRIBUTE_PATTERNS[2][4] = {
    {"core", "prelude", "*", "test"},
    {"std", "prelude", "*", "test"},
};

// The configuration from the arguments, unless `check` already failed.
Result<FinalConfig> read_config(const ItemFn& item, const TokenStream& args, bool is_test,
                                bool multi_thread_enabled, Maybe<Error> check) {
  // Returning before the arguments are parsed keeps the result to one error: a failed check hides
  // whatever is wrong in `args`.
  if (check) return *check;
  QUARLO_TRY(list, syntax::parse_meta_list(args));
  return build_config(item, list, is_test, multi_thread_enabled);
}

TokenStream generate(ItemFn item, bool is_test, Result<FinalConfig> config) {
  if (config) return parse_knobs(item, is_test, config.value());
  // The function is still emitted ahead of the error, so code that names it resolves and adds no
  // follow-on errors.
  return token_stream_with_error(parse_knobs(item, is_test, FALLBACK_CONFIG), config.error());
}

}  // namespace

TokenStream main(TokenStream args, TokenStream item, bool multi_thread_enabled) {
  Result<ItemFn> parsed = ItemFn::parse(item);
  if (!parsed) return token_stream_with_error(item, parsed.error());
  ItemFn fn = parsed.value();

  Maybe<Error> check;
  // Parameters are refused here only under the name `main`; `fn serve(port: u16)` passes this
  // check.
  if (fn.signature.ident.is_ident("main") && !fn.signature.params_empty())
    check = Error::at(fn.signature.ident.span(), "the main function cannot accept arguments");
  Result<FinalConfig> config = read_config(fn, args, false, multi_thread_enabled, check);
  return generate(fn, false, config);
}

TokenStream test(TokenStream args, TokenStream item, bool multi_thread_enabled) {
  Result<ItemFn> parsed = ItemFn::parse(item);
  if (!parsed) return token_stream_with_error(item, parsed.error());
  ItemFn fn = parsed.value();

  Maybe<Error> check;
  // `attrs()` lists outer attributes before inner ones, so `#![test]` inside the body counts too,
  // and the first match alone is reported.
  for (const syntax::Attribute* attribute : fn.attrs()) {
    if (is_test_attribute(*attribute)) {
      check = Error(attribute->pound.span(), attribute->bracket.span(),
                    "second test attribute is supplied, consider removing or changing the order "
                    "of your test attributes");
      break;
    }
  }
  Result<FinalConfig> config = read_config(fn, args, true, multi_thread_enabled, check);
  return generate(fn, true, config);
}

bool is_test_attribute(const syntax::Attribute& attribute) {
  if (!attribute.is_bare_path()) return false;
  const syntax::Path& path = attribute.meta->path;
  const List<syntax::PathSegment>& segments = path.segments;
  // `::test` fails here and then at the length test. The four-segment form ignores the leading
  // colon, so `core::…` and `::core::…` both match.
  if (!path.leading_colon && segments.size() == 1 && !segments[0].has_arguments &&
      segments[0].ident.is_ident("test"))
    return true;
  if (segments.size() != 4) return false;
  for (const auto& pattern : TEST_ATTRIBUTE_PATTERNS) {
    bool matches = true;
    // `std::prelude::v1::test` fails the first row at `i = 0`, then fits the second. A segment
    // with arguments fails even against `*`.
    for (size_t i = 0; i < 4 && matches; ++i) {
      matches = !segments[i].has_arguments &&
                (pattern[i] == "*" || segments[i].ident.is_ident(pattern[i]));
    }
    if (matches) return true;
  }
  return false;
}

TokenStream token_stream_with_error(TokenStream tokens, Error error) {
  error.append_compile_error(tokens);
  return tokens;
}

}  // namespace quarlo::entry
