// Checks at compile time that the C side of the bridge's ABI has the layout
// that host/abi.def declares, the one the Rust half is written for: every
// scalar and pointer its declared width, every record's fields at the offsets
// the C rules give those widths, and the codes the token model relies on.
#pragma once

#include <cstddef>

#include "host/ffi.h"
#include "host/tokens.h"

namespace quarlo::host::abi_layout {

// A declared width of 0 is a pointer's.
constexpr size_t width(size_t declared) { return declared == 0 ? sizeof(void*) : declared; }

struct Field {
  size_t offset;
  size_t size;
};

// Whether `fields`, in order, sit where C puts fields of their sizes (each
// aligned to its size, the record padded to its widest), in `size` bytes.
template <size_t N>
constexpr bool laid_out_in_order(const Field (&fields)[N], size_t size, size_t align) {
  size_t end = 0;
  size_t widest = 1;
  for (const Field& field : fields) {
    size_t at = (end + field.size - 1) / field.size * field.size;
    if (field.offset != at) return false;
    end = at + field.size;
    if (field.size > widest) widest = field.size;
  }
  return align == widest && size == (end + widest - 1) / widest * widest;
}

#define QUARLO_ABI_SCALAR(c_type, rust_type, bytes)                                \
  static_assert(sizeof(c_type) == width(bytes) && alignof(c_type) == width(bytes), \
                #c_type " is not as wide as host/abi.def declares");
#define QUARLO_ABI_POINTER(c_name, c_type, rust_type)                                 \
  static_assert(sizeof(c_name) == sizeof(void*) && alignof(c_name) == alignof(void*), \
                #c_name " is not pointer-wide");
#define QUARLO_ABI_RECORD(c_name, rust_name) constexpr Field c_name##_fields[] = {
#define QUARLO_ABI_FIELD(record, type, field) {offsetof(record, field), sizeof(type)},
#define QUARLO_ABI_END(c_name)                                                       \
  }                                                                                  \
  ;                                                                                  \
  static_assert(laid_out_in_order(c_name##_fields, sizeof(c_name), alignof(c_name)), \
                #c_name " is not laid out as host/abi.def declares");
#include "host/abi_expand.h"

// A group record's `flag` is the token model's delimiter, a punctuation
// record's its spacing.
static_assert(QUARLO_PARENTHESIS == static_cast<int>(Delimiter::Parenthesis) &&
              QUARLO_BRACE == static_cast<int>(Delimiter::Brace) &&
              QUARLO_BRACKET == static_cast<int>(Delimiter::Bracket) &&
              QUARLO_NO_DELIMITER == static_cast<int>(Delimiter::None));
static_assert(QUARLO_ALONE == static_cast<int>(Spacing::Alone) &&
              QUARLO_JOINT == static_cast<int>(Spacing::Joint));

}  // namespace quarlo::host::abi_layout
