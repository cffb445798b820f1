// Lower-casing over the generated tables: one code point at a time, with the
// final-sigma rule looking at the cased letters around each capital sigma.
#include "src/entry/lowercase.h"

#include "host/text_builder.h"
#include "syntax/sorted_table.h"
#include "syntax/utf8.h"

namespace quarlo::entry {
namespace {

using unicode::CodeRange;

constexpr uint32_t CAPITAL_SIGMA = 0x3A3;
constexpr uint32_t SMALL_SIGMA = 0x3C3;
constexpr uint32_t FINAL_SIGMA = 0x3C2;
constexpr uint32_t NOT_A_CHAR = 0xFFFFFFFF;

// One decoded code point, or NOT_A_CHAR for a byte that starts no valid
// UTF-8 sequence; `size` is how many bytes it took (at least 1).
struct Decoded {
  uint32_t code;
  size_t size;
};

Decoded decode(Text s, size_t i) {
  syntax::Utf8Char c = syntax::decode_utf8(s, i);
  if (c.size == 0) return {NOT_A_CHAR, 1};
  return {c.code, c.size};
}

// The first of the `count` entries sorted by `first` whose `first` is above
// `code`.
template <typename Entry>
const Entry* first_above(const Entry* entries, size_t count, uint32_t code) {
  return syntax::first_not_before(entries, count,
                                  [code](const Entry& e) { return e.first <= code; });
}

bool in_ranges(const CodeRange* ranges, size_t count, uint32_t code) {
  return syntax::find_range(ranges, count, code) != nullptr;
}

bool is_cased(uint32_t code) { return in_ranges(unicode::CASED, unicode::CASED_COUNT, code); }

bool is_case_ignorable(uint32_t code) {
  return in_ranges(unicode::CASE_IGNORABLE, unicode::CASE_IGNORABLE_COUNT, code);
}

// The simple lower case of `code` (itself when it has none).
uint32_t simple_lower(uint32_t code) {
  const unicode::LowerRun* runs = unicode::LOWER_RUNS;
  const unicode::LowerRun* it = first_above(runs, unicode::LOWER_RUNS_COUNT, code);
  if (it == runs) return code;
  const unicode::LowerRun& run = *(it - 1);
  uint32_t offset = code - run.first;
  if (offset % run.stride != 0 || offset / run.stride >= run.count) return code;
  return static_cast<uint32_t>(static_cast<int64_t>(code) + run.delta);
}

const unicode::MultiLower* multi_lower(uint32_t code) {
  for (size_t i = 0; i < unicode::MULTI_LOWER_COUNT; ++i)
    if (unicode::MULTI_LOWER[i].code == code) return &unicode::MULTI_LOWER[i];
  return nullptr;
}

// Skipping case-ignorable characters from `from` in direction `step`, is the
// first other character cased?
bool cased_beyond_ignorables(const host::List<uint32_t>& codes, size_t from, int step) {
  for (size_t i = from; i < codes.size(); i += static_cast<size_t>(step)) {
    if (!is_case_ignorable(codes[i])) return is_cased(codes[i]);
  }
  return false;
}

}  // namespace

Text to_lowercase(Text text) {
  // ASCII, as option names nearly always are: each letter lowers alone, and
  // a name without a capital is its own lower case.
  bool ascii = true;
  bool capital = false;
  for (char c : text) {
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    capital = capital || (c >= 'A' && c <= 'Z');
  }
  if (ascii && !capital) return text;
  if (ascii) {
    host::TextBuilder out;
    for (char c : text) out.add(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return out.view();
  }
  host::List<uint32_t> codes;
  host::List<Decoded> decoded;
  for (size_t i = 0; i < text.size();) {
    Decoded d = decode(text, i);
    decoded.push_back(d);
    codes.push_back(d.code);
    i += d.size;
  }
  host::TextBuilder out;
  size_t byte = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    uint32_t code = codes[i];
    if (code == NOT_A_CHAR) {
      out.add(text[byte]);
    } else if (code == CAPITAL_SIGMA) {
      // Final when a cased letter comes before it and none after it, each
      // looked for past case-ignorable characters (size_t wraps at the start).
      bool final =
          cased_beyond_ignorables(codes, i - 1, -1) && !cased_beyond_ignorables(codes, i + 1, 1);
      syntax::append_utf8(out, final ? FINAL_SIGMA : SMALL_SIGMA);
    } else if (const unicode::MultiLower* multi = multi_lower(code)) {
      for (uint32_t c : multi->lower)
        if (c != 0) syntax::append_utf8(out, c);
    } else {
      syntax::append_utf8(out, simple_lower(code));
    }
    byte += decoded[i].size;
  }
  return out.view();
}

}  // namespace quarlo::entry
