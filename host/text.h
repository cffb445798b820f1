// Text that lives elsewhere (the program's, the host's or the arena's): a
// pointer and a length, and the few operations the core needs. Used in place
// of std::string_view, whose header costs every unity file more than the rest
// of the core's headers together.
#pragma once

#include <cstddef>

namespace quarlo::host {

class Text {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  constexpr Text() = default;
  constexpr Text(const char* data, size_t size) : data_(data), size_(size) {}
  constexpr Text(const char* text) : data_(text), size_(length_of(text)) {}
  // From any string type of the standard library (`data()` and `size()`).
  template <typename S>
  requires requires(const S& s) {
    s.data();
    s.size();
  }
  constexpr Text(const S& s) : data_(s.data()), size_(s.size()) {}
  // To any of them: a std::string_view or a std::string of the same text.
  template <typename S>
  requires requires { S(static_cast<const char*>(nullptr), size_t{}); }
  operator S() const { return S(data_, size_); }

  constexpr const char* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr char operator[](size_t i) const { return data_[i]; }
  constexpr char front() const { return data_[0]; }
  constexpr char back() const { return data_[size_ - 1]; }

  // From `pos` (at most the size), at most `n` characters.
  constexpr Text substr(size_t pos, size_t n = npos) const {
    if (pos > size_) pos = size_;
    return Text(data_ + pos, n < size_ - pos ? n : size_ - pos);
  }
  constexpr void remove_prefix(size_t n) {
    data_ += n;
    size_ -= n;
  }
  constexpr bool starts_with(Text prefix) const {
    return prefix.size_ <= size_ && substr(0, prefix.size_) == prefix;
  }
  // The first `c`, or the first `part`, from `pos` on; npos when none.
  constexpr size_t find(char c, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i)
      if (data_[i] == c) return i;
    return npos;
  }
  constexpr size_t find(Text part, size_t pos = 0) const {
    for (size_t i = pos; i + part.size_ <= size_; ++i)
      if (substr(i, part.size_) == part) return i;
    return npos;
  }
  // Negative, zero or positive as this text sorts before, with or after
  // `other`, byte by byte.
  constexpr int compare(Text other) const {
    size_t n = size_ < other.size_ ? size_ : other.size_;
    for (size_t i = 0; i < n; ++i) {
      unsigned char a = static_cast<unsigned char>(data_[i]);
      unsigned char b = static_cast<unsigned char>(other.data_[i]);
      if (a != b) return a < b ? -1 : 1;
    }
    return size_ == other.size_ ? 0 : size_ < other.size_ ? -1 : 1;
  }

  friend constexpr bool operator==(Text a, Text b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i)
      if (a.data_[i] != b.data_[i]) return false;
    return true;
  }
  friend constexpr bool operator<(Text a, Text b) { return a.compare(b) < 0; }

 private:
  // Folded to a constant for a string literal, where the compiler can.
  static constexpr size_t length_of(const char* text) {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_strlen(text);
#else
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
#endif
  }

  const char* data_ = "";
  size_t size_ = 0;
};

}  // namespace quarlo::host
