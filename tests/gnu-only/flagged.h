// Cases for scripts/check-gnu-only: every line marked GNU-ONLY holds a
// construct that cl.exe would see or that no branch for cl.exe stands in for;
// the check must find those lines and no other.
#pragma once
#pragma GCC diagnostic push                  // GNU-ONLY
#pragma clang diagnostic ignored "-Wshadow"  // GNU-ONLY
#include <sys/mman.h>                        // GNU-ONLY
#include <unistd.h>                          // GNU-ONLY

#include <cstddef>
#include_next <cstdint>  // GNU-ONLY

inline void* frame() { return __builtin_frame_address(0); }    // GNU-ONLY
inline bool likely(bool b) { return __builtin_expect(b, 1); }  // GNU-ONLY
__attribute__((cold)) void cold_path();                        // GNU-ONLY
[[gnu::always_inline]] inline void hot_path() {}               // GNU-ONLY
__extension__ typedef long long wide;                          // GNU-ONLY
inline int same(int x) {
  typeof(x) y = x;  // GNU-ONLY
  return y;
}
inline int sum_of(int a, int b) {
  return ({  // GNU-ONLY
    int s = a;
    s + b;
  });
}
inline int kind(int c) {
  switch (c) {
    case 'a' ... 'z':  // GNU-ONLY
      return 1;
    default:
      return 0;
  }
}
inline int jump(int i) {
  static void* targets[] = {&&one, &&two};  // GNU-ONLY
  goto* targets[i];                         // GNU-ONLY
one:
  return 1;
two:
  return 2;
}
struct Packet {
  int size;
  char data[0];  // GNU-ONLY
};
struct Tail {
  int size;
  char data[];  // GNU-ONLY
};
inline unsigned __int128 big();                            // GNU-ONLY
inline const char* name() { return __PRETTY_FUNCTION__; }  // GNU-ONLY
inline void quiet() {
  _Pragma("GCC diagnostic pop");  // GNU-ONLY
}

// Hidden from cl.exe, but with no branch that gives cl.exe its form.
#if defined(__GNUC__)
#define QUARLO_COLD __attribute__((cold))  // GNU-ONLY
#endif
#if !defined(_MSC_VER)
inline void* here() { return __builtin_frame_address(0); }  // GNU-ONLY
#endif

// A condition cl.exe cannot read.
#if __has_builtin(__builtin_trap)  // GNU-ONLY
#endif

// A switch of the build's own may select either branch.
#ifdef QUARLO_SOME_SWITCH
inline void trap() { __builtin_trap(); }  // GNU-ONLY
#else
inline void trap() {}
#endif

// A macro continued on the next line, and a branch no compiler takes.
// clang-format off
#define QUARLO_LOWEST(x) \
  __builtin_ctz(x)  // GNU-ONLY
// clang-format on
#if 0
[[gnu::cold]] void never();  // GNU-ONLY
#endif
