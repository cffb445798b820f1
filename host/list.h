// A list of trivially copyable values in the per-call arena: the one
// vector type of the core's nodes. One untyped core (host/arena.h) does the
// growing for every element type; this typed wrapper only casts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/arena.h"

namespace quarlo::host {

template <typename T>
class List {
  static_assert(__is_trivially_copyable(T), "list elements copy as bytes");
  static_assert(alignof(T) <= 8, "list elements fit the arena's alignment");

 public:
  List() = default;

  size_t size() const { return raw_.len; }
  bool empty() const { return raw_.len == 0; }
  const T* data() const { return static_cast<const T*>(raw_.data); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + raw_.len; }
  const T& operator[](size_t i) const { return data()[i]; }
  const T& front() const { return data()[0]; }
  const T& back() const { return data()[raw_.len - 1]; }

  void push_back(const T& value) {
    // Read after growing: a buffer that growing leaves stays as it was
    // until the arena's scope ends, so `value` may live in it.
    *static_cast<T*>(list_room(raw_, sizeof(T), 1)) = value;
    list_commit(raw_, 1);
  }
  void append(const T* values, size_t n) {
    if (n == 0) return;
    std::memcpy(list_room(raw_, sizeof(T), n), values, n * sizeof(T));
    list_commit(raw_, n);
  }
  // Appends `n` elements that the caller writes in place before the list is
  // read, and returns the first of them.
  T* append_slots(size_t n) {
    if (n == 0) return nullptr;
    T* into = static_cast<T*>(list_room(raw_, sizeof(T), n));
    list_commit(raw_, n);
    return into;
  }
  void reserve(size_t n) {
    if (n > raw_.len) list_room(raw_, sizeof(T), n - raw_.len);
  }
  // Drops elements from the end; the buffer stays shared.
  void truncate(size_t n) {
    if (n < raw_.len) raw_.len = static_cast<uint32_t>(n);
  }
  void clear() { raw_ = RawList{}; }

  // The elements, to change in place: the list first takes a buffer of its
  // own, so that no copy sees the change.
  T* mutable_data() {
    list_make_own(raw_, sizeof(T));
    return static_cast<T*>(raw_.data);
  }

 private:
  template <typename>
  friend class UniqueList;

  RawList raw_;
};

// A list that moves but never copies, so that no other list shares its
// buffer and its elements may be changed in place: for buffers that one walk
// fills and rewrites. A `List` is what values hold.
template <typename T>
class UniqueList : private List<T> {
 public:
  UniqueList() = default;
  UniqueList(const UniqueList&) = delete;
  UniqueList& operator=(const UniqueList&) = delete;
  UniqueList(UniqueList&& other) : List<T>(other) { other.clear(); }
  UniqueList& operator=(UniqueList&& other) {
    List<T>::operator=(other);
    if (&other != this) other.clear();
    return *this;
  }

  using List<T>::append;
  using List<T>::back;
  using List<T>::begin;
  using List<T>::clear;
  using List<T>::data;
  using List<T>::empty;
  using List<T>::end;
  using List<T>::front;
  using List<T>::push_back;
  using List<T>::reserve;
  using List<T>::size;
  using List<T>::truncate;
  using List<T>::operator[];

  T* data() { return static_cast<T*>(this->raw_.data); }
  T& operator[](size_t i) { return data()[i]; }
  T& back() { return data()[size() - 1]; }
};

}  // namespace quarlo::host
