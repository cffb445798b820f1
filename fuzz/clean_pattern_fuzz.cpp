// Fuzz target: `select_priv_clean_pattern` through the C ABI. An input whose
// first byte is even is Rust text (a pattern, mostly), lexed by the project's
// lexer; an odd first byte decodes the rest as token trees.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/expand.h"
#include "fuzz/input.h"
#include "fuzz/rows.h"
#include "host/arena.h"
#include "src/macro_rows.h"
#include "tests/lexer/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarlo::fuzz;
  if (size == 0) return 0;
  // Everything this input builds goes when it is done.
  quarlo::host::ArenaScope arena;
  SpanCounter spans;
  quarlo::host::TokenStream pattern;
  if (data[0] % 2 == 0) {
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto lexed = quarlo::host::lex(text);
    if (!lexed) return 0;
    pattern = respan(lexed.value(), spans);
  } else {
    ByteReader in(data + 1, size - 1);
    pattern = decode_stream(in, spans);
  }
  quarlo::host::TokenStream none;
  Expansion e = expand(quarlo::ROW_CLEAN_PATTERN, pattern, none, spans.last());
  check_row(quarlo::ROW_CLEAN_PATTERN, pattern, none, e);
  return 0;
}
