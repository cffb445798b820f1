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

#include "syntax/builder.h"

namespace quarlo::entry {
namespace {

using host::Delimiter;
using syntax::TokenBuilder;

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
  b.repeat(checks, ",", span,
           [](TokenBuilder& out, const TokenStream& check) { out.splice(check); });
  return b.finish();
}

}  // namespace

// Room for the trees of a typical result, reserved once per stream: a stream
// that grows copies its trees each time.
constexpr size_t BLOCK_TREES = 40;
constexpr size_t MAIN_SETUP_TREES = 16;
constexpr size_t TEST_SETUP_TREES = 56;

TokenStream parse_knobs(ItemFn input, bool is_test, FinalConfig config) {
  input.signature.clear_async();

  const Span call = Span::call_site();
  const TailSpans tail = tail_spans(input.last_statement());

  TokenStream runtime_path;
  if (config.crate_name) {
    runtime_path = *config.crate_name;
  } else {
    runtime_path.push(TokenTree::ident("quarlo", tail.start));
  }

  // The runtime-builder chain up to its `build` call, every token with the
  // tail's start span.
  auto write_builder = [&](TokenBuilder& out) {
    out.splice(runtime_path).text(":: runtime :: Builder ::", tail.start);
    if (config.flavor == RuntimeFlavor::MultiThread) {
      out.text("new_multi_thread ( )", tail.start);
    } else {
      out.text("new_current_thread ( )", tail.start);
    }
    auto setting = [&](const char* method, TokenStream argument) {
      out.punct('.', host::Spacing::Alone, tail.start)
          .ident(method, tail.start)
          .group(Delimiter::Parenthesis, argument, tail.start);
    };
    if (config.worker_threads)
      setting("worker_threads", TokenBuilder().usize(*config.worker_threads, call).finish());
    if (config.start_paused)
      setting("start_paused", TokenBuilder().boolean(*config.start_paused, call).finish());
    if (config.unhandled_panic)
      setting("unhandled_panic", config.unhandled_panic->into_tokens(runtime_path));
  };

  List<TokenStream> cfg_checks;
  List<Text> cfg_messages;
  const bool local = config.flavor == RuntimeFlavor::Local;
  if (local) {
    cfg_checks.push_back(TokenBuilder().ident("quarlo_unstable", call).finish());
    cfg_messages.push_back(LOCAL_FLAVOR_MESSAGE);
  }

  TokenBuilder test_header;
  if (is_test) test_header.text("# [ :: core :: prelude :: v1 :: test ]", call);

  TokenBuilder run_block;
  for (size_t i = 0; i < cfg_checks.size(); ++i) {
    run_block.text("#", call).group(Delimiter::Bracket, call, [&](TokenBuilder& attr) {
      attr.ident("cfg", call).group(Delimiter::Parenthesis, call, [&](TokenBuilder& cfg) {
        cfg.ident("not", call).group(Delimiter::Parenthesis, cfg_checks[i], call);
      });
    });
    run_block.text(":: core :: compile_error !", call)
        .group(Delimiter::Parenthesis, TokenBuilder().string(cfg_messages[i], call), call)
        .text(";", call);
  }

  const Span end = tail.end;
  const TokenStream checks = joined_checks(cfg_checks, end);
  auto cfg_all = [&](TokenBuilder& out, bool negated) {
    if (checks.is_empty()) {
      if (negated) {
        out.text("# [ cfg ( not ( all ( ) ) ) ]", end);
      } else {
        out.text("# [ cfg ( all ( ) ) ]", end);
      }
      return;
    }
    out.text("#", end).group(Delimiter::Bracket, end, [&](TokenBuilder& attr) {
      attr.ident("cfg", end).group(Delimiter::Parenthesis, end, [&](TokenBuilder& cfg) {
        TokenBuilder all;
        all.ident("all", end).group(Delimiter::Parenthesis, checks, end);
        if (negated) {
          cfg.ident("not", end).group(Delimiter::Parenthesis, all, end);
        } else {
          cfg.splice(all.finish());
        }
      });
    });
  };
  // A function that returns `!` gets the call as the block's value: after
  // `return` it would be a diverging sub-expression, a lint that no span
  // quiets. The call never returns, so no drop order changes with it.
  const bool never = returns_never(input);
  cfg_all(run_block, false);
  run_block.group(Delimiter::Brace, end, [&](TokenBuilder& block) {
    block.stream().reserve(BLOCK_TREES);
    if (!never) block.ident("return", end);
    write_builder(block);
    block.text(". enable_all ( ) .", end);
    if (local) {
      block.text("build_local ( :: core :: default :: Default :: default ( ) )", tail.start);
    } else {
      block.text("build ( )", tail.start);
    }
    block.text(". expect ( \"Failed building the Runtime\" ) . block_on", end)
        .group(Delimiter::Parenthesis, TokenBuilder().ident("body", call), end);
    if (!never) block.text(";", end);
  });
  cfg_all(run_block, true);
  run_block.group(Delimiter::Brace, end, [&](TokenBuilder& block) {
    block.text(":: core :: panic ! ( \"fell through checks\" )", end);
  });

  // The tail joins these trees in the body group: room for both.
  TokenBuilder future_setup;
  future_setup.stream().reserve((is_test ? TEST_SETUP_TREES : MAIN_SETUP_TREES) +
                                run_block.stream().size());
  future_setup.text("let body = async", call).node(input.body()).text(";", call);
  if (is_test) {
    future_setup.splice(runtime_path)
        .text(":: pin !", call)
        .group(Delimiter::Parenthesis, TokenBuilder().ident("body", call), call)
        .text(
            "; let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: Future < Output =",
            call);
    if (const syntax::Type* declared = input.signature.return_type()) {
      future_setup.splice(declared->tokens);
    } else {
      future_setup.group(Delimiter::Parenthesis, TokenStream(), call);
    }
    future_setup.text(">> = body ;", call);
  }

  return input.into_tokens(test_header.finish(), future_setup.finish(), run_block.finish());
}

}  // namespace quarlo::entry
