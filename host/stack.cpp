// The stack bounds of the thread running a macro call.
#include "host/stack.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__) || defined(__FreeBSD__) || defined(__APPLE__)
#include <pthread.h>
#endif
#if defined(__FreeBSD__)
#include <pthread_np.h>
#endif
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace quarlo::host {
namespace {

struct Bounds {
  uintptr_t low = 0;
  uintptr_t high = 0;
};

#if defined(_WIN32)
// GetCurrentThreadStackLimits came with Windows 8. It is looked up rather
// than imported so that the macros still load on Windows 7 (which the Rust
// toolchains the crate supports ran on, up to 1.77); there the fallback
// applies.
using StackLimits = void(WINAPI*)(PULONG_PTR low, PULONG_PTR high);

StackLimits stack_limits_function() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return nullptr;
  // Through the type that matches every function type: the address is that
  // of a function of exactly this type.
  return reinterpret_cast<StackLimits>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetCurrentThreadStackLimits")));
}
#endif

// The stack the caller runs on, or {0, 0} where the system does not say.
Bounds current_stack() {
  Bounds bounds;
#if defined(__linux__) || defined(__FreeBSD__)
  pthread_attr_t attr;
#if defined(__linux__)
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return bounds;
#else
  if (pthread_attr_init(&attr) != 0) return bounds;
  if (pthread_attr_get_np(pthread_self(), &attr) != 0) {
    pthread_attr_destroy(&attr);
    return bounds;
  }
#endif
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
    bounds.low = reinterpret_cast<uintptr_t>(addr);
    bounds.high = bounds.low + size;
  }
  pthread_attr_destroy(&attr);
#elif defined(__APPLE__)
  uintptr_t high = reinterpret_cast<uintptr_t>(pthread_get_stackaddr_np(pthread_self()));
  bounds.high = high;
  bounds.low = high - pthread_get_stacksize_np(pthread_self());
#elif defined(_WIN32)
  static const StackLimits limits = stack_limits_function();
  if (limits != nullptr) {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    limits(&low, &high);
    bounds.low = low;
    bounds.high = high;
  }
#endif
  return bounds;
}

// The caller's stack, asked for once a thread where it cannot change (on the
// main thread Linux reads it from a file) and kept in `stack`. Windows reads
// it from the thread's own block, at no cost, and answers for the fiber
// running, whose stack is not the thread's first: asked every time.
Bounds stack_bounds(ThreadStack& stack) {
#if defined(_WIN32)
  (void)stack;
  return current_stack();
#else
  if (stack.high == 0) {
    const Bounds bounds = current_stack();
    stack.low = bounds.low;
    stack.high = bounds.high;
  }
  return Bounds{stack.low, stack.high};
#endif
}

}  // namespace

StackScope::StackScope() {
  ThreadStack& stack = this_thread_stack();
  previous_ = stack.limit;
  const Bounds bounds = stack_bounds(stack);
  uintptr_t here = frame_address();
  uintptr_t low = bounds.low < here && here <= bounds.high ? bounds.low
                  : here > STACK_FALLBACK                  ? here - STACK_FALLBACK
                                                           : 0;
  stack.limit = low + STACK_RESERVE;
}

}  // namespace quarlo::host
