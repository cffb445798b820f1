// Lookups in the identifier-character tables.
#include "syntax/xid.h"

#include "syntax/sorted_table.h"

namespace quarlo::syntax::xid {

// Tests a character against range tables and, for a given Unicode version, whether that version
// already knew it.
bool in_ranges(const CharRange* ranges, size_t count, char32_t c) {
  return find_range(ranges, count, c) != nullptr;
}

bool known_in(const DatedRange* dated, size_t count, char32_t c, UnicodeVersion version) {
  if (!(version < TABLE_VERSION)) return true;
  if (version < OLDEST_VERSION) return false;
  const DatedRange* range = find_range(dated, count, c);
  // A character without a dated range counts as known from OLDEST_VERSION on; a dated one from
  // `since` itself.
  return range == nullptr || !(version < range->since);
}

}  // namespace quarlo::syntax::xid
