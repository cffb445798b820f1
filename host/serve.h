// One call across the bridge, on the C++ side: the records that came in
// become streams, an expander answers them, and its answer goes back as
// records; every C++ exception stays on this side. What the number `op`
// means is the expander's business: the bridge only carries it.
#pragma once

#include <cstdint>

#include "host/ffi.h"
#include "host/tokens.h"

namespace quarlo::host {

// Answers call `op` on its argument and item streams.
using Expander = TokenStream (*)(uint32_t op, TokenStream args, TokenStream item);

// Runs `expand` on the call that `quarlo_expand` describes, with the host's
// groups opened through `open_group` and the texts it left out asked for
// through `leaf_text`, and fills `out`: returns QUARLO_OK with
// the result's records, QUARLO_ABORT with the message of a `MacroAbort`, or
// QUARLO_FAILURE with a message that starts with "internal error: ". The
// message is empty only when there was no memory left for it.
int32_t serve(Expander expand, uint32_t op, QuarloInStream args, QuarloInStream item,
              QuarloUnicodeVersion unicode, void* context, QuarloOpenGroup open_group,
              QuarloLeafText leaf_text, QuarloOutput* out) noexcept;

}  // namespace quarlo::host
