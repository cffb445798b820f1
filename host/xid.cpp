// Lookups in the identifier-character tables.
#include "host/xid.h"

namespace quarlo::host::xid {

// A binary search written out, so that no file that asks pulls in <algorithm>.
bool in_ranges(const CharRange* ranges, size_t count, char32_t c) {
  size_t low = 0;
  size_t high = count;
  while (low < high) {
    size_t mid = low + (high - low) / 2;
    if (ranges[mid].last < c) {
      low = mid + 1;
    } else if (ranges[mid].first > c) {
      high = mid;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace quarlo::host::xid
