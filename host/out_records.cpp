// The result of a macro call as records: one record a tree, except runs of
// call-site trees, which go as one text the compiler lexes in one step.
#include "host/out_records.h"

#include <cstdint>

#include "host/lexical.h"
#include "host/text.h"

namespace quarlo::host {
namespace {

// What an ASCII character can be in text written for the compiler's lexer.
constexpr uint8_t OTHER = 0;
constexpr uint8_t IDENT_START = 1;
constexpr uint8_t DIGIT = 2;
constexpr uint8_t PUNCT = 4;

struct CharClasses {
  uint8_t of[128] = {};
};

constexpr CharClasses make_char_classes() {
  CharClasses table;
  for (int c = 0; c < 128; ++c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') table.of[c] = IDENT_START;
    if (c >= '0' && c <= '9') table.of[c] = DIGIT;
    if (is_punct_char(static_cast<char32_t>(c))) table.of[c] = PUNCT;
  }
  return table;
}

constexpr CharClasses CHAR_CLASSES = make_char_classes();

inline uint8_t char_class(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 128 ? CHAR_CLASSES.of[u] : OTHER;
}
inline bool ascii_ident_start(char c) { return char_class(c) == IDENT_START; }
inline bool ascii_ident_char(char c) { return (char_class(c) & (IDENT_START | DIGIT)) != 0; }
inline bool ascii_digit(char c) { return char_class(c) == DIGIT; }

// The characters the compiler's lexer reads as punctuation on their own.
inline bool lone_punct_char(char c) { return char_class(c) == PUNCT; }

// A stack for the walks below: the usual depths live in the walk's own frame,
// deeper nesting spills to the arena, so that a typical result allocates
// nothing for its walks.
template <typename T>
class WalkStack {
 public:
  explicit WalkStack(const T& first) { push(first); }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  // Valid until the next push.
  T& back() { return size_ <= INLINE ? inline_[size_ - 1] : spill_[size_ - 1 - INLINE]; }
  void push(const T& frame) {
    if (size_ < INLINE) {
      inline_[size_] = frame;
    } else {
      spill_.push_back(frame);
    }
    ++size_;
  }
  void pop() {
    --size_;
    if (size_ >= INLINE) spill_.truncate(spill_.size() - 1);
  }

 private:
  static constexpr size_t INLINE = 16;
  T inline_[INLINE];
  UniqueList<T> spill_;
  size_t size_ = 0;
};

// `"…"` from `open` on: the first unescaped quote closes it, and closes the
// whole text.
bool quoted_to_end(Text text, size_t open, char quote) {
  if (text.size() < open + 2 || text[open] != quote || text.back() != quote) return false;
  size_t i = open + 1;
  size_t end = text.size() - 1;
  while (i < end) {
    if (text[i] == '\r') return false;
    if (text[i] == '\\') {
      if (i + 1 >= end) return false;
      i += 2;
      continue;
    }
    if (text[i] == quote) return false;
    ++i;
  }
  return i == end;
}

// A number: digits, letters and `_`, with at most one `.` that a digit
// follows, and no signs (an exponent's sign would read as punctuation).
bool number_as_text(Text text) {
  bool radix =
      text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b');
  bool dot = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      if (dot || radix || i + 1 >= text.size() || !ascii_digit(text[i + 1])) return false;
      dot = true;
    } else if (!ascii_ident_char(c)) {
      return false;
    }
  }
  return true;
}

bool leaf_as_text(const TokenStream& stream, size_t i);

// A punctuation token whose spacing the written text reproduces: alone
// (followed by a space), joint on the next punctuation written right after
// it, or the `'` of a lifetime written against its identifier.
bool punct_as_text(const TokenStream& stream, size_t i) {
  const TokenTree& tree = stream[i];
  char c = tree.punct_char();
  if (!lone_punct_char(c)) return false;
  if (tree.spacing() == Spacing::Alone) return c != '\'';
  if (i + 1 >= stream.size()) return false;
  const TokenTree& next = stream[i + 1];
  if (next.span() != Span::call_site()) return false;
  if (c == '\'') {
    if (!next.is_ident()) return false;
    Text name = next.text();
    return !name.starts_with("r#") && ident_writes_as_text(name);
  }
  if (!next.is_punct() || next.punct_char() == '\'') return false;
  // `//` and `/*` would open a comment.
  if (c == '/' && (next.punct_char() == '/' || next.punct_char() == '*')) return false;
  return leaf_as_text(stream, i + 1);
}

