// A bound on how deeply the recursive parses nest, so that absurdly nested
// input gives an error value instead of overflowing the stack.
#pragma once

#include "syntax/parse.h"

namespace quarlo::syntax {

// How many recursive parse levels may be open at once on one thread.
inline constexpr int NESTING_LIMIT = 1024;

namespace detail {
inline thread_local int nesting_depth = 0;
}  // namespace detail

// Opens one nesting level for the lifetime of the guard. Every recursive
// parse makes one first thing and returns `error(at)` when `!ok()`:
//
//   NestingGuard guard;
//   if (!guard.ok()) return guard.error(c);
class NestingGuard {
 public:
  NestingGuard() : ok_(++detail::nesting_depth <= NESTING_LIMIT) {}
  ~NestingGuard() { --detail::nesting_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  bool ok() const { return ok_; }
  // "nesting too deep" on the current token (or the end span).
  static Error error(const Cursor& at) { return Error::at(at.span(), "nesting too deep"); }

 private:
  bool ok_;
};

}  // namespace quarlo::syntax
