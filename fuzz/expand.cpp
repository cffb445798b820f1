// The fuzz targets' stand-in for the compiler: token records out, group
// contents on request (each answer replaces the last one, as in the bridge),
// and a strict reader of the records that come back.
#include "fuzz/expand.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/lexer/lexer.h"

namespace quarlo::fuzz {
namespace {

using host::Delimiter;
using host::Spacing;
using host::TokenStream;
using host::TokenTree;

// Plays the compiler's side of the C ABI for one macro call. StandInCompiler turns the top level
// of a stream into records and gives each group a handle; quarlo_expand calls back into open_group
// when it wants a group's contents. read_records then rebuilds a stream from the answer, resolving
// returned handles through the same object, so that object and the input streams must live until
// reading is done. A broken rule on either path ends the process through fail.
class StandInCompiler {
 public:
  explicit StandInCompiler(size_t refuse_open_at) : refuse_open_at_(refuse_open_at) {
    // Filling slot 0 makes a handle equal to its index in groups_, with the first real group at 1.
    groups_.push_back(nullptr);  // handle 0 is no group
  }

  // Lists one level only. The contents of a group become records when open_group asks for them,
  // and opening the same group twice gives its inner groups new handles.
  std::vector<QuarloInToken> records(const TokenStream& stream) {
    std::vector<QuarloInToken> out;
    out.reserve(stream.size());
    for (const TokenTree& tree : stream) {
      QuarloInToken rec{};
      rec.span = tree.span().id;
      switch (tree.kind()) {
        case host::TokenKind::Ident:
        case host::TokenKind::Punct:
        case host::TokenKind::Literal:
          rec.kind = tree.is_ident()   ? QUARLO_IDENT
                     : tree.is_punct() ? QUARLO_PUNCT
                                       : QUARLO_LITERAL;
          rec.flag = tree.is_punct() && tree.spacing() == Spacing::Joint;
          // The record borrows the tree's text instead of copying it, so the stream has to outlive
          // the call that reads the records.
          rec.text = tree.text().data();
          rec.len = tree.text().size();
          break;
        case host::TokenKind::Group:
          rec.kind = QUARLO_GROUP;
          rec.flag = static_cast<uint8_t>(tree.delimiter());
          // Must be taken before the push below, while the size is still the index the group will
          // get.
          rec.handle = static_cast<uint32_t>(groups_.size());
          groups_.push_back(&tree);
          break;
      }
      out.push_back(rec);
    }
    return out;
  }

  static int open_group(void* context, uint32_t handle, QuarloInStream* out) {
    auto& self = *static_cast<StandInCompiler*>(context);
    FUZZ_CHECK(handle != 0 && handle < self.groups_.size(), "open of an unknown group handle");
    ++self.opened_;
    // The count is raised before this test, so a refuse_open_at_ of 0 never matches. Just the n-th
    // request is refused; later ones are served again.
    if (self.opened_ == self.refuse_open_at_) {
      self.refused_ = true;
      return 1;
    }
    // A new buffer each time, so a core that kept the last answer's records
    // reads freed memory and the address sanitizer says so.
    self.scratch_ = self.records(self.groups_[handle]->stream());
    *out = QuarloInStream{self.scratch_.data(), self.scratch_.size()};
    return 0;
  }

  const TokenTree* group(uint32_t handle) const {
    // Handle 0 and unknown handles both give null, which read_records reports as a handle that did
    // not come in.
    return handle < groups_.size() ? groups_[handle] : nullptr;
  }
  size_t opened() const { return opened_; }
  bool refused() const { return refused_; }