bool leaf_as_text(const TokenStream& stream, size_t i) {
  const TokenTree& tree = stream[i];
  if (tree.span() != Span::call_site()) return false;
  switch (tree.kind()) {
    case TokenKind::Ident:
      return ident_writes_as_text(tree.text());
    case TokenKind::Literal:
      return literal_writes_as_text(tree.text());
    case TokenKind::Punct:
      return punct_as_text(stream, i);
    case TokenKind::Group:
      break;
  }
  return false;
}

// A group the walks go into: one not handed back as the host's own group.
bool walks_into(const TokenTree& tree) {
  return tree.is_group() && tree.unchanged_handle() == NO_GROUP_HANDLE;
}

bool group_may_be_text(const TokenTree& tree) {
  return walks_into(tree) && tree.span() == Span::call_site() &&
         tree.delimiter() != Delimiter::None;
}

// Past this many trees a group goes as records without looking further, so
// that looking again at nested groups stays cheap.
constexpr size_t TEXT_GROUP_LIMIT = 4096;

// The trees inside `group` at any depth when it and all of them can go as
// text, and NOT_TEXT otherwise. Stops at the first tree that cannot.
constexpr size_t NOT_TEXT = SIZE_MAX;

size_t text_group_size(const TokenTree& group) {
  if (!group_may_be_text(group)) return NOT_TEXT;
  struct Frame {
    const TokenStream* stream;
    size_t next;
  };
  WalkStack<Frame> stack(Frame{&group.stream(), 0});
  size_t trees = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.stream->size()) {
      stack.pop();
      continue;
    }
    size_t i = frame.next++;
    const TokenTree& tree = (*frame.stream)[i];
    if (++trees > TEXT_GROUP_LIMIT) return NOT_TEXT;
    if (!tree.is_group()) {
      if (!leaf_as_text(*frame.stream, i)) return NOT_TEXT;
    } else if (!group_may_be_text(tree)) {
      return NOT_TEXT;
    } else {
      stack.push(Frame{&tree.stream(), 0});
    }
  }
  return trees;
}

char open_char(Delimiter delim) {
  return delim == Delimiter::Parenthesis ? '(' : delim == Delimiter::Brace ? '{' : '[';
}
char close_char(Delimiter delim) {
  return delim == Delimiter::Parenthesis ? ')' : delim == Delimiter::Brace ? '}' : ']';
}

// Writes trees [begin, end) of `stream`, all of which go as text, groups and
// all: a space between two trees except after joint punctuation, and between
// punctuation and the closing delimiter after it (`, }`), which some hosts'
// lexers would otherwise read as joint.
void write_text(const TokenStream& stream, size_t begin, size_t end, List<char>& text) {
  struct Frame {
    const TokenStream* stream;
    size_t next;
    size_t end;
  };
  WalkStack<Frame> stack(Frame{&stream, begin, end});
  bool joint = true;  // nothing to separate from yet
  bool after_punct = false;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.end) {
      stack.pop();
      if (!stack.empty()) {
        const TokenTree& group = (*stack.back().stream)[stack.back().next - 1];
        if (after_punct) text.push_back(' ');
        text.push_back(close_char(group.delimiter()));
        joint = false;
        after_punct = false;
      }
      continue;
    }
    const TokenTree& tree = (*frame.stream)[frame.next++];
    if (!joint) text.push_back(' ');
    if (tree.is_group()) {
      text.push_back(open_char(tree.delimiter()));
      joint = true;
      after_punct = false;
      stack.push(Frame{&tree.stream(), 0, tree.stream().size()});
      continue;
    }
    Text leaf = tree.text();
    text.append(leaf.data(), leaf.size());
    after_punct = tree.is_punct();
    joint = after_punct && tree.spacing() == Spacing::Joint;
  }
}

