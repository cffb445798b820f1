// The fault points of the test build, in a wrapper of the core's C entry
// point (the build renames the product's to `quarlo_product_expand`): a
// marker identifier at the top level of a macro's input arms one fault for
// that call, counted in allocations made through `operator new` or the
// per-call arena from the start of the call.
//   quarlo_fault_exception_N  the allocation after N throws std::runtime_error
//   quarlo_fault_foreign_N    the allocation after N throws an int
//   quarlo_fault_oom_N        every allocation after N throws std::bad_alloc,
//                             until the call ends: memory has run out
// Others make the core hand the bridge what it must refuse, counted in
// records of the result (or groups the core opens):
//   quarlo_fault_span_N       record N carries a span handle never given out
//   quarlo_fault_handle_N     the first group record from N on names a group
//                             handle never given out
//   quarlo_fault_children_N   the first group record from N on announces more
//                             children than records follow it
//   quarlo_fault_fewer_N      the first group record from N on announces one
//                             child fewer than it has
//   quarlo_fault_utf8_N       the first leaf record from N on gets a byte
//                             that is not UTF-8
//   quarlo_fault_open_N       the core opens group handle N + 1000000, never
//                             given out
//   quarlo_fault_text_N       the core asks for the text of span handle
//                             N + 1000000, never given out
//   quarlo_fault_spacing_N    the first punctuation record from N on gets a
//                             spacing that is neither alone nor joint
//   quarlo_fault_punct_N      the first punctuation record from N on becomes
//                             a letter
// And one makes the message of a failed call get lost, as when there is no
// memory left for it:
//   quarlo_fault_message_N    (N is not read)
// The wrapper also answers the bridge check's call, which is no row of the
// table, with `quarlo_bridge_echo`.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/ffi.h"
#include "host/serve.h"
#include "host/tokens.h"

quarlo::host::TokenStream quarlo_bridge_echo(uint32_t op, quarlo::host::TokenStream args,
                                             quarlo::host::TokenStream item);

