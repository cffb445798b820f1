// The stack a macro call may use: its limit follows the stack of the thread
// (on Windows, of the fiber) that runs it, scopes nest, and deep nesting on a
// short stack ends in the nesting error at a depth that grows with the stack.
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/stack.h"
#include "src/dispatch.h"
#include "src/macro_rows.h"
#include "syntax/depth.h"
#include "syntax/limits.h"
#include "tests/cpp/support.h"

namespace quarlo {
namespace {

using test::Source;

constexpr size_t KIB = 1024;

#if defined(_WIN32)
DWORD WINAPI run_body(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return 0;
}
#endif

// Runs `body` on a thread of its own whose stack is `bytes` long. The stack
// is the test's own on systems whose threads may reuse the larger stack of
// a thread that ended (glibc); Windows reserves it whole up front.
void on_a_stack_of(size_t bytes, std::function<void()> body) {
#if defined(_WIN32)
  HANDLE thread =
      CreateThread(nullptr, bytes, &run_body, &body, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr) << "CreateThread failed: " << GetLastError();
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
#else
  // With an inaccessible page below it, as the system's own stacks have.
  const size_t guard = size_t(sysconf(_SC_PAGESIZE));
  void* block =
      mmap(nullptr, guard + bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  ASSERT_EQ(mprotect(block, guard, PROT_NONE), 0);
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstack(&attr, static_cast<char*>(block) + guard, bytes), 0);
  pthread_t thread;
  auto run = [](void* f) -> void* {
    (*static_cast<std::function<void()>*>(f))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  munmap(block, guard + bytes);
#endif
}

TEST(Stack, TheLimitIsTheReserveAboveTheBottomOfTheThreadsStack) {
  // What the thread has used above the scope: its start, the test's frames
  // and, on Linux, the thread's own data at the top of its stack.
  constexpr size_t USED_ABOVE = 64 * KIB;
  // Thread stacks larger than the size assumed where the bounds are unknown,
  // which would leave every row the same. (Wine gives no thread less than
  // 1 MiB.)
  for (size_t size : {1024 * KIB, 2048 * KIB, 8192 * KIB}) {
    uintptr_t here = 0;
    uintptr_t limit = 0;
    on_a_stack_of(size, [&] {
      host::StackScope scope;
      here = host::frame_address();
      limit = host::this_thread_stack().limit;
    });
    ASSERT_GT(here, limit) << size;
    EXPECT_LE(here - limit, size - host::STACK_RESERVE) << size;
    EXPECT_GE(here - limit, size - host::STACK_RESERVE - USED_ABOVE) << size;
  }
}

#if defined(_WIN32)
// What a call on a fiber records: its frame and the limit it was given.
struct OnAFiber {
  void* caller = nullptr;
  uintptr_t here = 0;
  uintptr_t limit = 0;
};

void WINAPI run_on_fiber(void* data) {
  OnAFiber& seen = *static_cast<OnAFiber*>(data);
  {
    host::StackScope scope;
    seen.here = host::frame_address();
    seen.limit = host::this_thread_stack().limit;
  }
  SwitchToFiber(seen.caller);
}

TEST(Stack, ACallOnAFiberGetsTheFibersStack) {
  // The compiler may grow its stack onto a fiber of its own: a call there has
  // the fiber's stack, not that of the thread that ran a call before.
  constexpr size_t FIBER_STACK = 2048 * KIB;
  OnAFiber seen;
  on_a_stack_of(1024 * KIB, [&] {
    { host::StackScope first_on_the_thread; }
    seen.caller = ConvertThreadToFiber(nullptr);
    if (seen.caller == nullptr) return;
    void* fiber = CreateFiberEx(FIBER_STACK, FIBER_STACK, 0, &run_on_fiber, &seen);
    if (fiber == nullptr) return;
    SwitchToFiber(fiber);
    DeleteFiber(fiber);
    ConvertFiberToThread();
  });
  ASSERT_NE(seen.caller, nullptr) << "ConvertThreadToFiber failed";
  ASSERT_GT(seen.here, seen.limit) << "the fiber did not run";
  EXPECT_LE(seen.here - seen.limit, FIBER_STACK - host::STACK_RESERVE);
  EXPECT_GE(seen.here - seen.limit, FIBER_STACK - host::STACK_RESERVE - 64 * KIB);
}
#endif

TEST(Stack, ScopesNestAndRestoreTheLimit) {
  EXPECT_EQ(host::this_thread_stack().limit, 0u);
  EXPECT_FALSE(host::stack_running_short());
  {
    host::StackScope outer;
    const uintptr_t outer_limit = host::this_thread_stack().limit;
    EXPECT_NE(outer_limit, 0u);
    EXPECT_FALSE(host::stack_running_short());
    {
      host::StackScope inner;
      EXPECT_FALSE(host::stack_running_short());
    }
    EXPECT_EQ(host::this_thread_stack().limit, outer_limit);
  }
  EXPECT_EQ(host::this_thread_stack().limit, 0u);
}

// `#[main] async fn f() -> V<V<…u8…>> {}` with `depth` levels of generic
// arguments.
std::string nested(size_t depth) {
  std::string type = "u8";
  for (size_t i = 0; i < depth; ++i) type = "V<" + type + ">";
  return "async fn f() -> " + type + " {}";
}

// The messages that the main macro on `nested(depth)` gives, run from a macro
// call's scope on a thread of `bytes` of stack.
std::vector<std::string> errors_on_a_stack_of(size_t bytes, size_t depth) {
  const Source args("");
  const Source item(nested(depth));
  std::vector<std::string> messages;
  on_a_stack_of(bytes, [&] {
    host::StackScope scope;
    host::TokenStream out = quarlo::dispatch(quarlo::ROW_MAIN, args.tokens(), item.tokens());
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i].is_ident("compile_error") && i + 2 < out.size())
        messages.emplace_back(out[i + 2].stream()[0].text());
    }
  });
  return messages;
}

