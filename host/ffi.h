// The C ABI between the Rust half of the bridge and the C++ core. Plain data
// only: token records in prefix order, spans and groups as integer handles.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// QUARLO_TEXT appears in results only: source text of one or more token
// trees that all carry the call site, for the host to lex in one step.
enum { QUARLO_IDENT = 0, QUARLO_PUNCT = 1, QUARLO_LITERAL = 2, QUARLO_GROUP = 3, QUARLO_TEXT = 4 };
enum { QUARLO_OK = 0, QUARLO_ABORT = 1, QUARLO_FAILURE = 2 };
// Set in a result's span handle: the host makes the token's span as the call
// site located at the span that the other bits name, so that it points at
// that source text but reads as written by the macro.
#define QUARLO_SPAN_MACRO_MADE 0x80000000u

// One token tree handed to the core. Groups arrive unopened: `handle` names
// the host's group and its contents are fetched through `QuarloOpenGroup`.
typedef struct {
  uint8_t kind;   // QUARLO_IDENT ...
  uint8_t flag;   // punctuation: 1 when joint; group: delimiter 0 ( 1 { 2 [ 3 none
  uint32_t span;  // span handle; 0 is the call site
  uint32_t handle;
  const char* text;  // identifier, punctuation character or literal as written;
                     // stays valid until `quarlo_expand` returns
  size_t len;
} QuarloInToken;

typedef struct {
  const QuarloInToken* tokens;
  size_t len;
} QuarloInStream;

// One record handed back, in prefix order. A group with a nonzero `handle` is
// the host's own group, unchanged; any other group is followed by its
// `count` direct child records. A QUARLO_TEXT record stands for every tree
// its text lexes into (joint punctuation is written against the next
// punctuation, every other pair of trees apart), each with the call site.
typedef struct {
  uint8_t kind;
  uint8_t flag;
  uint32_t span;  // span handle, possibly with QUARLO_SPAN_MACRO_MADE
  uint32_t handle;
  uint32_t count;
  size_t text_offset;  // into QuarloOutput.text
  size_t text_len;
} QuarloOutToken;

// Filled by the core, released by `quarlo_free_output`.
typedef struct {
  QuarloOutToken* tokens;
  size_t len;
  char* text;
  size_t text_len;
  char* message;  // the abort or failure message
  size_t message_len;
} QuarloOutput;

// Fills `*out` with the direct children of group `handle`; the records stay
// valid until the next call, their texts until `quarlo_expand` returns.
// Returns 0 on success.
typedef int (*QuarloOpenGroup)(void* context, uint32_t handle, QuarloInStream* out);

// Runs macro `op` of the exported table. Never unwinds.
int quarlo_expand(uint32_t op, QuarloInStream args, QuarloInStream item, void* context,
                  QuarloOpenGroup open_group, QuarloOutput* out);

void quarlo_free_output(QuarloOutput* out);

#ifdef __cplusplus
}
#endif
