// Test support: sources with one span per token, printing and comparison.
#include "tests/cpp/support.h"

#include <algorithm>
#include <atomic>
#include <sstream>

namespace quarlo::test {
namespace {

// Span ids handed out so far, shared by every source of the process.
std::atomic<uint32_t> next_span_id{1};

// Both marks are two bytes long in UTF-8, so a two-byte window finds them and a two-character
// replacement keeps all later offsets in place.
constexpr std::string_view OPEN_NONE = "\xC2\xAB";   // «
constexpr std::string_view CLOSE_NONE = "\xC2\xBB";  // »

// Replaces `«` by "( " and `»` by " )", byte for byte the same length, and
// records where the none-delimited groups open.
std::string mark_none_groups(std::string_view text, std::vector<size_t>& opens) {
  std::string out(text);
  // For `« u8 »` the opening mark is at byte 0 and the closing one at byte 6; the result is `(  u8
  // )`, still eight bytes, and `opens` holds 0. Closing marks need no record, because the group's
  // start is enough to recognise it later.
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    std::string_view two(out.data() + i, 2);
    if (two == OPEN_NONE) {
      opens.push_back(i);
      out[i] = '(';
      out[i + 1] = ' ';
    } else if (two == CLOSE_NONE) {
      out[i] = ' ';
      out[i + 1] = ')';
    }
  }
  return out;
}

const char* open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return "(";
    case Delimiter::Brace:
      return "{";
    case Delimiter::Bracket:
      return "[";
    case Delimiter::None:
      return "\xC2\xAB";
  }
  // Reached only by a value outside the four enumerators, since each case returns.
  return "?";
}

const char* close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis:
      return ")";
    case Delimiter::Brace:
      return "}";
    case Delimiter::Bracket:
      return "]";
    case Delimiter::None:
      return "\xC2\xBB";
  }
  return "?";
}

std::string span_suffix(Span span, const PrintOptions& options) {
  // The call site has no text in the source, so such tokens are printed bare. A span from some
  // other source is still shown, as the placeholder that `text_of` gives for it.
  if (options.spans == nullptr || span == Span::call_site()) return "";
  return "@[" + options.spans->text_of(span) + "]";
}

// Declared ahead because streams and trees print each other: a stream prints its trees, and a
// group prints its inner stream.
void print_tree(const TokenTree& tree, const PrintOptions& options, std::string& out);

void print_stream(const TokenStream& stream, const PrintOptions& options, std::string& out) {
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& tree = stream[i];
    print_tree(tree, options, out);
    // A joint punctuation mark is written against the next token, so the two trees of an arrow
    // come out as `->` and not `- >`. With spans shown the gap stays, because the suffix already
    // stands between them.
    bool glued = options.show_spacing && tree.is_punct() && tree.spacing() == Spacing::Joint &&
                 options.spans == nullptr;
    if (i + 1 < stream.size() && !glued) out.push_back(' ');
  }
}

void print_tree(const TokenTree& tree, const PrintOptions& options, std::string& out) {
  if (!tree.is_group()) {
    out += tree.text();
    out += span_suffix(tree.span(), options);
    return;
  }
  out += open_text(tree.delimiter());
  out += span_suffix(tree.span(), options);
  // The space before the contents is written only if there are some, so an empty group prints as
  // `( )` with a single space. The group's span suffix follows its opening delimiter.
  if (!tree.stream().is_empty()) {
    out.push_back(' ');
    print_stream(tree.stream(), options, out);
  }
  out.push_back(' ');
  out += close_text(tree.delimiter());
}