const std::vector<std::string> NESTING_ERROR{"\"nesting too deep\""};

TEST(Stack, DeepNestingOnAShortStackIsTheNestingError) {
  // Nesting well inside the limit, on a thread whose stack is mostly used up
  // (the compiler's, deep in its own expansion): the parse stops with the
  // nesting error while enough stack is left, instead of overflowing it.
  EXPECT_EQ(errors_on_a_stack_of(1024 * KIB, 1000), NESTING_ERROR);
  EXPECT_EQ(errors_on_a_stack_of(1024 * KIB, 10), std::vector<std::string>{});
}

// The deepest nesting that parses without an error on a thread of `bytes`;
// one level more gives the nesting error and nothing else.
size_t deepest_accepted(size_t bytes) {
  size_t fits = 0;
  size_t fails = syntax::MAX_NESTING_DEPTH + 1;
  while (fails - fits > 1) {
    const size_t depth = fits + (fails - fits) / 2;
    std::vector<std::string> errors = errors_on_a_stack_of(bytes, depth);
    if (errors.empty()) {
      fits = depth;
    } else {
      EXPECT_EQ(errors, NESTING_ERROR) << depth << " levels on " << bytes << " bytes";
      fails = depth;
    }
  }
  return fits;
}

TEST(Stack, TheDeepestNestingGrowsWithTheThreadsStack) {
  // Stacks an equal step apart, all short enough that the stack, not the
  // nesting limit, stops the parse. What a level costs and what the call
  // needs before the nesting starts differ between compilers and systems;
  // each step of stack buys the same number of levels wherever the limit
  // follows the thread's real stack. (A limit from a guessed stack size
  // gives every row the same depth, or overflows the smaller ones.)
  constexpr size_t SIZES[] = {1024 * KIB, 1280 * KIB, 1536 * KIB};
  constexpr size_t STEP = SIZES[1] - SIZES[0];
  size_t depths[3] = {};
  for (size_t i = 0; i < 3; ++i) depths[i] = deepest_accepted(SIZES[i]);
  std::printf("deepest nesting on %zu, %zu, %zu KiB: %zu, %zu, %zu levels\n", SIZES[0] / KIB,
              SIZES[1] / KIB, SIZES[2] / KIB, depths[0], depths[1], depths[2]);
  if (depths[1] > depths[0]) std::printf("%zu bytes a level\n", STEP / (depths[1] - depths[0]));
  ASSERT_GT(depths[0], 0u);
  ASSERT_LT(depths[2], syntax::MAX_NESTING_DEPTH) << "the nesting limit stopped the parse";
  ASSERT_GT(depths[1], depths[0]);
  const double first_step = double(depths[1] - depths[0]);
  EXPECT_NEAR(double(depths[2]) - double(depths[1]), first_step, 0.1 * first_step + 1);
}

// Runs `body` with `levels` nesting levels open on this thread.
void with_levels_open(size_t levels, const std::function<void()>& body) {
  syntax::NestingGuard level;
  ASSERT_TRUE(level.ok()) << levels;
  if (levels > 1) {
    with_levels_open(levels - 1, body);
  } else {
    body();
  }
}

TEST(Stack, EachThreadCountsItsOwnNesting) {
  // The compiler runs macro calls on several threads at once: a thread at the
  // nesting limit leaves another thread its whole depth.
  bool here = true;
  bool there = false;
  with_levels_open(syntax::MAX_NESTING_DEPTH, [&] {
    here = syntax::NestingGuard().ok();
    on_a_stack_of(1024 * KIB, [&] { there = syntax::NestingGuard().ok(); });
  });
  EXPECT_FALSE(here) << "one level past the limit was allowed";
  EXPECT_TRUE(there) << "another thread's levels counted";
  EXPECT_TRUE(syntax::NestingGuard().ok()) << "the levels were not closed";
}

}  // namespace
}  // namespace quarlo
