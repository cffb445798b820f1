// An optional value of a type that copies as bytes: the one optional of the
// core's nodes and cursor steps, far lighter to compile than std::optional.
#pragma once

#include "host/abort.h"

namespace quarlo::host {

// What an empty `Maybe` is made from: `return nothing;`.
struct Nothing {};
inline constexpr Nothing nothing{};

template <typename T>
class Maybe {
  static_assert(__is_trivially_copyable(T), "a Maybe holds a value that copies as bytes");

 public:
  constexpr Maybe() : empty_(), has_(false) {}
  constexpr Maybe(Nothing) : empty_(), has_(false) {}
  constexpr Maybe(const T& value) : value_(value), has_(true) {}

  constexpr bool has_value() const { return has_; }
  constexpr explicit operator bool() const { return has_; }

  // The value; asking an empty `Maybe` for it is an internal error.
  constexpr T& operator*() {
    if (!has_) empty_maybe_read();
    return value_;
  }
  constexpr const T& operator*() const {
    if (!has_) empty_maybe_read();
    return value_;
  }
  constexpr T* operator->() {
    if (!has_) empty_maybe_read();
    return &value_;
  }
  constexpr const T* operator->() const {
    if (!has_) empty_maybe_read();
    return &value_;
  }
  constexpr T value_or(const T& other) const { return has_ ? value_ : other; }

  constexpr void reset() { has_ = false; }

  // Holds a value, and it equals `other`.
  friend constexpr bool operator==(const Maybe& maybe, const T& other) {
    return maybe.has_ && maybe.value_ == other;
  }

 private:
  union {
    char empty_;
    T value_;
  };
  bool has_;
};

}  // namespace quarlo::host
