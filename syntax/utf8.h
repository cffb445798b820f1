// UTF-8 decoding and encoding of single code points, shared by the path
// reader, the literal decoder and the lower-casing of option names.
#pragma once

#include <cstddef>

#include "host/text.h"
#include "host/text_builder.h"

namespace quarlo::syntax {

using host::Text;
using host::TextBuilder;

// One code point and the bytes it took; `size` is 0 when no valid UTF-8
// sequence starts at the position (overlong forms and surrogates included).
struct Utf8Char {
  char32_t code = 0;
  size_t size = 0;
};

Utf8Char decode_utf8(Text text, size_t pos);
void append_utf8(TextBuilder& out, char32_t code);

}  // namespace quarlo::syntax
