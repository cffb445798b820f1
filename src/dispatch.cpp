// The exported macro table on the C++ side: which operation answers each row.
#include "host/dispatch.h"

#include "host/error.h"
#include "src/entry/drivers.h"
#include "src/macro_rows.h"
#include "src/select/clean_pattern.h"
#include "src/select/output_enum.h"

#ifdef QUARLO_FAULT_INJECTION
// The bridge's own round-trip check, in the test build of the core only
// (defined by the fault-injection tests).
quarlo::host::TokenStream quarlo_bridge_echo(const quarlo::host::TokenStream& args);
#endif

namespace quarlo::host {

TokenStream dispatch(uint32_t row, TokenStream args, TokenStream item) {
  (void)args;
  (void)item;
  switch (row) {
    case ROW_MAIN:
      return entry::main(args, item, true);
    case ROW_MAIN_RT:
      return entry::main(args, item, false);
    case ROW_TEST:
      return entry::test(args, item, true);
    case ROW_TEST_RT:
      return entry::test(args, item, false);
    case ROW_MAIN_FAIL:
      return Error::at(Span::call_site(),
                       "The #[quarlo::main] macro requires rt or rt-multi-thread.")
          .to_compile_error();
    case ROW_TEST_FAIL:
      return Error::at(Span::call_site(),
                       "The #[quarlo::test] macro requires rt or rt-multi-thread.")
          .to_compile_error();
    case ROW_DECLARE_OUTPUT_ENUM:
      return select::declare_output_enum(args);
    case ROW_CLEAN_PATTERN:
      return select::clean_pattern_macro(args);
#ifdef QUARLO_FAULT_INJECTION
    case ROW_BRIDGE_ECHO:
      return quarlo_bridge_echo(args);
#endif
    default:
      abort_macro("this quarlo macro is not available in this build");
  }
}

}  // namespace quarlo::host
