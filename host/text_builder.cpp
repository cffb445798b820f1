// Text built up in the arena: the number writer.
#include "host/text_builder.h"

namespace quarlo::host {

TextBuilder& TextBuilder::add_number(uint64_t n) {
  char digits[20];
  size_t len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (len > 0) add(digits[--len]);
  return *this;
}

}  // namespace quarlo::host
