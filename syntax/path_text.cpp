// The path-text reader: whitespace, identifiers and `:`, nothing else.
#include "syntax/path_text.h"

#include <cstddef>

#include "host/maybe.h"
#include "syntax/keywords.h"
#include "syntax/utf8.h"
#include "syntax/xid.h"

namespace quarlo::syntax {

using host::Maybe;
using host::nothing;
using host::Text;
namespace {

using host::TokenStream;
using host::TokenTree;

// The end of the identifier starting at `pos`, or `pos` when none starts there.
size_t skip_ident(Text text, size_t pos, host::UnicodeVersion version) {
  syntax::Utf8Char c = syntax::decode_utf8(text, pos);
  // A size of 0 means that no character could be decoded, at the end of the text or at malformed
  // bytes. Either ends the identifier; the caller's loop then rejects malformed bytes on its next
  // turn.
  if (c.size == 0 || !syntax::is_ident_start(c.code, version)) return pos;
  for (pos += c.size;; pos += c.size) {
    c = syntax::decode_utf8(text, pos);
    if (c.size == 0 || !syntax::is_ident_continue(c.code, version)) return pos;
  }
}

}  // namespace

Maybe<TokenStream> read_path_text(Text text, host::Span span, host::UnicodeVersion version) {
  TokenStream out;
  size_t pos = 0;
  while (pos < text.size()) {
    syntax::Utf8Char c = syntax::decode_utf8(text, pos);
    if (c.size == 0) return nothing;
    if (syntax::is_whitespace(c.code)) {
      pos += c.size;
      continue;
    }
    if (c.code == ':') {
      // `::` becomes a joint colon and then an alone one, which lets the path parser see a single
      // operator; `: :` gives two alone colons.
      bool joint = pos + 1 < text.size() && text[pos + 1] == ':';
      out.push(TokenTree::punct(':', joint ? host::Spacing::Joint : host::Spacing::Alone, span));
      ++pos;
      continue;
    }
    size_t begin = pos;
    // Without an identifier after `r#`, the `r` is read as a plain name and the `#` then fails on
    // the next turn.
    if (text.substr(pos, 2) == "r#" && skip_ident(text, pos + 2, version) != pos + 2) {
      pos = skip_ident(text, pos + 2, version);
      // The check takes the name without its prefix, `type` for `r#type`, but the token pushed
      // below keeps `r#`.
      if (cannot_be_raw(text.substr(begin + 2, pos - begin - 2))) return nothing;
    } else {
      pos = skip_ident(text, pos, version);
      // No progress means a character that starts no token.
      if (pos == begin) return nothing;
    }
    out.push(TokenTree::ident(text.substr(begin, pos - begin), span));
  }
  return out;
}

}  // namespace quarlo::syntax
