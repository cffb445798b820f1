// The C++ half of the bridge: converts token records to streams and back,
// and keeps every C++ exception on this side of the boundary. What answers a
// call is the caller's (host/serve.h).
#include "host/ffi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>

#include "host/abi_layout.h"
#include "host/abort.h"
#include "host/arena.h"
#include "host/decimal.h"
#include "host/list.h"
#include "host/out_records.h"
#include "host/serve.h"
#include "host/stack.h"
#include "host/text.h"
#include "host/tokens.h"

namespace quarlo::host {

static_assert(Span::MACRO_MADE == QUARLO_SPAN_MACRO_MADE,
              "the core and the bridge mark macro-made spans with the same bit");

namespace {

// Every failure message starts with this, whichever side reports it.
constexpr Text INTERNAL_ERROR = "internal error: ";

// A record the compiler bridge sent that the core cannot read; the message
// follows INTERNAL_ERROR, and `number`, when there is one, follows it.
struct HostFailure {
  const char* message;
  int64_t number = -1;
};

// `n` in decimal in `digits`, or nothing when negative (no number).
Text number_text(int64_t n, DecimalDigits& digits) {
  return n < 0 ? Text() : decimal(static_cast<uint64_t>(n), digits);
}

Spacing spacing_of(uint8_t flag) {
  switch (flag) {
    case QUARLO_ALONE:
      return Spacing::Alone;
    case QUARLO_JOINT:
      return Spacing::Joint;
    default:
      throw HostFailure{"the compiler bridge sent punctuation of unknown spacing ", flag};
  }
}

// An identifier or literal: its text, which stays with the host for the
// whole call so that the tree points at it, or none yet.
TokenTree leaf_of(TokenKind kind, const QuarloInToken& t, Span span) {
  if (t.text == nullptr) return TokenTree::host_leaf(kind, span);
  return TokenTree::fixed(kind, Text(t.text, t.len), span);
}

TokenStream from_records(QuarloInStream in) {
  TokenStream stream;
  TokenTree* out = stream.append_slots(in.len);
  for (size_t i = 0; i < in.len; ++i) {
    const QuarloInToken& t = in.tokens[i];
    Span span{t.span};
    switch (t.kind) {
      case QUARLO_IDENT:
        out[i] = leaf_of(TokenKind::Ident, t, span);
        break;
      case QUARLO_PUNCT:
        if (t.len != 1)
          throw HostFailure{"the compiler bridge sent punctuation that is not one character"};
        out[i] = TokenTree::punct(t.text[0], spacing_of(t.flag), span);
        break;
      case QUARLO_LITERAL:
        out[i] = leaf_of(TokenKind::Literal, t, span);
        break;
      case QUARLO_GROUP:
        if (t.flag > QUARLO_NO_DELIMITER)
          throw HostFailure{"the compiler bridge sent a group of unknown delimiter ", t.flag};
        out[i] = TokenTree::host_group(static_cast<Delimiter>(t.flag), t.handle, span);
        break;
      default:
        throw HostFailure{"the compiler bridge sent a record of unknown kind ", t.kind};
    }
  }
  return stream;
}

class BridgeHost final : public Host {
 public:
  BridgeHost(void* context, QuarloOpenGroup open, QuarloLeafText leaf_text,
             QuarloUnicodeVersion unicode)
      : context_(context),
        open_(open),
        leaf_text_(leaf_text),
        unicode_{unicode.major, unicode.minor} {}

  TokenStream open_group(GroupHandle handle) override {
    QuarloInStream children{nullptr, 0};
    if (open_(context_, handle, &children) != 0)
      throw HostFailure{"the compiler bridge failed to open a group"};
    return from_records(children);
  }

  Text leaf_text(Span span) override {
    QuarloLeafTextOut text{nullptr, 0};
    if (leaf_text_(context_, span.id, &text) != 0 || (text.text == nullptr && text.len != 0))
      throw HostFailure{"the compiler bridge failed to give the text of a leaf"};
    return Text(text.text, text.len);
  }

  Maybe<UnicodeVersion> unicode_version() const override { return unicode_; }

 private:
  void* context_;
  QuarloOpenGroup open_;
  QuarloLeafText leaf_text_;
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

// The parts, one after the other, as the message. Allocates with malloc
// alone, so that it still works when `operator new` has just failed; when
// malloc fails too, the message stays empty.
void set_message(QuarloOutput* out, std::initializer_list<Text> parts) noexcept {
  size_t len = 0;
  for (Text part : parts) len += part.size();
  out->message = static_cast<char*>(std::malloc(len + 1));
  if (out->message == nullptr) return;
  size_t at = 0;
  for (Text part : parts) {
    if (!part.empty()) std::memcpy(out->message + at, part.data(), part.size());
    at += part.size();
  }
  out->message[len] = 0;
  out->message_len = len;
}

}  // namespace

int32_t serve(Expander expand, uint32_t op, QuarloInStream args, QuarloInStream item,
              QuarloUnicodeVersion unicode, void* context, QuarloOpenGroup open_group,
              QuarloLeafText leaf_text, QuarloOutput* out) noexcept {
  *out = QuarloOutput{};
  try {
    // Everything the call builds lives until its result has been written
    // out below.
    ArenaScope arena;
    StackScope stack;
    BridgeHost host(context, open_group, leaf_text, unicode);
    HostScope scope(&host);
    TokenStream result = expand(op, from_records(args), from_records(item));
    UniqueList<QuarloOutToken> records;
    List<char> text;
    out->top_level = write_out_records(result, records, text);
    out->tokens = copy_out(records.data(), records.size());
    out->len = records.size();
    out->text = copy_out(text.data(), text.size());
    out->text_len = text.size();
    return QUARLO_OK;
  } catch (MacroAbort& abort) {
    quarlo_free_output(out);
    set_message(out, {abort.message});
    return QUARLO_ABORT;
  } catch (HostFailure& failure) {
    quarlo_free_output(out);
    DecimalDigits digits;
    set_message(out, {INTERNAL_ERROR, failure.message, number_text(failure.number, digits)});
  } catch (InternalError& error) {
    quarlo_free_output(out);
    DecimalDigits digits;
    Text number = number_text(error.number, digits);
    set_message(out, {INTERNAL_ERROR, "the macro core failed: ", error.what, number,
                      number.empty() ? Text() : Text(error.after)});
  } catch (std::bad_alloc&) {
    quarlo_free_output(out);
    set_message(out, {INTERNAL_ERROR, "the macro core ran out of memory"});
  } catch (std::exception& e) {
    quarlo_free_output(out);
    set_message(out, {INTERNAL_ERROR, "the macro core failed: ", e.what()});
  } catch (...) {
    quarlo_free_output(out);
    set_message(out, {INTERNAL_ERROR,
                      "the macro core failed with an exception that is no "
                      "std::exception"});
  }
  return QUARLO_FAILURE;
}

}  // namespace quarlo::host

extern "C" void quarlo_free_output(QuarloOutput* out) {
  std::free(out->tokens);
  std::free(out->text);
  std::free(out->message);
  *out = QuarloOutput{};
}
