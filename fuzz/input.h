// Turns a fuzzer's bytes into token streams: identifiers (keywords and raw
// ones among them), punctuation with either spacing, literals of every kind
// (malformed ones too), nested groups of every delimiter, and pieces of Rust
// text lexed by the project's lexer. Every token gets a span of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/tokens.h"

namespace quarlo::fuzz {

// Reads the input front to back; past the end every byte reads as 0.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool at_end() const { return pos_ >= size_; }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Up to `n` bytes as text (fewer at the end of the input).
  std::string_view text(size_t n);

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Hands out span ids 1, 2, 3, … (0 is the call site).
class SpanCounter {
 public:
  host::Span next() { return host::Span{++last_}; }
  uint32_t last() const { return last_; }

 private:
  uint32_t last_ = 0;
};

// The deepest group nesting the decoder builds: beyond the core's limit, so
// that its depth errors are reached too.
constexpr size_t MAX_DECODED_DEPTH = 1100;

// Decodes one stream from `in`: opcodes until the input ends or a separator
// opcode, which ends this stream. Open groups are closed at the end.
host::TokenStream decode_stream(ByteReader& in, SpanCounter& spans);

// Gives every token of `stream`, inside groups too, a fresh span.
host::TokenStream respan(const host::TokenStream& stream, SpanCounter& spans);

}  // namespace quarlo::fuzz
