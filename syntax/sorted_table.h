// The one search in a sorted table (keywords, identifier characters, case
// mappings): by halves, written out so that no file that asks pulls in
// <algorithm>.
#pragma once

#include <cstddef>

namespace quarlo::syntax {

// The first of the `count` entries for which `before(entry)` is false, or
// `entries + count`. The table is sorted so that `before` holds for a prefix
// of it and for nothing after. `before` is a callable, so that the compiler
// inlines it into the loop; each table has one caller.
template <typename Entry, typename Before>
const Entry* first_not_before(const Entry* entries, size_t count, Before before) {
  while (count > 0) {
    size_t half = count / 2;
    if (before(entries[half])) {
      entries += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return entries;
}

// The range of the `count` sorted, disjoint `{first, last}` ranges that holds
// `code`, or null.
template <typename Range, typename Code>
const Range* find_range(const Range* ranges, size_t count, Code code) {
  const Range* range =
      first_not_before(ranges, count, [code](const Range& r) { return r.last < code; });
  return range != ranges + count && range->first <= code ? range : nullptr;
}

}  // namespace quarlo::syntax
