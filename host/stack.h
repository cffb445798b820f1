// How much stack a macro call has left, so that the recursive parses stop
// with their nesting error before the thread's stack runs out, however much
// of it the compiler had used before calling the macro.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/thread_local.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace quarlo::host {

// What a thread's parses check as they recurse. Plain data, so that the
// thread's copy needs no set-up and a check looks it up once.
struct ThreadStack {
  // The lowest frame address the current call's parses may reach; 0 outside
  // a `StackScope`.
  uintptr_t limit = 0;
  // How many nesting levels the parses have open (`syntax::NestingGuard`).
  size_t depth = 0;
  // The thread's stack, once asked for (where it cannot change); `high` is 0
  // until then, and while the system cannot tell it.
  uintptr_t low = 0;
  uintptr_t high = 0;
};

namespace detail {
inline thread_local ThreadStack thread_stack;
}  // namespace detail

// The thread's `ThreadStack`, its storage looked up once for the caller.
inline ThreadStack& this_thread_stack() { return looked_up_once(detail::thread_stack); }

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
  ~StackScope() { this_thread_stack().limit = previous_; }
  StackScope(const StackScope&) = delete;
  StackScope& operator=(const StackScope&) = delete;

 private:
  uintptr_t previous_;
};

// Whether the caller's frame is below the limit of `stack` (the thread's):
// less than `STACK_RESERVE` is left. Never outside a `StackScope`.
inline bool stack_running_short(const ThreadStack& stack) { return frame_address() < stack.limit; }
inline bool stack_running_short() { return stack_running_short(this_thread_stack()); }

}  // namespace quarlo::host
