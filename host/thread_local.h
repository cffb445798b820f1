// Reaching a thread's own copy of a plain thread-local object once for a
// whole operation: compilers of the GCC kind otherwise look its storage up
// again (a call into the loader, in a shared library) at each use of a field.
#pragma once

namespace quarlo::host {

// `object`, the thread's copy of a thread-local, at an address the compiler
// treats as already known for the rest of the caller.
template <class T>
inline T& looked_up_once(T& object) {
  T* address = &object;
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(address));
#else
  // cl.exe: the address as it is.
#endif
  return *address;
}

}  // namespace quarlo::host
