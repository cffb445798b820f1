// The C++ engine alone: the macro operations called directly on lexed
// streams, and the same calls through the C ABI with a host that serves
// group contents on demand, as the compiler bridge does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

#include "bench/engine_inputs.h"
#include "host/abort.h"
#include "host/arena.h"
#include "host/ffi.h"
#include "host/tokens.h"
#include "src/dispatch.h"
#include "src/macro_rows.h"
#include "tests/lexer/lexer.h"
#include "tests/record_host/record_host.h"

namespace {

using quarlo::host::MacroAbort;
using quarlo::host::TokenStream;
using quarlo::host::TokenTree;
using quarlo::test::RecordHost;

TokenStream lexed(const std::string& text) {
  auto result = quarlo::host::lex(text);
  if (!result) return TokenStream{};
  return std::move(result).value();
}

size_t count_all(const TokenStream& stream) {
  size_t n = 0;
  for (const TokenTree& tree : stream) {
    ++n;
    if (tree.is_group()) n += count_all(tree.stream());
  }
  return n;
}

// One macro call per iteration on fresh copies of the inputs. The copy is
// part of the cost the bridge pays too (it builds the streams each call);
// `copy_only` measures it alone.
void run_dispatch(benchmark::State& state, uint32_t row, const TokenStream& args,
                  const TokenStream& item) {
  size_t out_trees = 0;
  for (auto _ : state) {
    // What the call builds goes with it, as in the bridge.
    quarlo::host::ArenaScope arena;
    try {
      TokenStream out = quarlo::dispatch(row, args, item);
      out_trees = out.size();
      benchmark::DoNotOptimize(out);
    } catch (const MacroAbort& abort) {
      state.SkipWithError(("macro aborted: " + std::string(abort.message)).c_str());
      break;
    }
  }
  state.counters["tokens_in"] = static_cast<double>(count_all(args) + count_all(item));
  state.counters["top_level_in"] = static_cast<double>(item.size());
  state.counters["trees_out"] = static_cast<double>(out_trees);
}

void BM_test_typical(benchmark::State& state) {
  static const TokenStream item = lexed(quarlo::bench::typical_test());
  run_dispatch(state, quarlo::ROW_TEST, TokenStream{}, item);
}
BENCHMARK(BM_test_typical);

void BM_main_typical(benchmark::State& state) {
  static const TokenStream args = lexed(quarlo::bench::typical_main_args());
  static const TokenStream item = lexed(quarlo::bench::typical_main());
  run_dispatch(state, quarlo::ROW_MAIN, args, item);
}
BENCHMARK(BM_main_typical);

void BM_copy_only(benchmark::State& state) {
  static const TokenStream item = lexed(quarlo::bench::typical_test());
  for (auto _ : state) {
    quarlo::host::ArenaScope arena;
    TokenStream copy = item;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_copy_only);

// `main` on a body of N top-level statements: the cost per top-level token
// should not grow with N (bench/run compares the per-token times).
void BM_statements(benchmark::State& state) {
  const TokenStream item =
      lexed(quarlo::bench::statements_main(static_cast<size_t>(state.range(0))));
  run_dispatch(state, quarlo::ROW_MAIN, TokenStream{}, item);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count_all(item)));
}
BENCHMARK(BM_statements)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_select_64(benchmark::State& state) {
  static const TokenStream input = lexed(quarlo::bench::select_branches(64));
  run_dispatch(state, quarlo::ROW_DECLARE_OUTPUT_ENUM, input, TokenStream{});
}
BENCHMARK(BM_select_64);

void run_ffi(benchmark::State& state, uint32_t row, const std::string& args_text,
             const std::string& item_text) {
  const TokenStream args = lexed(args_text);
  const TokenStream item = lexed(item_text);
  // Every group's records are prepared once, so that the timed loop measures
  // only the core's side of the bridge (records to streams, the macro,
  // streams to records).
  RecordHost host(RecordHost::Answers::Prepared);
  const QuarloInStream args_records = host.add(args);
  const QuarloInStream item_records = host.add(item);
  size_t out_records = 0;
  for (auto _ : state) {
    QuarloOutput out;
    int status = quarlo_expand(row, args_records, item_records, QuarloUnicodeVersion{17, 0, 0},
                               &host, &RecordHost::open_group, &out);
    out_records = out.len;
    if (status != QUARLO_OK) {
      std::string message(out.message != nullptr ? out.message : "", out.message_len);
      quarlo_free_output(&out);
      state.SkipWithError(("expansion failed: " + message).c_str());
      break;
    }
    quarlo_free_output(&out);
  }
  state.counters["tokens_in"] = static_cast<double>(count_all(args) + count_all(item));
  state.counters["records_out"] = static_cast<double>(out_records);
}

void BM_ffi_test_typical(benchmark::State& state) {
  run_ffi(state, quarlo::ROW_TEST, "", quarlo::bench::typical_test());
}
BENCHMARK(BM_ffi_test_typical);

// About 250,000 tokens, nearly all inside nested blocks that the macro never
// opens: the cost should be that of the few top-level trees.
void BM_ffi_huge_nested(benchmark::State& state) {
  run_ffi(state, quarlo::ROW_MAIN, "", quarlo::bench::nested_main(250000));
}
BENCHMARK(BM_ffi_huge_nested);

}  // namespace

BENCHMARK_MAIN();