 private:
  std::vector<const TokenTree*> groups_;
  std::vector<QuarloInToken> scratch_;
  size_t refuse_open_at_;
  size_t opened_ = 0;
  bool refused_ = false;
};

// Reads the prefix-ordered records into a stream, checking each one.
TokenStream read_records(const QuarloOutput& out, const StandInCompiler& compiler,
                         uint32_t last_span) {
  struct Frame {
    Delimiter delim;
    host::Span span;
    // Children still to come. The bottom frame holds the top level, which has no announced count,
    // so the tests below exempt a stack of size 1.
    uint32_t left;
    TokenStream trees;
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{Delimiter::None, host::Span{}, 0, TokenStream()});
  FUZZ_CHECK(out.len == 0 || out.tokens != nullptr, "records missing");
  FUZZ_CHECK(out.text_len == 0 || out.text != nullptr, "record text missing");
  for (size_t i = 0; i < out.len; ++i) {
    const QuarloOutToken& rec = out.tokens[i];
    host::Span span{rec.span};
    FUZZ_CHECK(span.location().id <= last_span,
               "a span that did not come in: " + std::to_string(rec.span));
    TokenTree tree;
    bool opens = false;
    bool placed = false;  // a text record puts its trees in place itself
    if (rec.kind == QUARLO_GROUP) {
      FUZZ_CHECK(rec.flag <= 3, "bad delimiter");
      auto delim = static_cast<Delimiter>(rec.flag);
      // A nonzero handle stands for a whole input group: its contents come from the original tree,
      // the record's count is not read, and the span is the record's.
      if (rec.handle != 0) {
        const TokenTree* original = compiler.group(rec.handle);
        FUZZ_CHECK(original != nullptr, "a group handle that did not come in");
        FUZZ_CHECK(original->delimiter() == delim, "a host group with another delimiter");
        tree = TokenTree::group(delim, original->stream(), span);
      } else {
        opens = true;
        // The group joins its parent when this frame closes, not now, because its children follow
        // in the next records.
        stack.push_back(Frame{delim, span, rec.count, TokenStream()});
      }
    } else if (rec.kind == QUARLO_TEXT) {
      // A run of call-site trees as source text: it must lex, and it stands
      // for every tree it lexes into.
      FUZZ_CHECK(rec.span == 0, "a text record with a span");
      // Testing the offset first keeps the subtraction from wrapping, and no sum can overflow.
      // With 12 bytes of text and an offset of 10, a length of up to 2 passes.
      FUZZ_CHECK(rec.text_offset <= out.text_len && rec.text_len <= out.text_len - rec.text_offset,
                 "record text out of range");
      std::string_view source(out.text + rec.text_offset, rec.text_len);
      host::LexResult lexed = host::lex(source);
      FUZZ_CHECK(lexed.ok(), "a text record that does not lex: " + std::string(source));
      FUZZ_CHECK(!lexed.value().is_empty(), "an empty text record");
      FUZZ_CHECK(stack.size() == 1 || stack.back().left > 0, "more children than counted");
      // The record uses up one child of its parent, however many trees its text lexes into.
      if (stack.size() > 1) --stack.back().left;
      stack.back().trees.extend(std::move(lexed).value());
      placed = true;
    } else {
      FUZZ_CHECK(rec.kind <= QUARLO_LITERAL, "bad token kind");
      FUZZ_CHECK(rec.text_offset <= out.text_len && rec.text_len <= out.text_len - rec.text_offset,
                 "token text out of range");
      // Copied out of the core's buffer, which expand frees after reading.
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
    // One record can finish several groups. If a group of one child holds a group of one child
    // holding `x`, then `x` closes the inner group, which in turn closes the outer. A group with a
    // count of 0 closes in the same pass that opened it.
    while (stack.size() > 1 && stack.back().left == 0) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      FUZZ_CHECK(stack.size() == 1 || stack.back().left > 0, "more children than counted");
      if (stack.size() > 1) --stack.back().left;
      stack.back().trees.push(TokenTree::group(done.delim, std::move(done.trees), done.span));
    }
  }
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
  StandInCompiler compiler(refuse_open_at);
  // These two buffers stay untouched during the call, because open_group answers from scratch_
  // instead.
  std::vector<QuarloInToken> arg_records = compiler.records(args);
  std::vector<QuarloInToken> item_records = compiler.records(item);
  QuarloOutput out{};
  Expansion result;
  result.status =
      quarlo_expand(row, QuarloInStream{arg_records.data(), arg_records.size()},
                    QuarloInStream{item_records.data(), item_records.size()},
                    QuarloUnicodeVersion{17, 0, 0}, &compiler, &StandInCompiler::open_group, &out);
  // A refused request is included in this number.
  result.groups_opened = compiler.opened();
  result.open_refused = compiler.refused();
  if (result.status == QUARLO_OK) {
    FUZZ_CHECK(out.message == nullptr, "a message with a successful expansion");
    // Has to run before quarlo_free_output, since the records and their text belong to `out`.
    result.output = read_records(out, compiler, last_span);
  } else {
    FUZZ_CHECK(result.status == QUARLO_ABORT || result.status == QUARLO_FAILURE, "bad status");
    FUZZ_CHECK(out.tokens == nullptr && out.text == nullptr, "records with a failed expansion");
    FUZZ_CHECK(out.message != nullptr, "a failed expansion without a message");
    // The explicit length is used, so nothing here relies on a terminating zero. The copy outlives
    // the free below.
    result.message.assign(out.message, out.message_len);
  }
  quarlo_free_output(&out);
  return result;
}

}  // namespace quarlo::fuzz
