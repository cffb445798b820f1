// Visibility of an item.
#include "syntax/visibility.h"

namespace quarlo::syntax {

ParseResult<Visibility> parse_visibility(const Cursor& at) {
  return Step<Visibility>{Visibility{}, at};
}

}  // namespace quarlo::syntax