// The first difference between two trees, described with its path, or empty.
std::string first_difference(const TokenStream& actual, const TokenStream& expected,
                             const CompareOptions& options, const std::string& path) {
  // The common prefix is compared before the lengths, so a wrong token is reported ahead of a
  // missing one: `a b` against `a c d` gives token [1], not the count.
  size_t n = std::min(actual.size(), expected.size());
  for (size_t i = 0; i < n; ++i) {
    const TokenTree& a = actual[i];
    const TokenTree& e = expected[i];
    std::string here = path + "[" + std::to_string(i) + "]";
    std::ostringstream why;
    // Order matters in this chain: the later branches read delimiters, text or spacing from both
    // trees and rely on their kinds being equal. One reason at most is written per tree.
    if (a.kind() != e.kind()) {
      why << "is " << kind_name(a.kind()) << " `" << to_string(a) << "`, expected "
          << kind_name(e.kind()) << " `" << to_string(e) << "`";
    } else if (a.is_group() && a.delimiter() != e.delimiter()) {
      why << "is delimited by " << open_text(a.delimiter()) << " instead of "
          << open_text(e.delimiter());
    } else if (!a.is_group() && a.text() != e.text()) {
      why << "is `" << a.text() << "`, expected `" << e.text() << "`";
    } else if (options.spacing && a.is_punct() && a.spacing() != e.spacing()) {
      why << "`" << a.text() << "` is " << (a.spacing() == Spacing::Joint ? "joint" : "alone")
          << ", expected " << (e.spacing() == Spacing::Joint ? "joint" : "alone");
    } else if (options.spans && a.span() != e.span()) {
      why << "`" << to_string(a) << "` has span " << a.span().id << ", expected " << e.span().id;
    }
    if (!why.str().empty()) return "token " + here + " " + why.str();
    if (a.is_group()) {
      // The group itself already matches here, so only its contents can differ. The path grows by
      // one index per level: `[2][0]` is the first tree inside the third.
      std::string inner = first_difference(a.stream(), e.stream(), options, here);
      if (!inner.empty()) return inner;
    }
  }
  if (actual.size() != expected.size()) {
    std::ostringstream why;
    why << (path.empty() ? "the stream" : "group " + path) << " has " << actual.size()
        << " token trees, expected " << expected.size();
    return why.str();
  }
  return "";
}

}  // namespace

// The marked copy is what gets lexed, while `text_` keeps the original. Offsets fit both, so
// messages quote the guillemets as they were written. Afterwards either `error_` or `tokens_` is
// set, and the accessors depend on that.
Source::Source(std::string text) : text_(std::move(text)) {
  std::vector<size_t> none_opens;
  std::string lexed = mark_none_groups(text_, none_opens);
  auto result = host::lex_with_spans(lexed, [this](size_t begin, size_t end) {
    uint32_t id = next_span_id.fetch_add(1);
    // The first id handed out becomes the base for lookups: the range of id `first_id_ + k` is
    // stored at index `k`, which the gap filling keeps true.
    if (ranges_.empty()) first_id_ = id;
    // Ids are consecutive within one source unless another source lexes
    // on another thread at the same time; fill any gap with empty ranges.
    while (first_id_ + ranges_.size() < id) ranges_.push_back(Range{0, 0});
    ranges_.push_back(Range{begin, end});
    return Span{id};
  });
  if (!result) {
    // `tokens_` stays unset, which is how `tokens()` knows that the text did not lex.
    error_ = std::move(result).error();
    return;
  }
  TokenStream stream = std::move(result).value();
  if (!none_opens.empty()) {
    // Turn the parenthesis groups that stand for `« … »` into none groups.
    struct Fix {
      static void run(TokenStream& s, const Source& src, const std::vector<size_t>& opens) {
        for (TokenTree& tree : s.mutable_trees()) {
          if (!tree.is_group()) continue;
          // Contents are converted before the group around them. Every group is rebuilt, even one
          // that keeps its delimiter, because a marked group may lie anywhere inside it.
          TokenStream inner = tree.stream();
          run(inner, src, opens);
          Delimiter delim = tree.delimiter();
          auto range = src.range_of(tree.span());
          // A group stands for a marked one only if it begins at a recorded offset; parentheses
          // written as such begin elsewhere and stay. The rebuilt group keeps its span, so lookups
          // still find its text.
          if (range && std::find(opens.begin(), opens.end(), range->begin) != opens.end())
            delim = Delimiter::None;
          tree = TokenTree::group(delim, std::move(inner), tree.span());
        }
      }
    };
    Fix::run(stream, *this, none_opens);
  }
  tokens_ = std::move(stream);
}

TokenStream Source::tokens() const {
  if (!tokens_) {
    // Records a failure without stopping the test, then hands back an empty stream so that the
    // caller can go on.
    ADD_FAILURE() << "source does not lex: " << text_ << "\n  error: " << error_->message();
    return TokenStream();
  }
  return *tokens_;
}

std::optional<Error> Source::error() const { return error_; }

bool Source::owns(Span span) const { return range_of(span).has_value(); }

std::optional<Source::Range> Source::range_of(Span span) const {
  // The lower bound is tested before the subtraction, which is unsigned and would wrap. With a
  // first id of 10 and three ranges, ids 10 to 12 are found.
  if (ranges_.empty() || span.id < first_id_ || span.id - first_id_ >= ranges_.size())
    return std::nullopt;
  return ranges_[span.id - first_id_];
}

