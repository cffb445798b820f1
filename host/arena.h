// The per-call arena: every token tree's text and group contents, every
// stream's storage and every parse node of a macro call live here, so that
// none of them owns memory, all of them copy as plain bytes and none needs a
// destructor.
//
// Lifetime: one arena a thread (each thread of a parallel compiler has its
// own). `quarlo_expand` opens an `ArenaScope` for the length of a call and
// everything allocated inside is released together when the call returns,
// after its result was written out; nothing allocated here outlives a call.
// Code that opens no scope (the C++ tests, the fuzzers' one-shot checks)
// keeps what it allocates until the thread ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text.h"

namespace quarlo::host {

// Room for `size` bytes aligned to 8, valid until the enclosing scope ends.
void* arena_allocate(size_t size);

// A copy of `text` in the arena.
Text arena_copy(Text text);

// Where the arena stands; releasing to a mark frees everything allocated
// after it.
struct ArenaMark {
  void* block;
  size_t used;
};
ArenaMark arena_mark();
void arena_release(ArenaMark mark);

// Releases what is allocated during its life when destroyed.
class ArenaScope {
 public:
  ArenaScope() : mark_(arena_mark()) {}
  ~ArenaScope() { arena_release(mark_); }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  ArenaMark mark_;
};

// The storage of a list of trivially copyable values: a pointer to the first
// element, the list's own length, the buffer's capacity, and in the 8 bytes
// before the elements the buffer's header (how many slots a list has
// filled). Copies share the buffer; a list appends in place only when it
// ends where the buffer's filled part ends, else it first copies itself to a
// new buffer, so copies stay separate values. A buffer grows by doubling.
struct ListHeader {
  alignas(8) uint32_t used;
};

struct RawList {
  void* data = nullptr;
  uint32_t len = 0;
  // The buffer's capacity, kept beside the length (where the pointer's
  // alignment leaves room) so that most appends read no header: 0 without a
  // buffer.
  uint32_t capacity = 0;

  ListHeader* header() const { return static_cast<ListHeader*>(data) - 1; }
  // Whether `n` more elements (at least one) fit in place.
  bool has_room(size_t n) const { return capacity - len >= n && header()->used == len; }
};
static_assert(sizeof(RawList) == sizeof(void*) + 2 * sizeof(uint32_t),
              "a list is a pointer and two counts");

// Makes room for `n` more elements of `size` bytes, in place or in a new
// buffer, and returns where the first of them goes; the caller writes them
// and calls `list_commit`.
void* list_grow(RawList& list, size_t size, size_t n);
inline void* list_room(RawList& list, size_t size, size_t n) {
  if (list.has_room(n)) return static_cast<char*>(list.data) + list.len * size;
  return list_grow(list, size, n);
}
inline void list_commit(RawList& list, size_t n) {
  list.len += static_cast<uint32_t>(n);
  list.header()->used = list.len;
}
// Makes `list` the only holder of its buffer (a copy when shared), so that
// its elements may be changed in place.
void list_make_own(RawList& list, size_t size);

}  // namespace quarlo::host
