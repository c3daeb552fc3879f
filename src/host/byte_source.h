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
///
/// A source may hold bytes it has read ahead (between next_ and end_): read() and skip() take
/// from those without a call, as the readers take a record a field of a few bytes at a time.
class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ByteSource(ByteSource&& other) noexcept
      : next_(std::exchange(other.next_, nullptr)), end_(std::exchange(other.end_, nullptr)) {}
  ByteSource& operator=(ByteSource&& other) noexcept {
    next_ = std::exchange(other.next_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    return *this;
  }
  virtual ~ByteSource() = default;

  /// Reads up to `size` bytes into `buffer`; fewer only at the end of the data or on an error.
  std::size_t read(char* buffer, std::size_t size) {
    if (size > held()) return readBeyond(buffer, size);
    if (size > 0) std::memcpy(buffer, next_, size);
    next_ += size;
    return size;
  }
  /// Steps over up to `size` bytes, as read() would give them; fewer only where it would.
  std::size_t skip(std::size_t size) {
    if (size > held()) return skipBeyond(size);
    next_ += size;
    return size;
  }
  /// At most how many bytes the data holds from its start, as far as it is known: a file's
  /// size when it was opened. For room to be made ahead, never for where the data ends.
  virtual std::uint64_t sizeBound() const { return std::numeric_limits<std::uint64_t>::max(); }

 protected:
  std::size_t held() const { return static_cast<std::size_t>(end_ - next_); }
  /// read() where the bytes held do not suffice.
  virtual std::size_t readBeyond(char* buffer, std::size_t size) = 0;
  /// skip() where the bytes held do not suffice.
  virtual std::size_t skipBeyond(std::size_t size) {
    char scratch[512];
    std::size_t done = 0;
    while (done < size) {
      std::size_t n = read(scratch, std::min(size - done, sizeof scratch));
      if (n == 0) break;
      done += n;
    }
    return done;
  }

  const char* next_ = nullptr;  // the bytes read ahead and not handed out yet
  const char* end_ = nullptr;
};

/// Bytes held in memory, all of them held ahead from the start.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {
    next_ = bytes_.data();
    end_ = next_ + bytes_.size();
  }
  StringSource(StringSource&&) = delete;  // the bytes held are those of this string
  std::uint64_t sizeBound() const override { return bytes_.size(); }

 protected:
  std::size_t readBeyond(char* buffer, std::size_t size) override {
    std::size_t n = std::min(size, held());
    if (n > 0) std::memcpy(buffer, next_, n);
    next_ += n;
    return n;
  }
  std::size_t skipBeyond(std::size_t size) override {
    std::size_t n = std::min(size, held());
    next_ += n;
    return n;
  }

 private:
  std::string bytes_;
};

}  // namespace zantor::host
