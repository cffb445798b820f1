// The one search in a sorted table (keywords, identifier characters, case
// mappings): by halves, written out so that no file that asks pulls in
// <algorithm>.
#pragma once

#include <cstddef>

namespace quarlo::syntax {

// The first of the `count` entries for which `before(entry, key)` is false,
// or `entries + count`. The table is sorted so that `before` holds for a
// prefix of it and for nothing after.
template <typename Entry, typename Key>
const Entry* first_not_before(const Entry* entries, size_t count, Key key,
                              bool (*before)(const Entry& entry, Key key)) {
  while (count > 0) {
    size_t half = count / 2;
    if (before(entries[half], key)) {
      entries += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return entries;
}

}  // namespace quarlo::syntax
