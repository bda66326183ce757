// Text (GBK bytes, never a zero byte), Utf8 (UTF-8 bytes, never a zero
// byte), Bytes (any bytes) and TextArray.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ktv {

// A text in code page 936. Holds no zero byte: building one from raw bytes
// keeps the bytes before the first zero, so a body can never be cut by accident
// later on.
class Text {
 public:
  Text() = default;
  Text(const char* s) : s_(s ? s : "") {}  // NOLINT: literals read naturally
  explicit Text(std::string_view bytes) : s_(bytes.substr(0, bytes.find('\0'))) {}
  explicit Text(std::string&& bytes) : s_(std::move(bytes)) {
    if (const auto zero = s_.find('\0'); zero != std::string::npos) s_.resize(zero);
  }
  // Up to n bytes of `whole` from index pos (0-based). A text holds no zero
  // byte, so none is looked for: this is the cheap way to cut pieces.
  Text(const Text& whole, std::size_t pos, std::size_t n)
      : s_(whole.s_, pos < whole.s_.size() ? pos : whole.s_.size(), n) {}

  std::string_view view() const { return s_; }
  const std::string& str() const& { return s_; }
  // A text about to go away hands its bytes over instead of copying them.
  std::string str() && { return std::move(s_); }
  const char* c_str() const { return s_.c_str(); }
  int length() const { return static_cast<int>(s_.size()); }
  bool empty() const { return s_.empty(); }

  // Appends the bytes of `more` up to its first zero byte.
  Text& append(std::string_view more) {
    s_.append(more.substr(0, more.find('\0')));
    return *this;
  }
  // Appends up to n bytes of `more` from index pos (0-based).
  Text& append(const Text& more, std::size_t pos, std::size_t n) {
    s_.append(more.s_, pos < more.s_.size() ? pos : more.s_.size(), n);
    return *this;
  }
  Text& operator+=(const Text& more) {
    s_ += more.s_;
    return *this;
  }
  void reserve(std::size_t n) { s_.reserve(n); }

  friend Text operator+(Text a, const Text& b) { return a += b; }
  friend bool operator==(const Text&, const Text&) = default;

 private:
  std::string s_;
};

// A text in UTF-8, as a person typed it or a list file holds it: it can
// carry characters GBK has no form for. A type of its own, so that it is
// never taken for a Text; it holds no zero byte either.
class Utf8 {
 public:
  Utf8() = default;
  explicit Utf8(const char* s) : Utf8(std::string_view(s ? s : "")) {}
  explicit Utf8(std::string_view bytes) : s_(bytes.substr(0, bytes.find('\0'))) {}
  explicit Utf8(std::string&& bytes) : s_(std::move(bytes)) {
    if (const auto zero = s_.find('\0'); zero != std::string::npos) s_.resize(zero);
  }

  std::string_view view() const { return s_; }
  const std::string& str() const { return s_; }
  bool empty() const { return s_.empty(); }

  friend bool operator==(const Utf8&, const Utf8&) = default;

 private:
  std::string s_;
};

// A byte set: request and response bodies, conversion results.
class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::string_view bytes) : b_(bytes) {}
  explicit Bytes(std::string&& bytes) : b_(std::move(bytes)) {}
  Bytes(const void* data, std::size_t size) : b_(static_cast<const char*>(data), size) {}

  const char* data() const { return b_.data(); }
  std::size_t size() const { return b_.size(); }
  bool empty() const { return b_.empty(); }
  std::string_view view() const { return b_; }

  void append(const void* data, std::size_t size) { b_.append(static_cast<const char*>(data), size); }
  void append(const Bytes& more) { b_ += more.b_; }
  void reserve(std::size_t n) { b_.reserve(n); }
  void clear() { b_.clear(); }
  // Hands the storage over, so a large body becomes a text without a copy.
  std::string release() && { return std::move(b_); }

  friend bool operator==(const Bytes&, const Bytes&) = default;

 private:
  std::string b_;
};

// Ordered, growable, owns its texts. Indexed from 0 in C++; TextArrayAt gives
// the 1-based access with the hard stop that an out-of-range index deserves.
using TextArray = std::vector<Text>;

// Item `index1` (1-based). An index outside the array is an internal fault:
// it prints a run-time error and aborts the program.
const Text& TextArrayAt(const TextArray& array, int index1);

}  // namespace ktv
