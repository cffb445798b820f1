// Function signatures.
#include "syntax/signature.h"

namespace quarlo::syntax {

void Signature::to_tokens(TokenStream& out) const { (void)out; }

ParseResult<Signature> parse_signature(const Cursor& at) { return expected(at, "`fn`"); }

}  // namespace quarlo::syntax
