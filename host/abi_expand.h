// Expands the bridge's ABI table (host/abi.def) once with the entry macros
// the includer defined; those it left undefined expand to nothing. Every
// entry macro is undefined again afterwards. No include guard: each include
// is one expansion.
#ifndef QUARLO_ABI_SCALAR
#define QUARLO_ABI_SCALAR(c_type, rust_type, bytes)
#endif
#ifndef QUARLO_ABI_CONST
#define QUARLO_ABI_CONST(type, name, value)
#endif
#ifndef QUARLO_ABI_POINTER
#define QUARLO_ABI_POINTER(c_name, c_type, rust_type)
#endif
#ifndef QUARLO_ABI_RECORD
#define QUARLO_ABI_RECORD(c_name, rust_name)
#endif
#ifndef QUARLO_ABI_FIELD
#define QUARLO_ABI_FIELD(record, type, field)
#endif
#ifndef QUARLO_ABI_END
#define QUARLO_ABI_END(c_name)
#endif
#ifndef QUARLO_ABI_CALLBACK
#define QUARLO_ABI_CALLBACK(ret, c_name, rust_name, params)
#endif
#ifndef QUARLO_ABI_FUNCTION
#define QUARLO_ABI_FUNCTION(ret, name, params)
#endif

#include "host/abi.def"

#undef QUARLO_ABI_SCALAR
#undef QUARLO_ABI_CONST
#undef QUARLO_ABI_POINTER
#undef QUARLO_ABI_RECORD
#undef QUARLO_ABI_FIELD
#undef QUARLO_ABI_END
#undef QUARLO_ABI_CALLBACK
#undef QUARLO_ABI_FUNCTION
