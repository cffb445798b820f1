// The fault points of the test build: a marker identifier at the top level of
// a macro's input arms one fault for that call, counted in allocations made
// through `operator new` from the start of the call.
//   quarlo_fault_exception_N  the allocation after N throws std::runtime_error
//   quarlo_fault_foreign_N    the allocation after N throws an int
//   quarlo_fault_oom_N        every allocation after N throws std::bad_alloc,
//                             until the call ends: memory has run out
#include <cstddef>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string_view>

#include "host/ffi.h"

namespace {

enum class Fault { None, Exception, Foreign, OutOfMemory };

thread_local Fault armed = Fault::None;
thread_local size_t allocations_left = 0;

constexpr std::string_view MARKERS[] = {"quarlo_fault_exception_", "quarlo_fault_foreign_",
                                        "quarlo_fault_oom_"};

void arm_from(QuarloInStream stream) {
  for (size_t i = 0; i < stream.len; ++i) {
    const QuarloInToken& token = stream.tokens[i];
    if (token.kind != QUARLO_IDENT) continue;
    std::string_view text(token.text, token.len);
    for (size_t m = 0; m < 3; ++m) {
      if (text.substr(0, MARKERS[m].size()) != MARKERS[m]) continue;
      size_t count = 0;
      for (char c : text.substr(MARKERS[m].size())) count = count * 10 + (c - '0');
      armed = static_cast<Fault>(m + 1);
      allocations_left = count;
    }
  }
}

void* allocate(size_t size) {
  if (armed != Fault::None) {
    if (allocations_left > 0) {
      --allocations_left;
    } else {
      Fault fault = armed;
      if (fault != Fault::OutOfMemory) armed = Fault::None;
      if (fault == Fault::Exception) throw std::runtime_error("injected fault");
      if (fault == Fault::Foreign) throw 42;
      throw std::bad_alloc();
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void quarlo_arm_faults(QuarloInStream args, QuarloInStream item) noexcept {
  armed = Fault::None;
  arm_from(args);
  arm_from(item);
}

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
