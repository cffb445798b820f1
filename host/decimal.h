// Numbers in decimal, written into a buffer of the caller's: the one digit
// writer of the core, for texts built in the arena and for the messages the
// C ABI writes when no memory may be left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text.h"

namespace quarlo::host {

// Room for the longest number, 18446744073709551615.
struct DecimalDigits {
  char at[20];
};

// `n` in decimal, in the end of `digits`.
inline Text decimal(uint64_t n, DecimalDigits& digits) {
  size_t start = sizeof(digits.at);
  do {
    digits.at[--start] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return {digits.at + start, sizeof(digits.at) - start};
}

}  // namespace quarlo::host
