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

namespace zantor {

namespace {

constexpr std::string_view errorColors[] = {"\x1b[0;1;31m", "\x1b[0;1;5;31m"};

bool startsAnErrorColor(std::string_view text) {
  for (std::string_view color : errorColors) {
    if (color.starts_with(text)) return true;
  }
  return false;
}

}  // namespace

QuietConsole::int_type QuietConsole::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (passing_) return target_.sputc(traits_type::to_char_type(c));
  pending_ += traits_type::to_char_type(c);
  while (!pending_.empty() && !startsAnErrorColor(pending_)) pending_.erase(0, 1);
  for (std::string_view color : errorColors) {
    if (pending_ == color) {
      passing_ = true;
      target_.sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
      pending_.clear();
    }
  }
  return c;
}

}  // namespace zantor
