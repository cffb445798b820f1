// The stand-in compiler of the C ABI: token records out, group contents on
// request.
#include "tests/record_host/record_host.h"

#include <utility>

namespace quarlo::test {

using host::Spacing;
using host::TokenKind;
using host::TokenStream;
using host::TokenTree;

// Slot 0 of both tables is filled at the start, so the first group gets handle 1 and handle 0
// stays null.
RecordHost::RecordHost(Answers answers, size_t refuse_open_at)
    : answers_(answers), refuse_open_at_(refuse_open_at), groups_{nullptr}, prepared_{0} {}

QuarloInStream RecordHost::add(const TokenStream& stream) {
  kept_.push_back(records(stream));
  // Later additions may move the vectors inside `kept_`, but not their heap buffers, so this
  // pointer stays good.
  return {kept_.back().data(), kept_.back().size()};
}

std::vector<QuarloInToken> RecordHost::records(const TokenStream& stream) {
  std::vector<QuarloInToken> out;
  out.reserve(stream.size());
  for (const TokenTree& tree : stream) {
    QuarloInToken rec{};
    rec.span = tree.span().id;
    switch (tree.kind()) {
      case TokenKind::Ident:
      case TokenKind::Punct:
      case TokenKind::Literal:
        rec.kind = tree.is_ident() ? QUARLO_IDENT : tree.is_punct() ? QUARLO_PUNCT : QUARLO_LITERAL;
        rec.flag = tree.is_punct() && tree.spacing() == Spacing::Joint;
        rec.text = tree.text().data();
        rec.len = tree.text().size();
        break;
      case TokenKind::Group:
        rec.kind = QUARLO_GROUP;
        rec.flag = static_cast<uint8_t>(tree.delimiter());
        rec.handle = static_cast<uint32_t>(groups_.size());
        groups_.push_back(&tree);
        // Holds this handle's slot before the recursion, which appends slots for nested groups;
        // `prepared_` must stay in step with `groups_`.
        prepared_.push_back(0);
        if (answers_ == Answers::Prepared) {
          std::vector<QuarloInToken> children = records(tree.stream());
          // The index is read after the recursion, since nested groups append to `kept_` first.
          // For `(a (b))` the outer group has handle 1 and the inner 2, but the inner records land
          // in `kept_[0]` and the outer in `kept_[1]`.
          prepared_[rec.handle] = kept_.size();
          kept_.push_back(std::move(children));
        }
        break;
    }
    out.push_back(rec);
  }
  return out;
}

int RecordHost::open_group(void* context, uint32_t handle, QuarloInStream* out) {
  auto& self = *static_cast<RecordHost*>(context);
  if (self.group(handle) == nullptr) {
    self.asked_unknown_ = true;
    return 1;
  }
  ++self.opened_;
  // Counting starts at 1, so a `refuse_open_at_` of 0 refuses nothing. Unknown handles returned
  // earlier and are not counted.
  if (self.opened_ == self.refuse_open_at_) {
    self.refused_ = true;
    return 1;
  }
  if (self.answers_ == Answers::Prepared) {
    const std::vector<QuarloInToken>& children = self.kept_[self.prepared_[handle]];
    *out = QuarloInStream{children.data(), children.size()};
  } else {
    // Nested groups get new handles on every request, so `groups_` grows even when the same group
    // is opened again.
    self.answer_ = self.records(self.groups_[handle]->stream());
    *out = QuarloInStream{self.answer_.data(), self.answer_.size()};
  }
  return 0;
}

const TokenTree* RecordHost::group(uint32_t handle) const {
  return handle < groups_.size() ? groups_[handle] : nullptr;
}

}  // namespace quarlo::test
