// Writes the core's result as the records of the C ABI, folding runs of
// call-site tokens into source text that the compiler lexes in one step.
#pragma once

#include <cstddef>

#include "host/ffi.h"
#include "host/list.h"
#include "host/text.h"
#include "host/tokens.h"

namespace quarlo::host {

// Runs of fewer trees than this go as one record a tree: lexing a text has a
// fixed cost that a couple of records do not reach.
constexpr size_t MIN_TEXT_RUN = 4;

// Whether `text`, written alone, lexes back as exactly the one literal it
// spells (conservatively: some valid literals answer no and go as records).
bool literal_writes_as_text(Text text);

// Whether `text` lexes back as exactly the one identifier it spells.
bool ident_writes_as_text(Text text);

// Appends the records of `stream` in prefix order to `out` and their texts to
// `text`, without recursing on nesting depth. Consecutive trees that carry
// the call site and read back exactly from source text go as one
// QUARLO_TEXT record of at least `min_run` trees (counted inside groups too).
// Returns how many of the records added stand at the top level.
size_t write_out_records(const TokenStream& stream, UniqueList<QuarloOutToken>& out,
                         List<char>& text, size_t min_run = MIN_TEXT_RUN);

}  // namespace quarlo::host
