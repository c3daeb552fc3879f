#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/byte_source.h"
#include "host/fixed_string.h"

namespace zantor {

/// Thrown by BinaryCursor when the data ends before a field that it was asked for.
struct TruncatedInput {};

/// Reads the fields of a binary file front to back from a byte source, little-endian, each
/// step checking that its bytes are there. Nothing is held but a small scratch buffer, so a
/// file of any size streams through.
class BinaryCursor {
 public:
  /// The widest field that readField takes.
  static constexpr std::size_t maxFieldWidth = 255;

  explicit BinaryCursor(host::ByteSource& source) : source_(source) {}

  /// A signed 16-bit little-endian number.
  std::int16_t readInt16();

  /// A zero-terminated text field of `width` bytes (at most maxFieldWidth): the bytes before
  /// its first zero, or the whole field when it holds none, at most N of them.
  template <std::size_t N>
  void readField(std::size_t width, FixedString<N>& into) {
    std::array<char, maxFieldWidth> field;
    take(field.data(), checkedWidth(width));
    into.assignField(field.data(), width);
  }

  /// Steps over `count` bytes, which must be there.
  void skip(std::size_t count);

  /// How many bytes have been taken so far.
  std::uint64_t offset() const { return offset_; }
  /// At most how many bytes the whole source holds (see ByteSource::sizeBound).
  std::uint64_t sizeBound() const { return source_.sizeBound(); }
  /// At most how many bytes are left (see ByteSource::sizeBound).
  std::uint64_t bytesLeftBound() const {
    const std::uint64_t size = source_.sizeBound();
    return size > offset_ ? size - offset_ : 0;
  }

 private:
  void take(char* buffer, std::size_t size);
  static std::size_t checkedWidth(std::size_t width);

  host::ByteSource& source_;
  std::uint64_t offset_ = 0;
};

}  // namespace zantor
