#pragma once

// The file a run reads, buffered, and the operations of the file system that a test can make
// fail.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "host/byte_source.h"
#include "host/disk.h"

namespace zantor::host {

/// The operations a test can make fail (see FileSystem::setFaultHook).
enum class IoOp { open, read, write, rename, close, sync };

/// Called before each operation; returning true makes it fail as a disk error would.
using FaultHook = std::function<bool(IoOp)>;

class FileSystem;

/// A file opened for reading in binary, buffered. A read error ends the data early and is
/// kept in error().
class InputFile : public ByteSource {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept = default;
  InputFile& operator=(InputFile&& other) noexcept = default;
  ~InputFile() override = default;

  bool isOpen() const { return file_ != nullptr; }
  /// True when the file does not exist (as opposed to existing and failing to open).
  bool missing() const { return missing_; }
  /// Why opening or reading failed; empty while all is well.
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  std::uint64_t sizeBound() const override { return size_; }

 protected:
  std::size_t readBeyond(char* buffer, std::size_t size) override;
  std::size_t skipBeyond(std::size_t size) override;

 private:
  friend class FileSystem;
  static constexpr std::size_t blockSize = 64 * 1024;

  // Reads the next block once the last is used up: false at the end or on an error.
  bool refill();

  std::unique_ptr<DiskFile> file_;
  FileSystem* fileSystem_ = nullptr;
  bool missing_ = false;
  std::string error_;
  std::unique_ptr<char[]> buffer_;  // the block that next_ and end_ point into
  bool ended_ = false;              // the last read reached the end of the file
  std::uint64_t size_ = std::numeric_limits<std::uint64_t>::max();  // when opened
};

}  // namespace zantor::host
