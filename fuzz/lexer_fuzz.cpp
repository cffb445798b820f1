// Fuzz target: the lexer on arbitrary bytes. Besides not crashing: spans
// cover the text they belong to, every token lexes back as itself, and the
// printed stream lexes back to the same tokens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/checks.h"
#include "fuzz/expand.h"
#include "host/arena.h"
#include "tests/lexer/lexer.h"

namespace quarlo::fuzz {
namespace {

using host::Span;
using host::TokenStream;
using host::TokenTree;

struct Range {
  size_t begin;
  size_t end;
};

// Every token's span covers its own text; a doc comment's tokens cover the
// comment, a group's span runs from its opening to its closing delimiter.
void check_spans(std::string_view text, const TokenStream& stream,
                 const std::vector<Range>& ranges) {
  static const char OPEN[] = "({[";
  static const char CLOSE[] = ")}]";
  for (const TokenTree& tree : stream) {
    FUZZ_CHECK(tree.span().id >= 1 && tree.span().id <= ranges.size(), "span not handed out");
    Range r = ranges[tree.span().id - 1];
    std::string_view covered = text.substr(r.begin, r.end - r.begin);
    if (covered.substr(0, 1) == "/") continue;  // from a doc comment
    if (tree.is_group()) {
      auto d = static_cast<size_t>(tree.delimiter());
      FUZZ_CHECK(
          d < 3 && covered.size() >= 2 && covered.front() == OPEN[d] && covered.back() == CLOSE[d],
          "group span covers `" + std::string(covered) + "`");
      check_spans(text, tree.stream(), ranges);
    } else {
      FUZZ_CHECK(quarlo::host::Text(covered) == tree.text(), "token `" + std::string(tree.text()) +
                                                                 "` has the span of `" +
                                                                 std::string(covered) + "`");
    }
  }
}

}  // namespace
}  // namespace quarlo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarlo::fuzz;
  // Everything this input builds goes when it is done.
  quarlo::host::ArenaScope arena;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Range> ranges;
  auto lexed = quarlo::host::lex_with_spans(text, [&](size_t begin, size_t end) {
    FUZZ_CHECK(begin <= end && end <= text.size(), "a span outside the text");
    ranges.push_back(Range{begin, end});
    return quarlo::host::Span{static_cast<uint32_t>(ranges.size())};
  });
  if (!lexed) {
    FUZZ_CHECK(!lexed.error().message().empty(), "an error without a message");
    return 0;
  }
  const quarlo::host::TokenStream& tokens = lexed.value();
  check_spans(text, tokens, ranges);
  check_well_formed(tokens, LeafSet{});
  std::string printed = print(tokens);
  auto again = quarlo::host::lex(printed);
  FUZZ_CHECK(again.ok(), "the printed stream does not lex: " + printed + " (" +
                             (again ? std::string() : std::string(again.error().message())) + ")");
  FUZZ_CHECK(same_tokens(tokens, again.value(), false),
             "the printed stream lexes differently: " + printed + " vs " + print(again.value()));
  return 0;
}
