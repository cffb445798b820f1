// The C ABI between the Rust half of the bridge and the C++ core. Plain data
// only: token records in prefix order, spans and groups as integer handles.
// Declared by the table in host/abi.def, which the Rust half is written from.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The codes: those that fit an int as one enumeration, the others as
// constants of their type.
#define QUARLO_ABI_ENUM_uint8_t(name, value) QUARLO_##name = value,
#define QUARLO_ABI_ENUM_int32_t(name, value) QUARLO_##name = value,
#define QUARLO_ABI_ENUM_uint32_t(name, value)
#define QUARLO_ABI_CONST(type, name, value) QUARLO_ABI_ENUM_##type(name, value)
enum {
#include "host/abi_expand.h"
};
#define QUARLO_ABI_WIDE_uint8_t(name, value)
#define QUARLO_ABI_WIDE_int32_t(name, value)
#define QUARLO_ABI_WIDE_uint32_t(name, value) static const uint32_t QUARLO_##name = value;
#define QUARLO_ABI_CONST(type, name, value) QUARLO_ABI_WIDE_##type(name, value)
#include "host/abi_expand.h"

// The types and functions.
#define QUARLO_ABI_POINTER(c_name, c_type, rust_type) typedef c_type c_name;
#define QUARLO_ABI_RECORD(c_name, rust_name) typedef struct c_name {
#define QUARLO_ABI_FIELD(record, type, field) type field;
#define QUARLO_ABI_END(c_name) \
  }                            \
  c_name;
#define QUARLO_ABI_CALLBACK(ret, c_name, rust_name, params) typedef ret(*c_name) params;
#define QUARLO_ABI_FUNCTION(ret, name, params) ret name params;
#include "host/abi_expand.h"

#ifdef __cplusplus
}
#endif
