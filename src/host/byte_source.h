#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace zantor::host {

/// A stream of bytes read front to back: a file, or a string in tests.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `size` bytes into `buffer`; fewer only at the end of the data or on an error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  /// At most how many bytes the data holds from its start, as far as it is known: a file's
  /// size when it was opened. For room to be made ahead, never for where the data ends.
  virtual std::uint64_t sizeBound() const { return std::numeric_limits<std::uint64_t>::max(); }
  /// Steps over up to `size` bytes, as read() would give them; fewer only where it would.
  virtual std::size_t skip(std::size_t size) {
    char scratch[512];
    std::size_t done = 0;
    while (done < size) {
      std::size_t n = read(scratch, std::min(size - done, sizeof scratch));
      if (n == 0) break;
      done += n;
    }
    return done;
  }
};

/// Bytes held in memory.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t n = std::min(size, bytes_.size() - position_);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  std::uint64_t sizeBound() const override { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace zantor::host
