// A version of the Unicode Standard, as the bridge hands over the one of the
// compiler's lexer.
#pragma once

#include <cstdint>

namespace quarlo::host {

// Its updates add no characters, so a major and a minor number tell it.
struct UnicodeVersion {
  uint8_t major;
  uint8_t minor;
};

constexpr bool operator<(UnicodeVersion a, UnicodeVersion b) {
  return a.major != b.major ? a.major < b.major : a.minor < b.minor;
}

}  // namespace quarlo::host
