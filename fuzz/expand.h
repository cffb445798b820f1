// Runs one macro of the exported table through the C ABI that the compiler
// bridge uses, with a stand-in for the compiler that serves group contents on
// demand, and reads the records the core hands back into a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ffi.h"
#include "host/tokens.h"

namespace quarlo::fuzz {

struct Expansion {
  int status = QUARLO_OK;  // QUARLO_OK, QUARLO_ABORT or QUARLO_FAILURE
  std::string message;     // of an abort or a failure
  // The returned stream; a group the core handed back unchanged by handle is
  // replaced by the group that went in, as the compiler bridge does.
  host::TokenStream output;
  size_t groups_opened = 0;
  bool open_refused = false;  // the stand-in refused to open a group
};

// Runs row `row` on `args` and `item`. Span ids of the input must be at most
// `last_span`. When `refuse_open_at` is n > 0, the n-th request to open a
// group is refused, as a broken bridge would. Every malformed record in the
// answer stops the process with a message.
Expansion expand(uint32_t row, const host::TokenStream& args, const host::TokenStream& item,
                 uint32_t last_span, size_t refuse_open_at = 0);

// Prints the message with the fuzz input's context and aborts, so that the
// fuzzer keeps the input as a crash.
[[noreturn]] void fail(const std::string& message);

#define FUZZ_CHECK(cond, message)                                           \
  do {                                                                      \
    if (!(cond)) ::quarlo::fuzz::fail(std::string(#cond ": ") + (message)); \
  } while (0)

}  // namespace quarlo::fuzz
