// The stack bounds of the thread running a macro call.
#include "host/stack.h"

#if defined(__linux__) || defined(__FreeBSD__) || defined(__APPLE__)
#include <pthread.h>
#endif
#if defined(__FreeBSD__)
#include <pthread_np.h>
#endif

namespace quarlo::host {
namespace {

struct Bounds {
  uintptr_t low = 0;
  uintptr_t high = 0;
};

// The current thread's stack, or {0, 0} where the system does not say.
Bounds thread_stack() {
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
#endif
  return bounds;
}

}  // namespace

StackScope::StackScope() : previous_(detail::stack_limit) {
  // A thread's own stack stays where it is, so it is asked for once a thread
  // (on the main thread the system reads it from a file).
  thread_local const Bounds bounds = thread_stack();
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  uintptr_t low = bounds.low < here && here <= bounds.high ? bounds.low
                  : here > STACK_FALLBACK                  ? here - STACK_FALLBACK
                                                           : 0;
  detail::stack_limit = low + STACK_RESERVE;
}

}  // namespace quarlo::host
