// Lookups in the identifier-character tables.
#include "syntax/xid.h"

namespace quarlo::syntax::xid {

namespace {

// The range of `ranges` that holds `c`, or none. A binary search written out,
// so that no file that asks pulls in <algorithm>.
template <typename Range>
const Range* find_range(const Range* ranges, size_t count, char32_t c) {
  size_t low = 0;
  size_t high = count;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (ranges[mid].last < c) {
      low = mid + 1;
    } else if (ranges[mid].first > c) {
      high = mid;
    } else {
      return &ranges[mid];
    }
  }
  return nullptr;
}

}  // namespace

bool in_ranges(const CharRange* ranges, size_t count, char32_t c) {
  return find_range(ranges, count, c) != nullptr;
}

bool known_in(const DatedRange* dated, size_t count, char32_t c, UnicodeVersion version) {
  if (!(version < TABLE_VERSION)) return true;
  if (version < OLDEST_VERSION) return false;
  const DatedRange* range = find_range(dated, count, c);
  return range == nullptr || !(version < range->since);
}

}  // namespace quarlo::syntax::xid
