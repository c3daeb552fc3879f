#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zantor {

/// A text field of fixed capacity: at most N characters, never stored past the field.
/// Assigning a longer value keeps its first N characters.
template <std::size_t N>
class FixedString {
 public:
  static constexpr std::size_t capacity = N;

  // Only the first size() characters are ever read or copied: a field is not cleared first.
  // Lists of tens of thousands of records made and copied each of them whole.
  FixedString() {}  // NOLINT: user-provided, so that no value-initialisation clears the field
  FixedString(const FixedString& other) : size_(other.size_) { copyFrom(other); }
  FixedString& operator=(const FixedString& other) {
    if (this != &other) {
      size_ = other.size_;
      copyFrom(other);
    }
    return *this;
  }
  FixedString(std::string_view text) { assign(text); }  // NOLINT: implicit by design
  FixedString(const char* text) { assign(text); }       // NOLINT: implicit by design
  FixedString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  FixedString& operator=(const char* text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) {
    size_ = text.size() < N ? text.size() : N;
    if (size_ > 0) std::memcpy(chars_.data(), text.data(), size_);
  }

  /// Takes a zero-terminated field of `width` bytes: the bytes before the first zero,
  /// or the whole field when it holds none, at most N of them.
  void assignField(const char* field, std::size_t width) {
    const void* zero = std::memchr(field, 0, width);
    std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : width;
    assign(std::string_view(field, length));
  }

  void clear() { size_ = 0; }
  std::string_view view() const { return std::string_view(chars_.data(), size_); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design

  friend bool operator==(const FixedString& a, std::string_view b) { return a.view() == b; }

 private:
  void copyFrom(const FixedString& other) {
    if (size_ > 0) std::memcpy(chars_.data(), other.chars_.data(), size_);
  }

  std::array<char, N> chars_;
  std::size_t size_ = 0;
};

}  // namespace zantor
