#pragma once

#include <array>
#include <cstddef>

#include "host/byte_source.h"

namespace zantor::host {

constexpr int endOfText = -1;
constexpr char ctrlZ = 26;

/// Reads a DOS text file: CR LF is one line end ('\n'), a lone LF is one too, and a Ctrl-Z
/// byte ends the content. Any other byte, a lone CR included, comes through unchanged.
class DosTextReader {
 public:
  explicit DosTextReader(ByteSource& source) : source_(source) {}

  /// The next character (0 to 255), or `endOfText`.
  int get() {
    if (lookahead_ == none) {
      int c = next();
      if (c == endOfText) lookahead_ = endOfText;
      return c;
    }
    int c = lookahead_;
    if (c != endOfText) lookahead_ = none;
    return c;
  }
  /// The next character without taking it, or `endOfText`.
  int peek() {
    if (lookahead_ == none) lookahead_ = next();
    return lookahead_;
  }
  /// Reads up to `size` characters of text; 0 only at the end of the text.
  std::size_t readBlock(char* buffer, std::size_t size);

 private:
  int rawPeek();
  int rawGet();
  int decode();
  // The next character, past any lookahead. Most characters stand for themselves: only a CR
  // or a Ctrl-Z needs decoding.
  int next() {
    if (position_ < filled_) {
      const char c = buffer_[position_];
      if (c != '\r' && c != ctrlZ) {
        ++position_;
        return static_cast<unsigned char>(c);
      }
    }
    return decode();
  }

  static constexpr int none = -2;

  ByteSource& source_;
  std::array<char, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  int lookahead_ = none;
};

}  // namespace zantor::host
