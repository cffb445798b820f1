// `parse_knobs`: the runtime-builder chain for the configured flavor and
// settings, the body wrapped in an `async` block, and the guarded `return`.
//
// Spans: the builder tokens carry the first token's span of the last
// statement and the block around them its last token's, so that type errors
// in the body's value are reported on the user's own code; `body` and the
// wrapping `let` carry the call site. Both tail spans are macro-made, so
// lints see generated code there and none needs to be allowed around it.
//
// Names: whatever the code names that a user could declare around it is
// written as a path from `::core`; only the runtime path stays as configured,
// `quarlo` by default.
#include "src/entry/generate.h"

#include <cstddef>

#include "syntax/builder.h"

namespace quarlo::entry {
namespace {

using host::Delimiter;
using syntax::FixedText;
using syntax::TokenBuilder;

// The fixed runs of tokens the generator writes, each split once when the
// core is compiled and handed to the builder by reference: a text written out
// at the call would be built anew on the stack at every call.
constexpr FixedText SEMICOLON = ";";
constexpr FixedText COMMA = ",";
constexpr FixedText NEW_MULTI_THREAD = ":: runtime :: Builder :: new_multi_thread ( )";
constexpr FixedText NEW_CURRENT_THREAD = ":: runtime :: Builder :: new_current_thread ( )";
constexpr FixedText ENABLE_ALL = ". enable_all ( ) .";
constexpr FixedText BUILD = "build ( )";
constexpr FixedText BUILD_LOCAL = "build_local ( :: core :: default :: Default :: default ( ) )";
constexpr FixedText EXPECT_BLOCK_ON = ". expect ( \"Failed building the Runtime\" ) . block_on";
constexpr FixedText FELL_THROUGH = ":: core :: panic ! ( \"fell through checks\" )";
constexpr FixedText COMPILE_ERROR = ":: core :: compile_error !";
constexpr FixedText TEST_ATTRIBUTE = "# [ :: core :: prelude :: v1 :: test ]";
constexpr FixedText LET_BODY = "let body = async";
constexpr FixedText PINNED_BODY_START =
    ":: pin ! ( body ) ; let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: "
    "Future < Output =";
constexpr FixedText PINNED_BODY_END = ">> = body ;";
// Single words, as fixed runs too: a word given as text would be copied.
constexpr FixedText QUARLO = "quarlo";
constexpr FixedText WORKER_THREADS = "worker_threads";
constexpr FixedText START_PAUSED = "start_paused";
constexpr FixedText UNHANDLED_PANIC = "unhandled_panic";
constexpr FixedText QUARLO_UNSTABLE = "quarlo_unstable";
constexpr FixedText ALL = "all";
constexpr FixedText CFG = "cfg";
constexpr FixedText NOT = "not";
constexpr FixedText RETURN = "return";
constexpr FixedText BODY = "body";

constexpr const char* LOCAL_FLAVOR_MESSAGE =
    "The local runtime flavor is only available when `quarlo_unstable` is set.";

struct TailSpans {
  Span start;
  Span end;
};

// First and last token tree of the last statement; the call site for an
// empty body. Macro-made: the tokens written with them point at the user's
// code but read as generated to lints.
TailSpans tail_spans(host::TreeRange last) {
  if (last.empty()) return {Span::call_site(), Span::call_site()};
  return {Span::macro_made_at(last.front().span()), Span::macro_made_at(last.back().span())};
}

// Whether the declared return type is `!` (also as a `$t:ty` fragment).
bool returns_never(const ItemFn& input) {
  const syntax::Type* type = input.signature.return_type();
  if (type == nullptr) return false;
  if (type->kind == syntax::TypeKind::Never) return true;
  if (type->kind != syntax::TypeKind::Group) return false;
  const TokenStream* inner = &type->tokens;
  while (inner->size() == 1 && inner->front().is_group(Delimiter::None))
    inner = &inner->front().stream();
  return inner->size() == 1 && inner->front().is_punct('!');
}

// `K` of `cfg(all(K))`: the checks, `,` between them.
TokenStream joined_checks(const List<TokenStream>& checks, Span span) {
  TokenBuilder b;
  b.repeat(checks, COMMA, span,
           [](TokenBuilder& out, const TokenStream& check) { out.splice(check); });
  return b.finish();
}

// Room for the trees of a typical result, reserved once per stream: a stream
// that grows copies its trees each time.
constexpr size_t BLOCK_TREES = 40;
constexpr size_t MAIN_SETUP_TREES = 16;
constexpr size_t TEST_SETUP_TREES = 56;

// The path the generated code names the runtime by: the configured one, or
// `quarlo` with the tail's start span.
TokenStream runtime_path(const FinalConfig& config, Span start) {
  if (config.crate_name) return *config.crate_name;
  return TokenBuilder().text(QUARLO, start).finish();
}

// `PATH :: runtime :: Builder :: new_…( )` and a `.setting(value)` for each
// option given: the runtime-builder chain up to its `build` call, every
// token with the tail's start span.
void write_runtime_builder(TokenBuilder& out, const TokenStream& path, const FinalConfig& config,
                           Span start) {
  const Span call = Span::call_site();
  out.splice(path).text(
      config.flavor == RuntimeFlavor::MultiThread ? NEW_MULTI_THREAD : NEW_CURRENT_THREAD, start);
  auto setting = [&](const FixedText& method, TokenStream argument) {
    out.punct('.', host::Spacing::Alone, start)
        .text(method, start)
        .group(Delimiter::Parenthesis, argument, start);
  };
  if (config.worker_threads)
    setting(WORKER_THREADS, TokenBuilder().usize(*config.worker_threads, call).finish());
  if (config.start_paused)
    setting(START_PAUSED, TokenBuilder().boolean(*config.start_paused, call).finish());
  if (config.unhandled_panic) setting(UNHANDLED_PANIC, config.unhandled_panic->into_tokens(path));
}

// The cfg options the expansion needs, each with the error reported where it
// is off: `quarlo_unstable` for the local flavor, none otherwise.
struct CfgGates {
  List<TokenStream> checks;
  List<Text> messages;
};

void add_cfg_gates(CfgGates& gates, const FinalConfig& config) {
  if (config.flavor == RuntimeFlavor::Local) {
    gates.checks.push_back(TokenBuilder().text(QUARLO_UNSTABLE, Span::call_site()).finish());
    gates.messages.push_back(LOCAL_FLAVOR_MESSAGE);
  }
}

// `( all ( CHECKS ) )`: what both cfg attributes test, built once for the
// two (a group is shared, not copied).
TokenTree all_checks(const TokenStream& checks, Span end) {
  TokenBuilder all;
  all.text(ALL, end).group(Delimiter::Parenthesis, checks, end);
  return TokenTree::group(Delimiter::Parenthesis, all.finish(), end);
}

// `#[cfg ALL]`, or with `negated` `#[cfg(not ALL)]`: the attribute on the
// block that runs the body, and on the one that never runs.
void write_cfg(TokenBuilder& out, const TokenTree& all, bool negated, Span end) {
  TokenBuilder attr;
  attr.text(CFG, end);
  if (negated) {
    attr.group(Delimiter::Parenthesis, TokenBuilder().text(NOT, end).tree(all), end);
  } else {
    attr.tree(all);
  }
  out.punct('#', host::Spacing::Alone, end).group(Delimiter::Bracket, attr, end);
}

// `#[cfg(not(CHECK))] ::core::compile_error!("MESSAGE");` for each gate.
void write_gate_errors(TokenBuilder& out, const CfgGates& gates) {
  const Span call = Span::call_site();
  for (size_t i = 0; i < gates.checks.size(); ++i) {
    write_cfg(out, TokenTree::group(Delimiter::Parenthesis, gates.checks[i], call), true, call);
    out.text(COMPILE_ERROR, call)
        .group(Delimiter::Parenthesis, TokenBuilder().string(gates.messages[i], call), call)
        .text(SEMICOLON, call);
  }
}

// `{ return BUILDER.enable_all().build().expect("…").block_on(body); }` under
// the gates, and the fall-through block under their negation. A function that
// returns `!` gets the call as the block's value: after `return` it would be
// a diverging sub-expression, a lint that no span quiets. The call never
// returns, so no drop order changes with it.
void write_runtime_run(TokenBuilder& out, const ItemFn& input, const TokenStream& path,
                       const FinalConfig& config, const CfgGates& gates, TailSpans tail) {
  const Span call = Span::call_site();
  const Span end = tail.end;
  const TokenTree all = all_checks(joined_checks(gates.checks, end), end);
  const bool never = returns_never(input);
  write_cfg(out, all, false, end);
  out.group(Delimiter::Brace, end, [&](TokenBuilder& block) {
    block.stream().reserve(BLOCK_TREES);
    if (!never) block.text(RETURN, end);
    write_runtime_builder(block, path, config, tail.start);
    block.text(ENABLE_ALL, end);
    if (config.flavor == RuntimeFlavor::Local) {
      block.text(BUILD_LOCAL, tail.start);
    } else {
      block.text(BUILD, tail.start);
    }
    block.text(EXPECT_BLOCK_ON, end)
        .group(Delimiter::Parenthesis, TokenBuilder().text(BODY, call), end);
    if (!never) block.text(SEMICOLON, end);
  });
  write_cfg(out, all, true, end);
  out.group(Delimiter::Brace, end, [&](TokenBuilder& block) { block.text(FELL_THROUGH, end); });
}

// `#[::core::prelude::v1::test]` for a test, nothing for a main.
TokenStream test_header(bool is_test) {
  TokenBuilder header;
  if (is_test) header.text(TEST_ATTRIBUTE, Span::call_site());
  return header.finish();
}

// `let body = async BODY;` and, for a test, `body` pinned as a `dyn Future`
// of the declared output, with room for `extra` trees more (the run that the
// tail appends in the same group).
TokenStream future_setup(const ItemFn& input, bool is_test, const TokenStream& path, size_t extra) {
  const Span call = Span::call_site();
  TokenBuilder setup;
  setup.stream().reserve((is_test ? TEST_SETUP_TREES : MAIN_SETUP_TREES) + extra);
  setup.text(LET_BODY, call).node(input.body()).text(SEMICOLON, call);
  if (is_test) {
    setup.splice(path).text(PINNED_BODY_START, call);
    if (const syntax::Type* declared = input.signature.return_type()) {
      setup.splice(declared->tokens);
    } else {
      setup.group(Delimiter::Parenthesis, TokenStream(), call);
    }
    setup.text(PINNED_BODY_END, call);
  }
  return setup.finish();
}

}  // namespace

TokenStream parse_knobs(ItemFn input, bool is_test, FinalConfig config) {
  input.signature.clear_async();
  const TailSpans tail = tail_spans(input.last_statement());
  const TokenStream path = runtime_path(config, tail.start);

  CfgGates gates;
  add_cfg_gates(gates, config);
  TokenBuilder run;
  write_gate_errors(run, gates);
  write_runtime_run(run, input, path, config, gates, tail);

  TokenStream header = test_header(is_test);
  TokenStream setup = future_setup(input, is_test, path, run.stream().size());
  return input.into_tokens(header, setup, run.finish());
}

}  // namespace quarlo::entry
