// Lookups in the identifier-character tables.
#include "syntax/xid.h"

#include "syntax/sorted_table.h"

namespace quarlo::syntax::xid {

namespace {

// The range of `ranges` that holds `c`, or none.
template <typename Range>
const Range* find_range(const Range* ranges, size_t count, char32_t c) {
  const Range* range = first_not_before(ranges, count, [c](const Range& r) { return r.last < c; });
  return range != ranges + count && range->first <= c ? range : nullptr;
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
