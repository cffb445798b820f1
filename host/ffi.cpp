// The C ABI half of the bridge: converts token records to streams and back,
// and keeps every C++ exception on this side of the boundary.
#include "host/ffi.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "host/abi_layout.h"
#include "host/abort.h"
#include "host/arena.h"
#include "host/dispatch.h"
#include "host/out_records.h"
#include "host/stack.h"
#include "host/text_view.h"
#include "host/tokens.h"

#ifdef QUARLO_FAULT_INJECTION
// Test builds of the core only (defined by the fault-injection tests): arms
// the faults that marker identifiers at the top level of the input ask for,
// and applies those that corrupt what crosses the bridge.
void quarlo_arm_faults(QuarloInStream args, QuarloInStream item) noexcept;
uint32_t quarlo_fault_group_handle(uint32_t handle) noexcept;
void quarlo_fault_records(quarlo::host::List<QuarloOutToken>& records,
                          quarlo::host::List<char>& text);
#endif

namespace quarlo::host {

static_assert(Span::MACRO_MADE == QUARLO_SPAN_MACRO_MADE,
              "the core and the bridge mark macro-made spans with the same bit");

namespace {

// The bridge sent what it must not; `number`, when there is one, follows the
// message.
struct HostFailure {
  const char* message;
  int64_t number = -1;
};

// The texts stay with the host for the whole call, so the trees point at them.
TokenStream from_records(QuarloInStream in) {
  TokenStream stream;
  stream.reserve(in.len);
  for (size_t i = 0; i < in.len; ++i) {
    const QuarloInToken& t = in.tokens[i];
    Span span{t.span};
    switch (t.kind) {
      case QUARLO_IDENT:
        stream.push(TokenTree::fixed(TokenKind::Ident, Text(t.text, t.len), span));
        break;
      case QUARLO_PUNCT:
        if (t.len != 1)
          throw HostFailure{
              "internal error: the compiler bridge sent punctuation "
              "that is not one character"};
        stream.push(TokenTree::punct(t.text[0], t.flag ? Spacing::Joint : Spacing::Alone, span));
        break;
      case QUARLO_LITERAL:
        stream.push(TokenTree::fixed(TokenKind::Literal, Text(t.text, t.len), span));
        break;
      case QUARLO_GROUP:
        if (t.flag > QUARLO_NO_DELIMITER)
          throw HostFailure{
              "internal error: the compiler bridge sent a group of unknown delimiter"};
        stream.push(TokenTree::host_group(static_cast<Delimiter>(t.flag), t.handle, span));
        break;
      default:
        throw HostFailure{"internal error: the compiler bridge sent a record of unknown kind ",
                          t.kind};
    }
  }
  return stream;
}

class BridgeHost final : public Host {
 public:
  BridgeHost(void* context, QuarloOpenGroup open, QuarloUnicodeVersion unicode)
      : context_(context), open_(open), unicode_{unicode.major, unicode.minor} {}

  TokenStream open_group(GroupHandle handle) override {
#ifdef QUARLO_FAULT_INJECTION
    handle = quarlo_fault_group_handle(handle);
#endif
    QuarloInStream children{nullptr, 0};
    if (open_(context_, handle, &children) != 0)
      throw HostFailure{"the compiler bridge failed to open a group"};
    return from_records(children);
  }

  Maybe<UnicodeVersion> unicode_version() const override { return unicode_; }

 private:
  void* context_;
  QuarloOpenGroup open_;
  UnicodeVersion unicode_;
};

template <typename T>
T* copy_out(const T* data, size_t n) {
  if (n == 0) return nullptr;
  T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
  if (p == nullptr) throw std::bad_alloc();
  std::memcpy(p, data, n * sizeof(T));
  return p;
}

// `head` then `tail` as the message. Allocates with malloc alone, so that it
// still works when `operator new` has just failed.
void set_message(QuarloOutput* out, Text head, Text tail = {}) noexcept {
  size_t len = head.size() + tail.size();
  out->message = static_cast<char*>(std::malloc(len + 1));
  if (out->message == nullptr) return;
  if (!head.empty()) std::memcpy(out->message, head.data(), head.size());
  if (!tail.empty()) std::memcpy(out->message + head.size(), tail.data(), tail.size());
  out->message[len] = 0;
  out->message_len = len;
}

// `n` in decimal in `buffer`, or nothing when negative.
Text decimal(int64_t n, char (&buffer)[24]) {
  if (n < 0) return {};
  size_t start = sizeof(buffer);
  do {
    buffer[--start] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  return {buffer + start, sizeof(buffer) - start};
}

}  // namespace
}  // namespace quarlo::host

extern "C" int32_t quarlo_expand(uint32_t op, QuarloInStream args, QuarloInStream item,
                                 QuarloUnicodeVersion unicode, void* context,
                                 QuarloOpenGroup open_group, QuarloOutput* out) {
  using namespace quarlo::host;
  *out = QuarloOutput{};
#ifdef QUARLO_FAULT_INJECTION
  quarlo_arm_faults(args, item);
#endif
  try {
    // Everything the call builds lives until its result has been written
    // out below.
    ArenaScope arena;
    StackScope stack;
    BridgeHost host(context, open_group, unicode);
    HostScope scope(&host);
    TokenStream result = dispatch(op, from_records(args), from_records(item));
    List<QuarloOutToken> records;
    List<char> text;
    out->top_level = write_out_records(result, records, text);
#ifdef QUARLO_FAULT_INJECTION
    quarlo_fault_records(records, text);
#endif
    out->tokens = copy_out(records.data(), records.size());
    out->len = records.size();
    out->text = copy_out(text.data(), text.size());
    out->text_len = text.size();
    return QUARLO_OK;
  } catch (MacroAbort& abort) {
    quarlo_free_output(out);
    set_message(out, abort.message);
    return QUARLO_ABORT;
  } catch (HostFailure& failure) {
    quarlo_free_output(out);
    char digits[24];
    set_message(out, failure.message, decimal(failure.number, digits));
  } catch (InternalError& error) {
    quarlo_free_output(out);
    set_message(out, "internal error in the quarlo macro core: ", error.what);
  } catch (std::bad_alloc&) {
    quarlo_free_output(out);
    set_message(out, "out of memory in the quarlo macro core");
  } catch (std::exception& e) {
    quarlo_free_output(out);
    set_message(out, "internal error in the quarlo macro core: ", e.what());
  } catch (...) {
    quarlo_free_output(out);
    set_message(out, "internal error in the quarlo macro core");
  }
  return QUARLO_FAILURE;
}

extern "C" void quarlo_free_output(QuarloOutput* out) {
  std::free(out->tokens);
  std::free(out->text);
  std::free(out->message);
  *out = QuarloOutput{};
}
