// The per-call arena: blocks chained from the newest, bump allocation within
// a block, release to a mark.
#include "host/arena.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/abort.h"
#include "host/thread_local.h"

#ifdef QUARLO_FAULT_INJECTION
// Test builds of the core only (defined by the fault-injection tests): counts
// an allocation, and throws the fault armed for it.
void quarlo_fault_arena_allocation();
#endif

namespace quarlo::host {
namespace {

// A block's header; its bytes follow.
struct Block {
  Block* previous;
  size_t size;
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
};

constexpr size_t BLOCK_SIZE = 32 * 1024 - sizeof(Block);

// A thread's arena: plain data, so that the thread's copy needs no set-up
// and an allocation looks it up once, without a check that it was made.
struct Arena {
  Block* current = nullptr;
  size_t used = 0;
  // One more standard block kept after a release (the first stays as the
  // current one), so that calls that need two allocate no block either.
  Block* spare = nullptr;
};

thread_local Arena arena;

// The thread's arena, its storage looked up once for the caller.
inline Arena& this_thread_arena() { return looked_up_once(arena); }

// The thread ends: whatever its arena still holds goes. A thread-local
// object with a destructor is set up on its first use, so a thread that
// allocates a block uses this one then (`hold`).
struct ArenaRelease {
  ~ArenaRelease() {
    Arena& a = arena;
    while (a.current != nullptr) {
      Block* previous = a.current->previous;
      std::free(a.current);
      a.current = previous;
    }
    std::free(a.spare);
    a.spare = nullptr;
  }
  void hold() {}
};

thread_local ArenaRelease arena_release_at_exit;

Block* new_block(size_t size) {
  if (size == BLOCK_SIZE && arena.spare != nullptr) {
    Block* block = arena.spare;
    arena.spare = nullptr;
    return block;
  }
  arena_release_at_exit.hold();
  Block* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
  if (block == nullptr) throw std::bad_alloc();
  block->size = size;
  return block;
}

void drop_block(Block* block) {
  if (block->size == BLOCK_SIZE && arena.spare == nullptr) {
    arena.spare = block;
  } else {
    std::free(block);
  }
}

// Room for `size` bytes at the start of a new block, which becomes `a`'s
// current one: the slow path of `allocate`, kept out of its way.
void* allocate_in_new_block(Arena& a, size_t size) {
  // Past this no block is large enough (and the rounded size may wrap).
  if (size > SIZE_MAX / 2) throw std::bad_alloc();
  size_t rounded = (size + 7) & ~size_t{7};
  Block* fresh = new_block(rounded > BLOCK_SIZE ? rounded : BLOCK_SIZE);
  fresh->previous = a.current;
  a.current = fresh;
  a.used = rounded;
  return fresh->bytes();
}

// `arena_allocate`, inline for the allocations of this file.
inline void* allocate(size_t size) {
#ifdef QUARLO_FAULT_INJECTION
  quarlo_fault_arena_allocation();
#endif
  Arena& a = this_thread_arena();
  Block* block = a.current;
  // What is left of a block is a multiple of 8, so `size` fits when its
  // rounded size does; compared before rounding, which could wrap.
  if (block == nullptr || block->size - a.used < size) return allocate_in_new_block(a, size);
  void* p = block->bytes() + a.used;
  a.used += (size + 7) & ~size_t{7};
  return p;
}

}  // namespace

void* arena_allocate(size_t size) { return allocate(size); }

Text arena_copy(Text text) {
  if (text.empty()) return {};
  char* p = static_cast<char*>(allocate(text.size()));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

ArenaMark arena_mark() {
  Arena& a = this_thread_arena();
  return ArenaMark{a.current, a.used};
}

void arena_release(ArenaMark mark) {
  Arena& a = this_thread_arena();
  while (a.current != mark.block) {
    Block* previous = a.current->previous;
    // Released down to nothing, the first block stays as the current one,
    // empty, so that the thread's next call starts in it.
    if (previous == nullptr && a.current->size == BLOCK_SIZE) break;
    drop_block(a.current);
    a.current = previous;
  }
  a.used = mark.used;
}

namespace {

// A list's length and capacity are 32 bits.
constexpr size_t MOST_ELEMENTS = UINT32_MAX;

// The capacity of a list of `len` elements of `size` bytes grown by `n`,
// when a count, the capacity or the size is past the 32 bits that every
// ordinary growth fits in: a list that would hold more than it can count
// fails, and so does a buffer whose size in bytes would wrap.
size_t large_capacity(size_t len, size_t n, size_t size) {
  if (n > MOST_ELEMENTS - len) internal_error("a list grew past the 2^32 - 1 elements it can hold");
  size_t capacity = len < 4 ? 8 : 2 * len;
  if (capacity > MOST_ELEMENTS) capacity = MOST_ELEMENTS;
  if (capacity < len + n) capacity = len + n;
  if (capacity > (SIZE_MAX - sizeof(ListHeader)) / size) throw std::bad_alloc();
  return capacity;
}

}  // namespace

void* list_grow(RawList& list, size_t size, size_t n) {
  size_t capacity = list.len < 4 ? 8 : 2 * size_t{list.len};
  if (capacity < list.len + n) capacity = list.len + n;
  // With a count and a size below 2^32 the sum above cannot wrap, and on a
  // 64-bit host neither can a capacity below 2^32 times the size.
  if (((n | size | capacity) >> 31 >> 1) != 0 || sizeof(size_t) < 8)
    capacity = large_capacity(list.len, n, size);
  auto* header = static_cast<ListHeader*>(allocate(sizeof(ListHeader) + capacity * size));
  header->used = list.len;
  void* data = header + 1;
  if (list.len != 0) std::memcpy(data, list.data, list.len * size);
  list.data = data;
  list.capacity = static_cast<uint32_t>(capacity);
  return static_cast<char*>(data) + list.len * size;
}

void list_make_own(RawList& list, size_t size) {
  if (list.data == nullptr) return;
  uint32_t len = list.len;
  void* old = list.data;
  list = RawList{};
  void* data = list_grow(list, size, len);
  if (len != 0) std::memcpy(data, old, len * size);
  list_commit(list, len);
}

}  // namespace quarlo::host
