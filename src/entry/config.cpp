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
  // The value goes in as it is and is not searched, so a user's text that itself contains `{}`
  // cannot disturb the message. With "a `{}` b", `at` is 3 and the rest resumes at 5, just past
  // the braces.
  size_t at = pattern.find("{}");
  if (at == Text::npos) return pattern;
  return host::TextBuilder(pattern.substr(0, at)).add(value).add(pattern.substr(at + 2)).view();
}

// The first colon is `Joint` so that the two read as one `::`; two `Alone` colons would be
// separate tokens.
void push_path_sep(TokenStream& out) {
  out.push(TokenTree::punct(':', Spacing::Joint));
  out.push(TokenTree::punct(':', Spacing::Alone));
}

}  // namespace

Result<RuntimeFlavor, Text> RuntimeFlavor::from_str(Text text) {
  if (text == "current_thread") return RuntimeFlavor(CurrentThread);
  if (text == "multi_thread") return RuntimeFlavor(MultiThread);
  if (text == "local") return RuntimeFlavor(Local);
  if (text == "single_thread")
    return Text("The single threaded runtime flavor is called `current_thread`.");
  if (text == "basic_scheduler")
    return Text("The `basic_scheduler` runtime flavor has been renamed to `current_thread`.");
  if (text == "threaded_scheduler")
    return Text("The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`.");
  return fill(
      "No such runtime flavor `{}`. The runtime flavors are `current_thread`, `local`, and "
      "`multi_thread`.",
      text);
}

Result<UnhandledPanic, Text> UnhandledPanic::from_str(Text text) {
  if (text == "ignore") return UnhandledPanic(Ignore);
  if (text == "shutdown_runtime") return UnhandledPanic(ShutdownRuntime);
  return fill(
      "No such unhandled panic behavior `{}`. The unhandled panic behaviors are `ignore` and "
      "`shutdown_runtime`.",
      text);
}

// Appends to a copy, so the caller's path stays as it was. For the path `quarlo` and the value
// `Ignore` the result is `quarlo::runtime::UnhandledPanic::Ignore`, with the added tokens at the
// call site.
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
    : multi_thread_enabled_(multi_thread_enabled), is_test_(is_test) {
  settings_.flavor = is_test ? RuntimeFlavor::CurrentThread : RuntimeFlavor::MultiThread;
}

Text Configuration::macro_name() const { return is_test_ ? "quarlo::test" : "quarlo::main"; }

const OptionRule OPTIONS[OPTION_COUNT] = {
#define QUARLO_OPTION(ID, NAME, KIND, FLAVORS, NAMED_FLAVOR) \
  {#NAME, ValueKind::KIND, FLAVORS, NAMED_FLAVOR},
#include "src/entry/options.def"
#undef QUARLO_OPTION
};

Maybe<OptionId> find_option(Text name) {
  for (size_t id = 0; id < OPTION_COUNT; ++id)
    if (OPTIONS[id].name == name) return static_cast<OptionId>(id);
  return nothing;
}

Status Configuration::set(OptionId id, TokenTree literal, SpanRange span) {
  const OptionRule& option = OPTIONS[id];
  if (given_[id])
    return Error::at(span,
                     host::TextBuilder("`").add(option.name).add("` set multiple times.").view());
  QUARLO_TRY(value, read_value(option.kind, literal, span, option.name));
  switch (id) {
#define QUARLO_OPTION(ID, NAME, KIND, FLAVORS, NAMED_FLAVOR) \
  case OPTION_##ID:                                          \
    QUARLO_TRY_STATUS(take_##NAME(value, span));             \
    break;
#include "src/entry/options.def"
#undef QUARLO_OPTION
    case OPTION_COUNT:
      break;
  }
  given_[id] = span;
  return syntax::success();
}

Status Configuration::take_flavor(const OptionValue& value, SpanRange span) {
  auto flavor = RuntimeFlavor::from_str(value.string);
  if (!flavor) return Error::at(span, flavor.error());
  settings_.flavor = *flavor;
  return syntax::success();
}

Status Configuration::take_worker_threads(const OptionValue& value, SpanRange span) {
  if (value.integer == 0) return Error::at(span, "`worker_threads` may not be 0.");
  settings_.worker_threads = value.integer;
  return syntax::success();
}

Status Configuration::take_start_paused(const OptionValue& value, SpanRange) {
  settings_.start_paused = value.boolean;
  return syntax::success();
}

Status Configuration::take_crate(const OptionValue& value, SpanRange) {
  settings_.crate_name = value.path;
  return syntax::success();
}

Status Configuration::take_unhandled_panic(const OptionValue& value, SpanRange span) {
  auto behavior = UnhandledPanic::from_str(value.string);
  if (!behavior) return Error::at(span, behavior.error());
  settings_.unhandled_panic = *behavior;
  return syntax::success();
}

Result<FinalConfig> Configuration::build() const {
  FinalConfig out = settings_;
  if (out.flavor == RuntimeFlavor::MultiThread && !multi_thread_enabled_) {
    return Error::at(Span::call_site(),
                     given_[OPTION_FLAVOR]
                         ? "The runtime flavor `multi_thread` requires the `rt-multi-thread` "
                           "feature."
                         : "The default runtime flavor is `multi_thread`, but the "
                           "`rt-multi-thread` feature is disabled.");
  }
  for (size_t id = 0; id < OPTION_COUNT; ++id) {
    const OptionRule& option = OPTIONS[id];
    if (!given_[id] || (option.flavors & 1 << out.flavor) != 0) continue;
    return Error::at(*given_[id], host::TextBuilder("The `")
                                      .add(option.name)
                                      .add("` option requires the `")
                                      .add(option.named_flavor)
                                      .add("` runtime flavor. Use `#[")
                                      .add(macro_name())
                                      .add("(flavor = \"")
                                      .add(option.named_flavor)
                                      .add("\")]`")
                                      .view());
  }
  return out;
}

}  // namespace quarlo::entry
