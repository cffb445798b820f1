// Text built up in the per-call arena: messages, decoded literal values,
// lower-cased names. Lives as long as the call, like everything in the arena.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/list.h"
#include "host/text.h"

namespace quarlo::host {

class TextBuilder {
 public:
  TextBuilder() = default;
  explicit TextBuilder(Text text);

  TextBuilder& add(Text text);
  TextBuilder& add(char c) {
    chars_.push_back(c);
    return *this;
  }
  // `n` in decimal.
  TextBuilder& add_number(uint64_t n);

  size_t size() const { return chars_.size(); }
  char back() const { return chars_.back(); }
  // What has been added so far; later additions do not change it.
  Text view() const { return {chars_.data(), chars_.size()}; }

 private:
  List<char> chars_;
};

}  // namespace quarlo::host
