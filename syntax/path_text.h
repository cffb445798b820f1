// Reads the text of a path written inside a string, such as the value of
// `crate = "::some_lib::rt"`, into tokens, with the compiler's rules for the
// little it accepts.
#pragma once

#include "host/maybe.h"
#include "host/text.h"
#include "host/tokens.h"
#include "syntax/xid.h"

namespace quarlo::syntax {

using host::Maybe;
using host::Nothing;
using host::Text;

// The tokens of `text`, every one with `span`: identifiers (`_` or an
// XID_Start character, then XID_Continue characters, as Unicode `version`
// has them), raw identifiers other
// than the names that cannot be raw, and `:` (joint when another `:` follows
// at once), separated by any whitespace of the language. Nothing for text
// that holds anything else: a character the lexer would refuse, a literal,
// other punctuation, a delimiter, a comment, bytes that are not UTF-8. Which
// sequences of these tokens form a path is the path parser's to decide.
Maybe<host::TokenStream> read_path_text(Text text, host::Span span,
                                        host::UnicodeVersion version = syntax::xid::TABLE_VERSION);

}  // namespace quarlo::syntax
