// The fuzz targets' side of the C ABI: the stand-in compiler answers the
// core (each answer replaces the last one, as in the bridge), and a strict
// reader checks the records that come back.
#include "fuzz/expand.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/lexer/lexer.h"
#include "tests/record_host/record_host.h"

namespace quarlo::fuzz {
namespace {

using host::Delimiter;
using host::Spacing;
using host::TokenStream;
using host::TokenTree;

// Reads the prefix-ordered records into a stream, checking each one.
TokenStream read_records(const QuarloOutput& out, const test::RecordHost& compiler,
                         uint32_t last_span) {
  // A group whose children are still being read. `left` counts the child records still due, and
  // the group closes when it reaches 0.
  struct Frame {
    Delimiter delim;
    host::Span span;
    uint32_t left;
    TokenStream trees;
  };
  std::vector<Frame> stack;
  // The bottom frame collects the top level, which has no declared count. Its `left` of 0 is never
  // consulted, since each test of `left` looks at the stack size first.
  stack.push_back(Frame{Delimiter::None, host::Span{}, 0, TokenStream()});
  FUZZ_CHECK(out.len == 0 || out.tokens != nullptr, "records missing");
  FUZZ_CHECK(out.text_len == 0 || out.text != nullptr, "record text missing");
  for (size_t i = 0; i < out.len; ++i) {
    const QuarloOutToken& rec = out.tokens[i];
    host::Span span{rec.span};
    // Id 0, the call site, passes as well as the ids handed out for the input.
    FUZZ_CHECK(span.location().id <= last_span,
               "a span that did not come in: " + std::to_string(rec.span));
    TokenTree tree;
    bool opens = false;
    bool placed = false;  // a text record puts its trees in place itself
    if (rec.kind == QUARLO_GROUP) {
      FUZZ_CHECK(rec.flag <= 3, "bad delimiter");
      auto delim = static_cast<Delimiter>(rec.flag);
      if (rec.handle != 0) {
        // A nonzero handle names a group that went in: its trees come from the host's copy and no
        // child records follow, but the span is the record's.
        const TokenTree* original = compiler.group(rec.handle);
        FUZZ_CHECK(original != nullptr, "a group handle that did not come in");
        FUZZ_CHECK(original->delimiter() == delim, "a host group with another delimiter");
        tree = TokenTree::group(delim, original->stream(), span);
      } else {
        opens = true;
        stack.push_back(Frame{delim, span, rec.count, TokenStream()});
      }
    } else if (rec.kind == QUARLO_TEXT) {
      // A run of call-site trees as source text: it must lex, and it stands
      // for every tree it lexes into.
      FUZZ_CHECK(rec.span == 0, "a text record with a span");
      // Comparing the length with what remains after the offset avoids a sum that could wrap; the
      // first half keeps the subtraction from going below zero.
      FUZZ_CHECK(rec.text_offset <= out.text_len && rec.text_len <= out.text_len - rec.text_offset,
                 "record text out of range");
      std::string_view source(out.text + rec.text_offset, rec.text_len);
      host::LexResult lexed = host::lex(source);
      FUZZ_CHECK(lexed.ok(), "a text record that does not lex: " + std::string(source));
      FUZZ_CHECK(!lexed.value().is_empty(), "an empty text record");
      FUZZ_CHECK(stack.size() == 1 || stack.back().left > 0, "more children than counted");
      // The whole run uses up one counted place, however many trees it lexes into: a group with a
      // count of 2 that holds the text `a b c` and one punctuation record ends up with four trees.
      if (stack.size() > 1) --stack.back().left;
      stack.back().trees.extend(std::move(lexed).value());
      placed = true;
    } else {
      // The last branch below takes whatever is neither punctuation nor identifier as a literal,
      // so an unknown kind has to stop here.
      FUZZ_CHECK(rec.kind <= QUARLO_LITERAL, "bad token kind");
      FUZZ_CHECK(rec.text_offset <= out.text_len && rec.text_len <= out.text_len - rec.text_offset,
                 "token text out of range");
      std::string text(out.text + rec.text_offset, rec.text_len);
      if (rec.kind == QUARLO_PUNCT) {
        FUZZ_CHECK(rec.text_len == 1, "punctuation of " + std::to_string(rec.text_len) + " bytes");
        FUZZ_CHECK(rec.flag <= 1, "bad spacing");
        tree = TokenTree::punct(text[0], rec.flag ? Spacing::Joint : Spacing::Alone, span);
      } else if (rec.kind == QUARLO_IDENT) {
        tree = TokenTree::ident(std::move(text), span);
      } else {
        tree = TokenTree::literal(std::move(text), span);
      }
    }
    if (!opens && !placed) {
      FUZZ_CHECK(stack.size() == 1 || stack.back().left > 0, "more children than counted");
      if (stack.size() > 1) --stack.back().left;
      stack.back().trees.push(std::move(tree));
    }
    // One record can close several groups. With a parenthesis group of count 1 holding a bracket
    // group of count 0, the bracket record closes its own group at once, which brings the outer
    // count to 0 and closes that one too.
    while (stack.size() > 1 && stack.back().left == 0) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      FUZZ_CHECK(stack.size() == 1 || stack.back().left > 0, "more children than counted");
      if (stack.size() > 1) --stack.back().left;
      stack.back().trees.push(TokenTree::group(done.delim, std::move(done.trees), done.span));
    }
  }
  // Groups with their count met are closed by now, so a frame left above the bottom one was
  // promised more children than came.
  FUZZ_CHECK(stack.size() == 1, "records end inside a group");
  return std::move(stack.front().trees);
}

}  // namespace

void fail(const std::string& message) {
  std::fprintf(stderr, "\n*** fuzz invariant broken: %s\n", message.c_str());
  std::abort();
}

Expansion expand(uint32_t row, const TokenStream& args, const TokenStream& item, uint32_t last_span,
                 size_t refuse_open_at) {
  // Has to outlive `read_records`, which looks up returned group handles in it.
  test::RecordHost compiler(test::RecordHost::Answers::Fresh, refuse_open_at);
  QuarloInStream arg_records = compiler.add(args);
  QuarloInStream item_records = compiler.add(item);
  QuarloOutput out{};
  Expansion result;
  result.status = quarlo_expand(row, arg_records, item_records, QuarloUnicodeVersion{17, 0, 0},
                                &compiler, &test::RecordHost::open_group, &out);
  FUZZ_CHECK(!compiler.asked_unknown(), "open of an unknown group handle");
  result.groups_opened = compiler.opened();
  result.open_refused = compiler.refused();
  // An expansion answers with records or with a message, never both, and each branch checks that
  // the other side is absent.
  if (result.status == QUARLO_OK) {
    FUZZ_CHECK(out.message == nullptr, "a message with a successful expansion");
    result.output = read_records(out, compiler, last_span);
  } else {
    FUZZ_CHECK(result.status == QUARLO_ABORT || result.status == QUARLO_FAILURE, "bad status");
    FUZZ_CHECK(out.tokens == nullptr && out.text == nullptr, "records with a failed expansion");
    FUZZ_CHECK(out.message != nullptr, "a failed expansion without a message");
    result.message.assign(out.message, out.message_len);
  }
  // Comes last because the records and the message are read from buffers that `out` holds until
  // this call.
  quarlo_free_output(&out);
  return result;
}

}  // namespace quarlo::fuzz
