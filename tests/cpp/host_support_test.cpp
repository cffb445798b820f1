// Tests of the core's support types: an empty Maybe is never read, a
// UniqueList is the one holder of its buffer, and lists and the arena refuse
// a size they cannot hold instead of wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>

#include "host/abort.h"
#include "host/arena.h"
#include "host/list.h"
#include "host/maybe.h"

namespace quarlo::host {
namespace {

struct Pair {
  int first;
  int second;
};

// Every way of reading the value of an empty Maybe is an internal error;
// asking whether it holds one, or for a fallback, is not.
TEST(HostSupport, AnEmptyMaybeIsNeverRead) {
  Maybe<Pair> empty;
  const Maybe<Pair> const_empty = nothing;
  struct Case {
    const char* name;
    std::function<void()> read;
  };
  const Case reads[] = {
      {"operator*", [&] { (void)*empty; }},
      {"operator->", [&] { (void)empty->first; }},
      {"const operator*", [&] { (void)*const_empty; }},
      {"const operator->", [&] { (void)const_empty->second; }},
  };
  for (const Case& c : reads) {
    try {
      c.read();
      ADD_FAILURE() << c.name << ": no internal error";
    } catch (const InternalError& e) {
      EXPECT_STREQ(e.what, "an empty Maybe was read") << c.name;
    }
  }
  EXPECT_FALSE(empty.has_value());
  EXPECT_EQ(empty.value_or(Pair{1, 2}).second, 2);

  Maybe<Pair> full = Pair{3, 4};
  full->first = 5;
  EXPECT_EQ((*full).first, 5);
  full.reset();
  EXPECT_THROW((void)*full, InternalError);
}

// A UniqueList hands its buffer on when moved, and leaves the list it came
// from empty, so that a change in place is seen by its one holder only.
TEST(HostSupport, AUniqueListIsTheOneHolderOfItsBuffer) {
  UniqueList<int> list;
  for (int i = 0; i < 20; ++i) list.push_back(i);
  list[3] = 30;
  list.back() += 100;
  UniqueList<int> moved(static_cast<UniqueList<int>&&>(list));
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(moved.size(), 20u);
  EXPECT_EQ(moved[3], 30);
  EXPECT_EQ(moved[19], 119);

  // The emptied list grows a buffer of its own.
  list.push_back(7);
  moved[0] = -1;
  EXPECT_EQ(list[0], 7);
  EXPECT_EQ(moved[0], -1);

  UniqueList<int> assigned;
  assigned.push_back(1);
  assigned = static_cast<UniqueList<int>&&>(moved);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(assigned.size(), 20u);
  EXPECT_EQ(assigned[3], 30);
}

// Growth that a list's 32-bit length cannot count, or whose size in bytes
// wraps, fails before any buffer is asked for or any element copied (the
// lists below hold no buffer at all).
TEST(HostSupport, GrowthPastWhatAListHoldsFails) {
  struct Case {
    const char* name;
    uint32_t len;
    size_t size;
    size_t n;
    bool internal_error;  // else out of memory
  };
  const Case cases[] = {
      {"one past the most", UINT32_MAX, 1, 1, true},
      {"many past the most", UINT32_MAX - 1, 4, 2, true},
      {"more than the most at once", 0, 1, SIZE_MAX, true},
      {"bytes that wrap", 0, SIZE_MAX / 2, 2, false},
      {"bytes that wrap at the largest length", 0, SIZE_MAX / UINT32_MAX, UINT32_MAX, false},
  };
  for (const Case& c : cases) {
    RawList list;
    list.len = c.len;
    try {
      (void)list_grow(list, c.size, c.n);
      ADD_FAILURE() << c.name << ": grew";
    } catch (const InternalError& e) {
      EXPECT_TRUE(c.internal_error) << c.name;
      EXPECT_STREQ(e.what, "a list grew past the 2^32 - 1 elements it can hold") << c.name;
    } catch (const std::bad_alloc&) {
      EXPECT_FALSE(c.internal_error) << c.name;
    }
    EXPECT_EQ(list.data, nullptr) << c.name;
  }
}

// A request the arena cannot hold is refused, never rounded into a small one.
TEST(HostSupport, TheArenaRefusesASizeThatWraps) {
  for (size_t size : {SIZE_MAX, SIZE_MAX - 7, SIZE_MAX / 2 + 1}) {
    EXPECT_THROW((void)arena_allocate(size), std::bad_alloc) << size;
  }
}

}  // namespace
}  // namespace quarlo::host
