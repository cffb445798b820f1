// Per-row properties: the entry points answer with a stream and at most one
// rendered error at its end, the fixed-error rows with their error alone, the
// output enumeration with its declarations or one of its two aborts, and the
// pattern cleaner with its input less some `ref` and `mut` tokens.
#include "fuzz/rows.h"

#include <string>
#include <vector>

#include "fuzz/checks.h"
#include "src/macro_rows.h"
#include "syntax/error.h"

namespace quarlo::fuzz {
namespace {

using host::TokenStream;
using host::TokenTree;

// An error's position is the index of its first token, so position plus invocation length must
// equal the stream's size. With eight tokens to an invocation, one starting at 12 is accepted in a
// stream of 20 and rejected in one of 21.
void check_entry_point(const TokenStream& out) {
  FUZZ_CHECK(!out.is_empty(), "an entry point answered with nothing");
  std::vector<size_t> errors = compile_errors(out);
  FUZZ_CHECK(errors.size() <= 1, std::to_string(errors.size()) + " errors: " + print(out));
  if (!errors.empty()) {
    FUZZ_CHECK(errors[0] + COMPILE_ERROR_TOKENS == out.size(),
               "tokens after the rendered error: " + print(out));
  }
}

void check_fixed_error(const TokenStream& out, const char* message) {
  std::vector<size_t> errors = compile_errors(out);
  FUZZ_CHECK(errors.size() == 1 && out.size() == COMPILE_ERROR_TOKENS,
             "not exactly one error: " + print(out));
  // Seven tokens, `: : core : : compile_error !`, come before the brace group, which puts the
  // group at index 7 and the message literal first inside it. A literal's text is source text with
  // its quotes, hence the conversion of `message` before comparing.
  FUZZ_CHECK(out[7].stream()[0].text() == syntax::string_literal_text(message),
             "wrong message: " + print(out));
  for (const TokenTree& tree : out) FUZZ_CHECK(tree.span().id == 0, "not at the call site");
}

void check_output_enum(const TokenStream& args, const Expansion& e) {
  // Emptiness is tested first because `front()` needs a token to look at.
  if (args.is_empty() || !args.front().is_group()) {
    FUZZ_CHECK(e.status == QUARLO_ABORT && e.message == "unexpected macro input",
               "no group first, yet: " + e.message + print(e.output));
    return;
  }
  // One branch per top-level token of the first group, whatever the token is: `(_ _ _)` counts 3,
  // and a nested group counts once. 64 still expands; 65 must abort.
  size_t branches = args.front().stream().size();
  if (branches > 64) {
    FUZZ_CHECK(e.status == QUARLO_ABORT && e.message == "up to 64 branches supported",
               std::to_string(branches) + " branches, yet: " + e.message + print(e.output));
    return;
  }
  FUZZ_CHECK(e.status == QUARLO_OK,
             "aborted with " + std::to_string(branches) + " branches: " + e.message);
  FUZZ_CHECK(same_tokens(e.output, expected_output_enum(branches), true),
             std::to_string(branches) + " branches: " + print(e.output));
}

// The output is the input with some `ref` and `mut` identifiers left out,
// none-delimited groups aside; without any, it is the input unchanged.
void check_clean_pattern(const TokenStream& args, const TokenStream& out) {
  // Both sides are flattened alike, so a none-delimited group added or removed around the same
  // tokens makes no difference below.
  std::vector<FlatToken> in = flatten_without_none_groups(args);
  std::vector<FlatToken> got = flatten_without_none_groups(out);
  size_t i = 0;
  // Walks both lists in step, with `i` at the first input token not yet accounted for. For input
  // `ref mut x` and output `x`, the inner loop skips indexes 0 and 1, matches at 2 and leaves `i`
  // at 3.
  for (const FlatToken& token : got) {
    while (i < in.size() && !same_flat_token(in[i], token)) {
      // The kind is tested before the tree is asked for an identifier, so a dropped entry that is
      // not a leaf fails the check.
      bool modifier = in[i].kind == FlatToken::Leaf &&
                      (in[i].tree->is_ident("ref") || in[i].tree->is_ident("mut"));
      FUZZ_CHECK(modifier, "a token other than `ref` or `mut` was dropped or changed: " +
                               print(args) + " became " + print(out));
      ++i;
    }
    // The input ran out before a match: the output token is extra, repeated or out of order. Input
    // `a` with output `a a` fails here on the second `a`.
    FUZZ_CHECK(i < in.size(), "a token that was not in the pattern: " + print(out));
    ++i;
  }
  for (; i < in.size(); ++i) {
    FUZZ_CHECK(in[i].kind == FlatToken::Leaf &&
                   (in[i].tree->is_ident("ref") || in[i].tree->is_ident("mut")),
               "the end of the pattern was dropped: " + print(args) + " became " + print(out));
  }
  // The walk has already paired every output token with an input token in order, so equal counts
  // are enough to prove the two lists identical.
  if (!has_binding_modifier(args)) {
    FUZZ_CHECK(got.size() == in.size(), "a pattern without modifiers changed: " + print(out));
  }
}

}  // namespace

void check_row(uint32_t row, const TokenStream& args, const TokenStream& item, const Expansion& e) {
  // Handled before the status check below, because an abort is an accepted answer for this row
  // alone.
  if (row == quarlo::ROW_DECLARE_OUTPUT_ENUM) {
    check_output_enum(args, e);
    return;
  }
  FUZZ_CHECK(e.status == QUARLO_OK, "row " + std::to_string(row) + " failed: " + e.message);
  LeafSet came_in;
  came_in.add(args);
  came_in.add(item);
  check_well_formed(e.output, came_in);
  switch (row) {
    case quarlo::ROW_MAIN_FAIL:
      check_fixed_error(e.output, "The #[quarlo::main] macro requires rt or rt-multi-thread.");
      break;
    case quarlo::ROW_TEST_FAIL:
      check_fixed_error(e.output, "The #[quarlo::test] macro requires rt or rt-multi-thread.");
      break;
    case quarlo::ROW_CLEAN_PATTERN:
      FUZZ_CHECK(compile_errors(e.output).empty(), "the pattern cleaner reported an error");
      check_clean_pattern(args, e.output);
      break;
    // Every row not named above is held to the entry-point rules, so a macro with another form of
    // answer needs its own case.
    default:
      check_entry_point(e.output);
  }
}

}  // namespace quarlo::fuzz
