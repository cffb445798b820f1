// A bound on how deeply the recursive parses nest, so that absurdly nested
// input gives an error value instead of overflowing the stack.
#pragma once

#include <cstddef>

#include "host/stack.h"
#include "syntax/limits.h"
#include "syntax/parse.h"

namespace quarlo::syntax {

// Opens one nesting level for the lifetime of the guard; at most
// `syntax::MAX_NESTING_DEPTH` levels may be open on one thread, and none once
// the macro call's stack runs short (`host::stack_running_short`). Every recursive
// parse opens one with QUARLO_NEST.
class NestingGuard {
 public:
  NestingGuard()
      : stack_(host::this_thread_stack()),
        ok_(++stack_.depth <= syntax::MAX_NESTING_DEPTH && !host::stack_running_short(stack_)) {}
  ~NestingGuard() { --stack_.depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  bool ok() const { return ok_; }
  // "nesting too deep" on the current token (or the end span).
  static Error error(const Cursor& at) { return Error::at(at.span(), "nesting too deep"); }

 private:
  host::ThreadStack& stack_;
  bool ok_;
};

}  // namespace quarlo::syntax

// Opens one nesting level for the rest of the enclosing scope, or returns
// "nesting too deep" on `at`. Each level of nesting in the input (a group, a
// prefix operator, a closure, a type or path nested in another, a right-hand
// side taking the rest) opens one.
#define QUARLO_NEST(at)                          \
  ::quarlo::syntax::NestingGuard nesting_guard_; \
  if (!nesting_guard_.ok()) return ::quarlo::syntax::NestingGuard::error(at)