// What a typical entry-point result needs, reserved at once.
constexpr size_t TYPICAL_RECORDS = 128;
constexpr size_t TYPICAL_TEXT = 512;

}  // namespace

bool ident_writes_as_text(Text text) {
  Text name = text;
  if (name.starts_with("r#")) {
    name.remove_prefix(2);
    if (name == "_" || name == "crate" || name == "self" || name == "super" || name == "Self")
      return false;
  }
  if (name.empty() || !ascii_ident_start(name[0])) return false;
  for (char c : name)
    if (!ascii_ident_char(c)) return false;
  return true;
}

bool literal_writes_as_text(Text text) {
  if (text.empty()) return false;
  if (ascii_digit(text[0])) return number_as_text(text);
  // `c"…"` lexes as one literal only from the 2021 edition on; it goes as a
  // record, which does not depend on the edition.
  size_t open = text[0] == 'b' ? 1 : 0;
  if (open < text.size() && text[open] == '"') return quoted_to_end(text, open, '"');
  if (open < text.size() && text[open] == '\'') return quoted_to_end(text, open, '\'');
  return false;
}

size_t write_out_records(const TokenStream& stream, UniqueList<QuarloOutToken>& out,
                         List<char>& text, size_t min_run) {
  // Room for a typical result at once: growing a vector copies it.
  out.reserve(out.size() + stream.size() + TYPICAL_RECORDS);
  text.reserve(text.size() + TYPICAL_TEXT);
  size_t top_level = 0;
  struct Frame {
    const TokenStream* stream;
    size_t next;
    size_t record;  // the group's record, whose count grows with each child
  };
  constexpr size_t ROOT = SIZE_MAX;
  WalkStack<Frame> stack(Frame{&stream, 0, ROOT});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const TokenStream& trees = *frame.stream;
    if (frame.next == trees.size()) {
      stack.pop();
      continue;
    }
    if (frame.record != ROOT) {
      ++out[frame.record].count;
    } else {
      ++top_level;
    }
    size_t i = frame.next;
    // The longest run of trees from `i` that can go as text.
    size_t end = i;
    size_t run = 0;
    while (end < trees.size() && trees[end].span() == Span::call_site()) {
      const TokenTree& tree = trees[end];
      if (!tree.is_group()) {
        if (!leaf_as_text(trees, end)) break;
        ++run;
      } else {
        size_t inside = text_group_size(tree);
        if (inside == NOT_TEXT) break;
        run += 1 + inside;
      }
      ++end;
    }
    QuarloOutToken rec{};
    if (run >= min_run) {
      rec.kind = QUARLO_TEXT;
      rec.text_offset = text.size();
      write_text(trees, i, end, text);
      rec.text_len = text.size() - rec.text_offset;
      out.push_back(rec);
      frame.next = end;
      continue;
    }
    const TokenTree& tree = trees[frame.next++];
    rec.span = tree.span().id;
    if (!tree.is_group()) {
      rec.kind = tree.is_ident() ? QUARLO_IDENT : tree.is_punct() ? QUARLO_PUNCT : QUARLO_LITERAL;
      rec.flag = tree.is_punct() && tree.spacing() == Spacing::Joint;
      rec.text_offset = text.size();
      Text leaf = tree.text();
      rec.text_len = leaf.size();
      text.append(leaf.data(), leaf.size());
      out.push_back(rec);
      continue;
    }
    rec.kind = QUARLO_GROUP;
    rec.flag = static_cast<uint8_t>(tree.delimiter());
    rec.handle = tree.unchanged_handle();
    out.push_back(rec);
    if (rec.handle != NO_GROUP_HANDLE) continue;
    stack.push(Frame{&tree.stream(), 0, out.size() - 1});
  }
  return top_level;
}

}  // namespace quarlo::host
