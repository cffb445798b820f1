// The exported macro table on the C++ side: which operation answers each row,
// expanded from src/macros.def, and the core's C entry point, which serves
// the bridge's calls with it.
#include "src/dispatch.h"

#include "host/abort.h"
#include "host/ffi.h"
#include "host/serve.h"
#include "src/entry/drivers.h"
#include "src/macro_rows.h"
#include "src/select/clean_pattern.h"
#include "src/select/output_enum.h"
#include "syntax/error.h"

namespace quarlo {
namespace {

using host::Span;
using host::TokenStream;
using syntax::Error;

// The entry attributes for each set of the runtime's features: both
// runtimes, the basic runtime alone, or neither.
TokenStream main_rt_multi_thread(TokenStream args, TokenStream item) {
  return entry::main(args, item, true);
}
TokenStream main_rt(TokenStream args, TokenStream item) { return entry::main(args, item, false); }
TokenStream test_rt_multi_thread(TokenStream args, TokenStream item) {
  return entry::test(args, item, true);
}
TokenStream test_rt(TokenStream args, TokenStream item) { return entry::test(args, item, false); }
TokenStream main_no_rt(TokenStream, TokenStream) {
  return Error::at(Span::call_site(), "The #[quarlo::main] macro requires rt or rt-multi-thread.")
      .to_compile_error();
}
TokenStream test_no_rt(TokenStream, TokenStream) {
  return Error::at(Span::call_site(), "The #[quarlo::test] macro requires rt or rt-multi-thread.")
      .to_compile_error();
}

}  // namespace

TokenStream dispatch(uint32_t row, TokenStream args, TokenStream item) {
  // Every row is a case and there is no default: a row without its case is
  // a compiler warning.
  switch (static_cast<MacroRow>(row)) {
#define QUARLO_CALL_ATTRIBUTE(handler) handler(args, item)
#define QUARLO_CALL_FUNCTION(handler) handler(args)
#define QUARLO_MACRO(name, rust_name, kind, handler) \
  case ROW_##name:                                   \
    return QUARLO_CALL_##kind(handler);
#include "src/macros.def"
#undef QUARLO_MACRO
#undef QUARLO_CALL_FUNCTION
#undef QUARLO_CALL_ATTRIBUTE
  }
  throw host::InternalError{"the bridge asked for macro row ", row,
                            ", which the table does not have"};
}

}  // namespace quarlo

extern "C" int32_t quarlo_expand(uint32_t op, QuarloInStream args, QuarloInStream item,
                                 QuarloUnicodeVersion unicode, void* context,
                                 QuarloOpenGroup open_group, QuarloLeafText leaf_text,
                                 QuarloOutput* out) {
  return quarlo::host::serve(quarlo::dispatch, op, args, item, unicode, context, open_group,
                             leaf_text, out);
}
