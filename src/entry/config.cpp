// Runtime flavors, unhandled-panic behaviours and the rules that turn a
// filled `Configuration` into a `FinalConfig`.
#include "src/entry/config.h"

#include <cstddef>

#include "host/text_builder.h"
#include "host/tokens.h"
#include "src/entry/values.h"

namespace quarlo::entry {
namespace {

using host::Spacing;
using host::TokenTree;

// `pattern` with its first `{}` replaced by `value`, in the arena.
Text fill(Text pattern, Text value) {
  size_t at = pattern.find("{}");
  if (at == Text::npos) return pattern;
  return host::TextBuilder(pattern.substr(0, at)).add(value).add(pattern.substr(at + 2)).view();
}

void push_path_sep(TokenStream& out) {
  out.push(TokenTree::punct(':', Spacing::Joint));
  out.push(TokenTree::punct(':', Spacing::Alone));
}

}  // namespace

OrMessage<RuntimeFlavor> RuntimeFlavor::from_str(Text text) {
  if (text == "current_thread") return RuntimeFlavor(CurrentThread);
  if (text == "multi_thread") return RuntimeFlavor(MultiThread);
  if (text == "local") return RuntimeFlavor(Local);
  if (text == "single_thread")
    return "The single threaded runtime flavor is called `current_thread`.";
  if (text == "basic_scheduler")
    return "The `basic_scheduler` runtime flavor has been renamed to `current_thread`.";
  if (text == "threaded_scheduler")
    return "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`.";
  return fill(
      "No such runtime flavor `{}`. The runtime flavors are `current_thread`, `local`, and "
      "`multi_thread`.",
      text);
}

OrMessage<UnhandledPanic> UnhandledPanic::from_str(Text text) {
  if (text == "ignore") return UnhandledPanic(Ignore);
  if (text == "shutdown_runtime") return UnhandledPanic(ShutdownRuntime);
  return fill(
      "No such unhandled panic behavior `{}`. The unhandled panic behaviors are `ignore` and "
      "`shutdown_runtime`.",
      text);
}

TokenStream UnhandledPanic::into_tokens(const TokenStream& runtime_path) const {
  TokenStream out = runtime_path;
  push_path_sep(out);
  out.push(TokenTree::ident("runtime"));
  push_path_sep(out);
  out.push(TokenTree::ident("UnhandledPanic"));
  push_path_sep(out);
  out.push(TokenTree::ident(value_ == Ignore ? "Ignore" : "ShutdownRuntime"));
  return out;
}

Configuration::Configuration(bool is_test, bool multi_thread_enabled)
    : multi_thread_enabled_(multi_thread_enabled),
      default_flavor_(is_test ? RuntimeFlavor::CurrentThread : RuntimeFlavor::MultiThread),
      is_test_(is_test) {}

Text Configuration::macro_name() const { return is_test_ ? "quarlo::test" : "quarlo::main"; }

Status Configuration::set_worker_threads(TokenTree literal, SpanRange span) {
  if (worker_threads_) return Error::at(span, "`worker_threads` set multiple times.");
  QUARLO_TRY(count, parse_int(literal, span, "worker_threads"));
  if (count == 0) return Error::at(span, "`worker_threads` may not be 0.");
  worker_threads_ = Spanned<uint64_t>{count, span};
  return syntax::success();
}

Status Configuration::set_flavor(TokenTree literal, SpanRange span) {
  if (flavor_) return Error::at(span, "`flavor` set multiple times.");
  QUARLO_TRY(text, parse_string(literal, span, "flavor"));
  OrMessage<RuntimeFlavor> flavor = RuntimeFlavor::from_str(text);
  if (!flavor.value) return Error::at(span, flavor.message);
  flavor_ = *flavor.value;
  return syntax::success();
}

Status Configuration::set_start_paused(TokenTree literal, SpanRange span) {
  if (start_paused_) return Error::at(span, "`start_paused` set multiple times.");
  QUARLO_TRY(paused, parse_bool(literal, span, "start_paused"));
  start_paused_ = Spanned<bool>{paused, span};
  return syntax::success();
}

Status Configuration::set_crate_name(TokenTree literal, SpanRange span) {
  if (crate_name_) return Error::at(span, "`crate` set multiple times.");
  QUARLO_TRY(path, parse_path(literal, span, "crate"));
  crate_name_ = path;
  return syntax::success();
}

Status Configuration::set_unhandled_panic(TokenTree literal, SpanRange span) {
  if (unhandled_panic_) return Error::at(span, "`unhandled_panic` set multiple times.");
  QUARLO_TRY(text, parse_string(literal, span, "unhandled_panic"));
  OrMessage<UnhandledPanic> behavior = UnhandledPanic::from_str(text);
  if (!behavior.value) return Error::at(span, behavior.message);
  unhandled_panic_ = Spanned<UnhandledPanic>{*behavior.value, span};
  return syntax::success();
}

Result<FinalConfig> Configuration::build() const {
  RuntimeFlavor flavor = flavor_.value_or(default_flavor_);
  FinalConfig out;
  out.flavor = flavor;
  bool multi = flavor == RuntimeFlavor::MultiThread;

  if (!multi && worker_threads_) {
    return Error::at(worker_threads_->span,
                     fill("The `worker_threads` option requires the `multi_thread` runtime "
                          "flavor. Use `#[{}(flavor = \"multi_thread\")]`",
                          macro_name()));
  }
  if (multi && !multi_thread_enabled_) {
    return Error::at(Span::call_site(),
                     flavor_ ? "The runtime flavor `multi_thread` requires the `rt-multi-thread` "
                               "feature."
                             : "The default runtime flavor is `multi_thread`, but the "
                               "`rt-multi-thread` feature is disabled.");
  }
  if (multi && worker_threads_) out.worker_threads = worker_threads_->value;

  if (multi && start_paused_) {
    return Error::at(start_paused_->span,
                     fill("The `start_paused` option requires the `current_thread` runtime "
                          "flavor. Use `#[{}(flavor = \"current_thread\")]`",
                          macro_name()));
  }
  if (start_paused_) out.start_paused = start_paused_->value;

  if (multi && unhandled_panic_) {
    return Error::at(unhandled_panic_->span,
                     fill("The `unhandled_panic` option requires the `current_thread` runtime "
                          "flavor. Use `#[{}(flavor = \"current_thread\")]`",
                          macro_name()));
  }
  if (unhandled_panic_) out.unhandled_panic = unhandled_panic_->value;

  out.crate_name = crate_name_;
  return out;
}

}  // namespace quarlo::entry
