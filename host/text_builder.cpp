// Text built up in the arena: the addition of a text, kept out of line (it
// builds messages, rarely on a hot path), and the number writer.
#include "host/text_builder.h"

#include "host/decimal.h"

namespace quarlo::host {

TextBuilder::TextBuilder(Text text) { add(text); }

TextBuilder& TextBuilder::add(Text text) {
  chars_.append(text.data(), text.size());
  return *this;
}

TextBuilder& TextBuilder::add_number(uint64_t n) {
  DecimalDigits digits;
  return add(decimal(n, digits));
}

}  // namespace quarlo::host
