// Text built up in the arena: the number writer.
#include "host/text_builder.h"

#include "host/decimal.h"

namespace quarlo::host {

TextBuilder& TextBuilder::add_number(uint64_t n) {
  DecimalDigits digits;
  return add(decimal(n, digits));
}

}  // namespace quarlo::host