Span Source::span_of(std::string_view piece, size_t n) const {
  // Spans are handed out in source order of their first byte for tokens,
  // but a group's span comes after its contents; search by position.
  std::vector<std::pair<size_t, uint32_t>> found;
  for (size_t i = 0; i < ranges_.size(); ++i) {
    const Range& r = ranges_[i];
    // The whole token must equal `piece`, so `x` does not match inside `x1`, and a group is found
    // by its full text with delimiters. Empty filler ranges are skipped.
    if (r.end > r.begin && std::string_view(text_).substr(r.begin, r.end - r.begin) == piece)
      found.emplace_back(r.begin, first_id_ + static_cast<uint32_t>(i));
  }
  std::sort(found.begin(), found.end());
  // `n` counts from zero in source order: in `x: u8, y: u8`, asking for `u8` with 1 gives the one
  // after `y`.
  if (n >= found.size()) {
    ADD_FAILURE() << "no token number " << n << " with text `" << piece << "` in: " << text_;
    return Span{UINT32_MAX};
  }
  return Span{found[n].second};
}

std::string Source::text_of(Span span) const {
  if (span == Span::call_site()) return "<call site>";
  auto range = range_of(span);
  if (!range) return "<foreign " + std::to_string(span.id) + ">";
  return text_.substr(range->begin, range->end - range->begin);
}

std::string Source::text_covered(Span start, Span end) const {
  auto a = range_of(start);
  auto b = range_of(end);
  // Without both ranges there is no stretch of text to cut, so the two ends are described
  // separately.
  if (!a || !b) return text_of(start) + " .. " + text_of(end);
  if (b->end < a->begin) return "<backwards: " + text_of(start) + " .. " + text_of(end) + ">";
  // Runs from the first byte of `start` to the last byte of `end`, including the blanks and tokens
  // between them.
  return text_.substr(a->begin, b->end - a->begin);
}

TokenStream lex(std::string_view text) {
  auto result = host::lex(text);
  if (!result) {
    ADD_FAILURE() << "does not lex: " << text << "\n  error: " << result.error().message();
    return TokenStream();
  }
  return std::move(result).value();
}

Error lex_error(std::string_view text) {
  auto result = host::lex(text);
  if (result) {
    ADD_FAILURE() << "lexes but should not: " << text;
    return Error::at(Span::call_site(), "");
  }
  return std::move(result).error();
}

std::string to_string(const TokenStream& stream, PrintOptions options) {
  std::string out;
  print_stream(stream, options, out);
  return out;
}

std::string to_string(const TokenTree& tree, PrintOptions options) {
  std::string out;
  print_tree(tree, options, out);
  return out;
}

::testing::AssertionResult same_tokens(const TokenStream& actual, const TokenStream& expected,
                                       CompareOptions options) {
  std::string diff = first_difference(actual, expected, options, "");
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff << "\n  actual:   " << to_string(actual)
                                       << "\n  expected: " << to_string(expected);
}

::testing::AssertionResult same_tokens(const TokenStream& actual, std::string_view expected,
                                       CompareOptions options) {
  // The expected text goes through `lex`, so text that does not lex records its own failure and is
  // then compared as an empty stream.
  return same_tokens(actual, lex(expected), options);
}

TokenTree nested_groups(size_t depth, TokenTree core, host::Delimiter delim) {
  TokenTree tree = std::move(core);
  // Wraps from the inside out in a loop, so building even 100,000 levels takes no call stack. A
  // depth of zero returns `core` as it is.
  for (size_t i = 0; i < depth; ++i) {
    TokenStream wrap;
    wrap.push(std::move(tree));
    tree = TokenTree::group(delim, std::move(wrap));
  }
  return tree;
}

TokenTree regrouped(const TokenTree& group, TokenStream stream) {
  // Keeps the delimiter and span of the old group, so only the contents differ in a comparison
  // with spans.
  return TokenTree::group(group.delimiter(), std::move(stream), group.span());
}

const char* kind_name(host::TokenKind kind) {
  switch (kind) {
    case host::TokenKind::Ident:
      return "identifier";
    case host::TokenKind::Punct:
      return "punctuation";
    case host::TokenKind::Literal:
      return "literal";
    case host::TokenKind::Group:
      return "group";
  }
  return "?";
}

DeepGroups::DeepGroups(size_t depth, TokenTree core, host::Delimiter delim) {
  // The stream holds one top-level tree, with all the depth inside it.
  stream_.push(nested_groups(depth, std::move(core), delim));
}

}  // namespace quarlo::test

namespace quarlo::host {
// GoogleTest finds these by argument-dependent lookup, so they must live in the namespace of the
// token types; elsewhere failed assertions would not print the tokens through them.
void PrintTo(const TokenStream& stream, std::ostream* os) { *os << test::to_string(stream); }
void PrintTo(const TokenTree& tree, std::ostream* os) { *os << test::to_string(tree); }
}  // namespace quarlo::host
