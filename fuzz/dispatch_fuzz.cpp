// Fuzz target: every row of the exported macro table through the C ABI the
// compiler bridge calls, on token trees decoded from the input. The first
// byte picks the row (modulo the number of rows; from 0xF8 on, it also picks
// a group opening that the stand-in compiler refuses); then come the
// argument stream and the item stream.
#include <cstddef>
#include <cstdint>

#include "fuzz/expand.h"
#include "fuzz/input.h"
#include "fuzz/rows.h"
#include "host/arena.h"
#include "src/macro_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarlo::fuzz;
  // Everything this input builds goes when it is done.
  quarlo::host::ArenaScope arena;
  ByteReader in(data, size);
  uint8_t head = in.byte();
  uint32_t row = head % quarlo::MACRO_ROWS;
  size_t refuse_open_at = head >= 0xF8 ? 1 + in.byte() % 8 : 0;
  SpanCounter spans;
  quarlo::host::TokenStream args = decode_stream(in, spans);
  quarlo::host::TokenStream item = decode_stream(in, spans);
  Expansion e = expand(row, args, item, spans.last(), refuse_open_at);
  if (e.open_refused) {
    FUZZ_CHECK(e.status == QUARLO_FAILURE &&
                   e.message == "internal error: the compiler bridge failed to open a group",
               "a refused group opening gave: " + e.message);
    return 0;
  }
  check_row(row, args, item, e);
  return 0;
}
