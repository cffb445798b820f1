// The result of a step that can fail: a value, or why not. Parse steps fail
// with an error value; readers of a text that know no span (a flavor's
// name, an integer's digits) fail with the message alone, and their caller
// puts it on a span.
#pragma once

#include "syntax/error.h"

namespace quarlo::syntax {

// A tagged union of two values that copy as plain bytes (every node lives in
// the per-call arena), so that a result is moved and dropped for free.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
  static_assert(__is_trivially_copyable(T), "results hold values that copy as bytes");
  static_assert(__is_trivially_copyable(E), "results hold errors that copy as bytes");

 public:
  Result(const T& value) : value_(value), ok_(true) {}
  Result(const E& error) : error_(error), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  T& value() {
    if (!ok_) syntax::wrong_alternative();
    return value_;
  }
  const T& value() const {
    if (!ok_) syntax::wrong_alternative();
    return value_;
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }

  const E& error() const {
    if (ok_) syntax::wrong_alternative();
    return error_;
  }

  // For QUARLO_TRY, which has just tested `ok()`: no second check.
  T& value_after_test() { return value_; }
  const E& error_after_test() const { return error_; }

 private:
  union {
    T value_;
    E error_;
  };
  bool ok_;
};

// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace quarlo::syntax

// Propagates the error of `expr`, else names its value `var`: a reference
// into the result, which lives to the end of the scope.
#define QUARLO_TRY(var, expr)                                  \
  auto var##_result_ = (expr);                                 \
  if (!var##_result_) return var##_result_.error_after_test(); \
  auto& var = var##_result_.value_after_test()

// Propagates the error of `expr`, whose value (if any) is not needed.
#define QUARLO_TRY_STATUS(expr)                      \
  do {                                               \
    auto status_ = (expr);                           \
    if (!status_) return status_.error_after_test(); \
  } while (0)
