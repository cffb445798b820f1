// Reading the macro arguments into a configuration, with the hints for the
// usual misuses: bare names, old scheduler names, `core_threads`, paths,
// values that are not literals.
#include "src/entry/args.h"

#include "host/text_builder.h"
#include "src/entry/lowercase.h"

namespace quarlo::entry {
namespace {

using syntax::Meta;
using syntax::MetaKind;

Text unknown_attribute(Text name, bool final_period) {
  host::TextBuilder message("Unknown attribute ");
  message.add(name).add(" is specified; expected one of: ");
  for (const OptionRule& option : OPTIONS) {
    if (&option != OPTIONS) message.add(", ");
    message.add('`').add(option.name).add('`');
  }
  if (final_period) message.add('.');
  return message.view();
}

Text runtime_flavor_hint(Text macro_name, Text flavor) {
  host::TextBuilder message("Set the runtime flavor with #[");
  message.add(macro_name).add("(flavor = \"").add(flavor).add("\")].");
  return message.view();
}

// Where a value was written, from its first token to its last (a negative
// number is two tokens, `-` and the digits). A value that is one fragment
// from `macro_rules!` (`$v:expr`, `$v:literal`, a `$v:tt` holding one, each
// inside others once per macro that passed it on) is looked into, so that
// errors sit on the tokens the fragment holds.
syntax::SpanRange value_range(const TokenStream& written) {
  const TokenStream* tokens = &written;
  while (tokens->size() == 1 && tokens->front().is_group(host::Delimiter::None) &&
         !tokens->front().stream().is_empty())
    tokens = &tokens->front().stream();
  if (tokens->is_empty()) return Span::call_site();
  return syntax::SpanRange(tokens->front().span(), tokens->back().span());
}

Status apply_name_value(Configuration& config, const Meta& arg) {
  if (!arg.path.is_single_ident()) return Error::covering(arg.tokens, "Must have specified ident");
  Text name = option_name(*arg.path.single_ident());
  if (!arg.value) return Error::covering(arg.tokens, "Must be a literal");
  const syntax::SpanRange span = value_range(arg.value->tokens);
  if (!arg.value->is_literal()) return Error::at(span, "Must be a literal");
  const host::TokenTree& literal = *arg.value->literal;
  if (Maybe<OptionId> id = find_option(name)) return config.set(*id, literal, span);
  if (name == "core_threads")
    return Error::covering(arg.tokens, "Attribute `core_threads` is renamed to `worker_threads`");
  return Error::covering(arg.tokens, unknown_attribute(name, false));
}

// A bare name is always an error; the message says what was probably meant.
Error bare_path_error(const Configuration& config, const Meta& arg) {
  const TokenStream& path = arg.path.tokens;
  if (!arg.path.is_single_ident()) return Error::covering(path, "Must have specified ident");
  Text name = option_name(*arg.path.single_ident());
  if (name == "threaded_scheduler" || name == "multi_thread")
    return Error::covering(path, runtime_flavor_hint(config.macro_name(), "multi_thread"));
  if (name == "basic_scheduler" || name == "current_thread" || name == "single_threaded")
    return Error::covering(path, runtime_flavor_hint(config.macro_name(), "current_thread"));
  if (find_option(name))
    return Error::covering(
        path, host::TextBuilder("The `").add(name).add("` attribute requires an argument.").view());
  return Error::covering(path, unknown_attribute(name, true));
}

}  // namespace

Text option_name(const host::TokenTree& ident) {
  Text text = ident.text();
  if (text.starts_with("r#")) text.remove_prefix(2);
  return to_lowercase(text);
}

Result<FinalConfig> build_config(const ItemFn& input, List<syntax::Meta> args, bool is_test,
                                 bool multi_thread_enabled) {
  if (!input.signature.is_async())
    return Error::at(input.signature.fn_span(),
                     "the `async` keyword is missing from the function declaration");
  Configuration config(is_test, multi_thread_enabled);
  for (const Meta& arg : args) {
    switch (arg.kind) {
      case MetaKind::NameValue:
        QUARLO_TRY_STATUS(apply_name_value(config, arg));
        break;
      case MetaKind::Path:
        return bare_path_error(config, arg);
      case MetaKind::List:
        return Error::covering(arg.tokens, "Unknown attribute inside the macro");
    }
  }
  return config.build();
}

}  // namespace quarlo::entry
