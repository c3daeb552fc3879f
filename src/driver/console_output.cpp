/*
 * Gathers the console's bytes in a fixed buffer and passes them to the C stream when it fills or
 * is synced, keeping the reason of the first failure.
 */
#include "driver/console_output.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace zantor {

void ConsoleOutput::markFailed(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
}

void ConsoleOutput::flushBuffer() {
  std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  // Emptied before any return below, so that overflow has room for its character even after a
  // failure; the bytes themselves stay in place for fwrite.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (size == 0 || failed()) return;
  if (!closedReason_.empty()) {
    markFailed(closedReason_);
    return;
  }
  errno = 0;
  bool written = std::fwrite(buffer_.data(), 1, size, stream_) == size;
  if (written) written = std::fflush(stream_) == 0;
  if (!written) {
    int error = errno;
    markFailed(error != 0 ? std::strerror(error) : "write error");
    std::clearerr(stream_);
  }
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  flushBuffer();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int ConsoleOutput::sync() {
  flushBuffer();
  return 0;
}

}  // namespace zantor
