// How much stack a macro call has left, so that the recursive parses stop
// with their nesting error before the thread's stack runs out, however much
// of it the compiler had used before calling the macro.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace quarlo::host {

namespace detail {
// The lowest frame address the current call's parses may reach; 0 outside a
// `StackScope`.
inline thread_local uintptr_t stack_limit = 0;
}  // namespace detail

// What a parse that stops must still have below it: the frames up to its next
// check, building its error and returning. (Printing what a parse read needs
// less than the parse, and starts once it has returned.)
constexpr size_t STACK_RESERVE = 128 * 1024;

// The stack assumed below the call's first frame where the thread's bounds
// cannot be had: on a system that does not tell them (any but Linux, FreeBSD,
// macOS and Windows; Windows before 8, which lacks
// GetCurrentThreadStackLimits), or on a stack segment that the compiler
// switched to outside the thread's own (Linux and the BSDs report the
// thread's stack only).
constexpr size_t STACK_FALLBACK = 512 * 1024;

// An address in the caller's frame (or, where it is not inlined, just below
// it): the stack grows down on every system the core is built for.
inline uintptr_t frame_address() {
#if defined(_MSC_VER) && !defined(__clang__)
  return reinterpret_cast<uintptr_t>(_AddressOfReturnAddress());
#else
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
}

// Sets the limit for one macro call, until destroyed, from where the call
// starts and the current thread's stack bounds.
class StackScope {
 public:
  StackScope();
  ~StackScope() { detail::stack_limit = previous_; }
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  uintptr_t previous_;
};

// Whether the caller's frame is below the limit: less than `STACK_RESERVE`
// is left. Never outside a `StackScope`.
inline bool stack_running_short() { return frame_address() < detail::stack_limit; }

}  // namespace quarlo::host