namespace {

enum class Fault {
  None,
  Exception,
  Foreign,
  OutOfMemory,
  Span,
  Handle,
  Children,
  Fewer,
  Utf8,
  Open,
  Spacing,
  Punct,
  Text
};

thread_local Fault armed = Fault::None;
thread_local size_t allocations_left = 0;
// The record faults: which, and at which record.
thread_local Fault record_fault = Fault::None;
thread_local size_t record_at = 0;
thread_local bool lose_message = false;

constexpr std::string_view MESSAGE_MARKER = "quarlo_fault_message_";

// In the order of `Fault`, from `Exception` on.
constexpr std::string_view MARKERS[] = {
    "quarlo_fault_exception_", "quarlo_fault_foreign_", "quarlo_fault_oom_",
    "quarlo_fault_span_",      "quarlo_fault_handle_",  "quarlo_fault_children_",
    "quarlo_fault_fewer_",     "quarlo_fault_utf8_",    "quarlo_fault_open_",
    "quarlo_fault_spacing_",   "quarlo_fault_punct_",   "quarlo_fault_text_"};
constexpr size_t ALLOCATION_FAULTS = 3;

void arm_from(QuarloInStream stream) {
  for (size_t i = 0; i < stream.len; ++i) {
    const QuarloInToken& token = stream.tokens[i];
    if (token.kind != QUARLO_IDENT) continue;
    std::string_view text(token.text, token.len);
    if (text.substr(0, MESSAGE_MARKER.size()) == MESSAGE_MARKER) lose_message = true;
    for (size_t m = 0; m < std::size(MARKERS); ++m) {
      if (text.substr(0, MARKERS[m].size()) != MARKERS[m]) continue;
      size_t count = 0;
      for (char c : text.substr(MARKERS[m].size())) count = count * 10 + (c - '0');
      if (m < ALLOCATION_FAULTS) {
        armed = static_cast<Fault>(m + 1);
        allocations_left = count;
      } else {
        record_fault = static_cast<Fault>(m + 1);
        record_at = count;
      }
    }
  }
}

// Counts one allocation, and throws the armed fault when it is due.
void count_allocation() {
  if (armed != Fault::None) {
    if (allocations_left > 0) {
      --allocations_left;
    } else {
      Fault fault = armed;
      if (fault != Fault::OutOfMemory) armed = Fault::None;
      if (fault == Fault::Exception) throw std::runtime_error("injected fault");
      if (fault == Fault::Foreign) throw 42;
      throw std::bad_alloc();
    }
  }
}

void* allocate(size_t size) {
  count_allocation();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void arm_faults(QuarloInStream args, QuarloInStream item) {
  armed = Fault::None;
  record_fault = Fault::None;
  lose_message = false;
  arm_from(args);
  arm_from(item);
}

// The host's group opener and text giver, behind the ones the wrapper hands
// the core.
struct Opener {
  void* context;
  QuarloOpenGroup open;
  QuarloLeafText leaf_text;
};

int32_t open_with_faults(void* context, uint32_t handle, QuarloInStream* out) {
  const Opener* opener = static_cast<const Opener*>(context);
  if (record_fault == Fault::Open) handle = static_cast<uint32_t>(record_at + 1000000);
  return opener->open(opener->context, handle, out);
}

int32_t leaf_text_of_host(void* context, uint32_t span, QuarloLeafTextOut* out) {
  const Opener* opener = static_cast<const Opener*>(context);
  if (record_fault == Fault::Text) span = static_cast<uint32_t>(record_at + 1000000);
  return opener->leaf_text(opener->context, span, out);
}

void corrupt_records(QuarloOutput* out) {
  for (size_t i = record_at; i < out->len; ++i) {
    QuarloOutToken& record = out->tokens[i];
    bool group = record.kind == QUARLO_GROUP;
    bool punct = record.kind == QUARLO_PUNCT;
    switch (record_fault) {
      case Fault::Span:
        record.span = 0xfffffff0;
        return;
      case Fault::Handle:
        if (!group) continue;
        record.handle = 0xfffffff0;
        return;
      case Fault::Children:
        if (!group || record.handle != 0) continue;
        record.count += static_cast<uint32_t>(out->len);
        return;
      case Fault::Fewer:
        if (!group || record.handle != 0 || record.count == 0) continue;
        --record.count;
        return;
      case Fault::Utf8:
        if (group || record.kind == QUARLO_TEXT || record.text_len == 0) continue;
        out->text[record.text_offset] = static_cast<char>(0xff);
        return;
      case Fault::Spacing:
        if (!punct) continue;
        record.flag = 2;
        return;
      case Fault::Punct:
        if (!punct) continue;
        out->text[record.text_offset] = 'a';
        return;
      default:
        return;
    }
  }
}

// The bridge check's call: no row of the table has this number.
constexpr uint32_t BRIDGE_ECHO = UINT32_MAX;

}  // namespace

// Called by the arena (built with QUARLO_FAULT_INJECTION) for each allocation.
void quarlo_fault_arena_allocation() { count_allocation(); }

// The entry point the bridge calls, under the name that the build gave the
// product's.
#pragma push_macro("quarlo_expand")
#undef quarlo_expand
extern "C" int32_t quarlo_expand(uint32_t op, QuarloInStream args, QuarloInStream item,
                                 QuarloUnicodeVersion unicode, void* context,
                                 QuarloOpenGroup open_group, QuarloLeafText leaf_text,
                                 QuarloOutput* out) {
  arm_faults(args, item);
  Opener opener{context, open_group, leaf_text};
  int32_t status = op == BRIDGE_ECHO
                       ? quarlo::host::serve(quarlo_bridge_echo, op, args, item, unicode, &opener,
                                             open_with_faults, leaf_text_of_host, out)
                       : quarlo_product_expand(op, args, item, unicode, &opener, open_with_faults,
                                               leaf_text_of_host, out);
  if (status == QUARLO_OK) {
    corrupt_records(out);
  } else if (lose_message) {
    std::free(out->message);
    out->message = nullptr;
    out->message_len = 0;
  }
  return status;
}
#pragma pop_macro("quarlo_expand")

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
