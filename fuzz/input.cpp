// The byte decoder of the fuzz targets. Each opcode consumes at least one
// byte, so decoding always ends; group depth and token count are capped.
#include "fuzz/input.h"

#include <string>
#include <utility>
#include <vector>

#include "host/lexical.h"
#include "syntax/error.h"
#include "tests/lexer/lexer.h"

namespace quarlo::fuzz {
namespace {

using host::Delimiter;
using host::Spacing;
using host::TokenStream;
using host::TokenTree;

// Enough tokens for every limit the macros have (65 branches, 1,024 levels)
// and for long runs such as a wall of unary minus signs.
constexpr size_t MAX_TOKENS = 60000;

// Turns fuzz bytes into token streams. Decoder::run reads an opcode byte and lets that operation
// take its own operand bytes from the shared ByteReader, then appends to the innermost group on a
// stack of open ones. Tokens come from these tables, from generators, from lexed text chunks or
// from repeating the last token. Reader and span counter are passed by reference, so a second
// decode_stream call continues where the first stopped, both in the bytes and in the span ids.
constexpr std::string_view IDENTS[] = {
// keywords of every edition, strict and reserved, and two weak ones
#define QUARLO_KEYWORD(text, kind, edition, uses) text,
#include "syntax/keywords.def"
#undef QUARLO_KEYWORD
    "union", "macro_rules",
    // what the macros look for
    "main", "test", "flavor", "worker_threads", "start_paused", "unhandled_panic", "core_threads",
    "core", "std", "prelude", "v1", "rust_2021", "compile_error", "doc", "allow", "cfg",
    "should_panic", "quarlo", "runtime", "FLAVOR", "Worker_Threads", "START_PAUSED", "Some", "None",
    "Ok", "Err", "Foo", "Bar", "x", "y", "_", "_0", "a", "b", "T", "u8", "i32", "Result", "String",
    "Option", "Vec", "Box", "Pin", "Future", "Output", "Default", "default",
    // raw identifiers
    "r#type", "r#crate", "r#fn", "r#async", "r#main", "r#flavor", "r#ref", "r#mut", "r#match",
    "r#worker_threads", "r#test",
    // non-ASCII
    "\xC3\xA9t\xC3\xA9", "\xC4\xB0", "\xE1\xBA\x9E", "\xE5\xA4\x89\xE6\x95\xB0", "\xCE\xA3\xCE\xA3",
    "Fl\xC3\x84vor", "\xE2\x84\xAA"};

// Entries become literal tokens directly, without passing through the lexer, which is how
// malformed ones get into a stream.
constexpr std::string_view LITERALS[] = {
    "\"current_thread\"", "\"multi_thread\"", "\"local\"", "\"single_thread\"",
    "\"basic_scheduler\"", "\"threaded_scheduler\"", "\"ignore\"", "\"shutdown_runtime\"",
    "\"quarlo\"", "\"::my_rt::inner\"", "\"a b\"", "\"\"", "\"r#type\"", "\"crate::rt\"",
    "\"a::<b>\"", "\"\\\"\"", "\"\\u{1F600}\\x41\\t\\0\\\\\"", "\"\xC3\xA4\xE2\x82\xAC\"",
    "r\"raw\"", "r#\"raw \"quoted\"\"#", "b\"bytes\"", "br\"raw\"", "c\"c\"", "cr#\"c\"#",
    "\"s\"suffix", "0", "1", "2", "4", "8", "64", "65", "1usize", "2u8", "0x10", "0b101", "0o17",
    "1_000", "18446744073709551615", "18446744073709551616",
    "340282366920938463463374607431768211456", "-1", "-0", "1.5", "1e3", "1.0f32", "2.", "'a'",
    "'\\n'", "'\\u{10FFFF}'", "b'a'", "b'\\xff'",
    // malformed: never from the compiler, but nothing may crash on them
    "", "\"", "\"unterminated", "1x", "0b2", "0x", "'ab'", "\"\\q\"", "r#", "1e", "-", "--1", "'",
    "b", "r##\"a\"#", "\"\\u{110000}\"", "0xg", "\xFF\xFE", "1 2", "\"a\"\"b\""};

constexpr std::string_view SUFFIXES[] = {"",     "u8",  "i32", "usize", "u64",
                                         "u128", "f32", "x",   "_",     "e5"};

constexpr std::string_view FLOATS[] = {"1.5", "0.0", "1e10", "1E-7", "2.5e+3", "1_0.0_1", "3.f64"};

constexpr std::string_view CHARS[] = {"'x'",      "'\\''",      "'\\\\'", "'\\0'", "'\\x7f'",
                                      "'\\u{0}'", "'\xC3\xA9'", "'\"'",   "'\\t'", "'\\r'"};

template <size_t N>
std::string_view pick(const std::string_view (&table)[N], uint8_t b) {
  // The modulo makes each byte value valid: with 10 entries, 23 picks index 3. A table can use at
  // most 256 entries.
  return table[b % N];
}

std::string digits(uint8_t seed, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Seed 3 and count 4 give 3, 11, 21 and 33 before the modulo, so `3113`.
    int d = static_cast<int>((seed + 7 * i + i * i) % 10);
    // Avoids a leading zero, so a nonempty result keeps its full length as a decimal number.
    if (i == 0 && d == 0) d = 1;
    out.push_back(static_cast<char>('0' + d));
  }
  return out;
}

std::string generated_ident(ByteReader& in) {
  static const char START[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  static const char REST[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
  uint8_t head = in.byte();
  size_t len = 1 + head % 24;
  // Now and then a very long one.
  if (head >= 0xF0) len = 1000 + 500 * (head & 15);
  std::string out = (head & 0x40) ? "r#" : "";
  uint8_t seed = in.byte();
  for (size_t i = 0; i < len; ++i) {
    // The cast wraps at 256. Below, the first character comes from the set without digits, and
    // `sizeof - 1` leaves out the terminating zero.
    uint8_t b = static_cast<uint8_t>(seed + 31 * i);
    out.push_back(i == 0 ? START[b % (sizeof START - 1)] : REST[b % (sizeof REST - 1)]);
  }
  return out;
}

std::string generated_literal(ByteReader& in) {
  uint8_t kind = in.byte();
  switch (kind % 8) {
    case 0:
      // Gives 1 to 511 digits, enough to exceed any built-in integer type.
      return digits(in.byte(), 1 + in.byte() * 2) + std::string(pick(SUFFIXES, in.byte()));
    case 1:
      return std::string(pick(FLOATS, in.byte())) + std::string(pick(SUFFIXES, in.byte()));
    case 2:
      return std::string(syntax::string_literal_text(in.text(in.byte() % 48)));
    case 3:
      return std::string(pick(CHARS, in.byte()));
    case 4:
      return "b" + std::string(syntax::string_literal_text(in.text(in.byte() % 16)));
    case 5: {
      std::string hashes(in.byte() % 4, '#');
      // The body goes in unescaped, so a quote among its bytes may end the raw string early.
      std::string body(in.text(in.byte() % 16));
      return "r" + hashes + "\"" + body + "\"" + hashes;
    }
    case 6:
      return "-" + digits(in.byte(), 1 + in.byte() % 24);
    default:
      return "c" + std::string(syntax::string_literal_text(in.text(in.byte() % 16)));
  }
}

// The number of token trees in `tree`, itself included.
size_t tree_size(const TokenTree& tree) {
  if (!tree.is_group()) return 1;
  size_t size = 1;
  for (const TokenTree& inner : tree.stream()) size += tree_size(inner);
  return size;
}

class Decoder {
 public:
  Decoder(ByteReader& in, SpanCounter& spans) : in_(in), spans_(spans) {
    // This bottom frame collects the top level. close() refuses to pop it, so out() has a target
    // at any time.
    open_.push_back(Open{Delimiter::None, host::Span{}, TokenStream()});
  }

  TokenStream run();

 private:
  struct Open {
    Delimiter delim;
    host::Span span;
    TokenStream tokens;
  };

  // The reference goes stale once open_ grows or shrinks, so fetch it again after open() or
  // close().
  TokenStream& out() { return open_.back().tokens; }
  bool full() const { return count_ >= MAX_TOKENS; }
  // Counts one tree and tests no limit; callers check full() or the remaining room themselves.
  void push(TokenTree tree) {
    ++count_;
    out().push(std::move(tree));
  }
  void open(Delimiter delim) {
    // The bottom frame is part of the size, so exactly MAX_DECODED_DEPTH nested groups fit. A
    // refused opening is silent, and a later close then ends the enclosing group.
    if (open_.size() > MAX_DECODED_DEPTH || full()) return;
    ++count_;
    // Taking the span on opening gives the group a span ahead of its contents.
    open_.push_back(Open{delim, spans_.next(), TokenStream()});
  }
  void close() {
    if (open_.size() == 1) return;
    // The frame is moved out and popped first, so that out() below means the parent. The group was
    // already counted when it opened.
    Open group = std::move(open_.back());
    open_.pop_back();
    out().push(TokenTree::group(group.delim, std::move(group.tokens), group.span));
  }
  void text_chunk();
  void repeat();

  ByteReader& in_;
  SpanCounter& spans_;
  std::vector<Open> open_;
  size_t count_ = 0;
};

void Decoder::text_chunk() {
  uint8_t len = in_.byte();
  // A length byte of 255 brings in another byte: 255 followed by 10 asks for 295 bytes, and the
  // most is 1275.
  std::string_view text = in_.text(len == 255 ? 255 + 4 * size_t{in_.byte()} : len);
  auto lexed = host::lex(text);
  // Text that doesn't lex is dropped, but its bytes stay consumed.
  if (!lexed) return;
  TokenStream tokens = respan(lexed.value(), spans_);
  for (const TokenTree& tree : tokens) {
    if (full()) return;
    push(tree);
  }
}

// A run of copies of the last token, or of groups opened at once.
void Decoder::repeat() {
  uint8_t b = in_.byte();
  // The low bit picks the form and the other seven give 1 to 128, so a run asks for up to 512
  // openings or 1024 copies.
  size_t times = 1 + (b >> 1);
  if (b & 1) {
    auto delim = static_cast<Delimiter>(in_.byte() & 3);
    for (size_t i = 0; i < times * 4; ++i) open(delim);
    return;
  }
  if (out().is_empty()) return;
  // A copy, because its span changes and because pushing may move the stream's own storage.
  TokenTree last = out().back();
  // Copies of a group share its contents; count them all the same, so that
  // the streams stay as large as the count says.
  size_t size = tree_size(last);
  for (size_t i = 0; i < times * 8 && count_ + size <= MAX_TOKENS; ++i) {
    last.set_span(spans_.next());
    // push() adds the remaining one. A copy of `(a b)` has size 3, so it counts 2 here and 1
    // there.
    count_ += size - 1;
    push(last);
  }
}

TokenStream Decoder::run() {
  while (!in_.at_end() && !full()) {
    uint8_t op = in_.byte();
    switch (op % 10) {
      case 0:
        push(TokenTree::ident(std::string(pick(IDENTS, in_.byte())), spans_.next()));
        break;
      case 1: {
        uint8_t b = in_.byte();
        // The low bit sets the spacing and the rest picks the character: 5 means index 2, joint.
        char ch = host::PUNCT_CHARS[(b >> 1) % (sizeof host::PUNCT_CHARS - 1)];
        push(TokenTree::punct(ch, (b & 1) ? Spacing::Joint : Spacing::Alone, spans_.next()));
        break;
      }
      case 2:
        push(TokenTree::literal(std::string(pick(LITERALS, in_.byte())), spans_.next()));
        break;
      case 3:
        open(static_cast<Delimiter>(in_.byte() & 3));
        break;
      case 4:
        close();
        break;
      case 5:
        text_chunk();
        break;
      case 6:
        push(TokenTree::ident(generated_ident(in_), spans_.next()));
        break;
      case 7:
        push(TokenTree::literal(generated_literal(in_), spans_.next()));
        break;
      case 8:
        while (open_.size() > 1) close();
        // Ends this stream with input left over, which lets one input hold an argument stream
        // followed by an item stream.
        return std::move(open_.front().tokens);
      default:
        repeat();
    }
  }
  while (open_.size() > 1) close();
  // Groups still open when the bytes or the token allowance run out have been closed by now, so
  // their tokens are kept.
  return std::move(open_.front().tokens);
}

}  // namespace

std::string_view ByteReader::text(size_t n) {
  // A request beyond the end is cut to what is left, possibly nothing. The result is a view into
  // the fuzz input, not a copy.
  size_t take = n < size_ - pos_ ? n : size_ - pos_;
  std::string_view out(reinterpret_cast<const char*>(data_) + pos_, take);
  pos_ += take;
  return out;
}

// Each call builds a new Decoder, so depth and token count start over for each stream.
TokenStream decode_stream(ByteReader& in, SpanCounter& spans) { return Decoder(in, spans).run(); }

TokenStream respan(const TokenStream& stream, SpanCounter& spans) {
  TokenStream out;
  out.reserve(stream.size());
  for (const TokenTree& tree : stream) {
    if (tree.is_group()) {
      // Kept as its own step because argument evaluation order is unspecified: inside the call
      // below, the children might be numbered before their group.
      host::Span span = spans.next();
      out.push(TokenTree::group(tree.delimiter(), respan(tree.stream(), spans), span));
    } else {
      TokenTree copy = tree;
      copy.set_span(spans.next());
      out.push(std::move(copy));
    }
  }
  return out;
}

}  // namespace quarlo::fuzz
