// Cases for scripts/check-gnu-only that cl.exe accepts or never sees because
// an `#if` gives it its own form: the check must find nothing here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
inline void* frame() { return _AddressOfReturnAddress(); }
#else
inline void* frame() { return __builtin_frame_address(0); }
#endif

#if defined(__GNUC__) || defined(__clang__)
#define QUARLO_LIKELY(x) __builtin_expect(!!(x), 1)
#pragma GCC diagnostic push
#elif defined(_MSC_VER)
#define QUARLO_LIKELY(x) (x)
#pragma warning(push)
#else
#define QUARLO_LIKELY(x) (x)
#endif

#if defined(__linux__)
#include <pthread.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#if defined(__has_builtin)
#if __has_builtin(__builtin_unreachable)
#define QUARLO_UNREACHABLE() __builtin_unreachable()
#endif
#elif defined(_MSC_VER)
#define QUARLO_UNREACHABLE() __assume(0)
#endif

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A condition continued on the next line.
// clang-format off
#if defined(_MSC_VER) && \
    !defined(__clang__)
// clang-format on
inline int lowest(unsigned long x) {
  unsigned long index;
  _BitScanForward(&index, x);
  return static_cast<int>(index);
}
#else
inline int lowest(unsigned long x) { return __builtin_ctzl(x); }
#endif

// What looks like the GNU forms but is standard C++: words in comments
// (__builtin_trap, __attribute__, typeof) and strings, a braced list as an
// argument, a pack expansion, a label, an empty or sized array, digit
// separators, raw strings.
inline const char* words() { return "typeof __builtin_trap ({ case 1 ... 2: })"; }
inline const char* raw() { return R"x(__attribute__((cold)) "quoted")x"; }
inline std::vector<int> listed() { return std::vector<int>({1, 2, 3}); }
template <class... T>
inline size_t count(T&&... values) {
  return sizeof...(values);
}
inline int first(const int* a) { return a[0]; }
inline int pick(bool b, int x, int y) { return b && x > y ? x : y; }
extern const char* NAMES[];
constexpr size_t SIZE = 4;
struct Fixed {
  char text[SIZE];
  static const int TABLE[];
};
constexpr unsigned long long MILLION = 1'000'000;
inline char quote() { return '\''; }
inline int find(int c) {
  switch (c) {
    case 1:
      return 1;
    default:
      break;
  }
  goto done;
done:
  return 0;
}
inline auto call_it() {
  return [](auto&&... args) { return count(static_cast<decltype(args)&&>(args)...); }(1, 2);
}
#error "a message with an apostrophe isn't code"
