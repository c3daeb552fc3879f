#include "host/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/file_system.h"

namespace zantor::host {

bool InputFile::refill() {
  if (ended_) return false;
  if (fileSystem_->injectFault(IoOp::read)) {
    error_ = errorText(EIO);
    return false;
  }
  DiskError failure;
  const std::size_t filled = file_->read(buffer_.get(), blockSize, failure);
  next_ = buffer_.get();
  // A read that failed hands out none of its bytes.
  end_ = failure ? next_ : next_ + filled;
  // A read stops short only at the end of the file or on an error: no need to ask again.
  ended_ = filled < blockSize;
  if (failure) {
    error_ = failure.reason;
    return false;
  }
  return filled != 0;
}

std::size_t InputFile::readBeyond(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size && file_ && error_.empty()) {
    if (held() == 0 && !refill()) break;
    std::size_t n = std::min(size - done, held());
    std::memcpy(buffer + done, next_, n);
    next_ += n;
    done += n;
  }
  return done;
}

std::size_t InputFile::skipBeyond(std::size_t size) {
  std::size_t done = 0;
  while (done < size && file_ && error_.empty()) {
    if (held() == 0 && !refill()) break;
    std::size_t n = std::min(size - done, held());
    next_ += n;
    done += n;
  }
  return done;
}

}  // namespace zantor::host
