#include "host/dos_text.h"

#include <algorithm>
#include <cstring>

namespace zantor::host {

int DosTextReader::rawPeek() {
  if (position_ == filled_) {
    if (ended_) return endOfText;
    filled_ = source_.read(buffer_.data(), buffer_.size());
    position_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return endOfText;
    }
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

int DosTextReader::rawGet() {
  int c = rawPeek();
  if (c != endOfText) ++position_;
  return c;
}

int DosTextReader::decode() {
  int c = rawGet();
  if (c == ctrlZ) {
    // Nothing from the first Ctrl-Z on is text: stop reading the source there.
    ended_ = true;
    position_ = filled_ = 0;
    return endOfText;
  }
  if (c == '\r' && rawPeek() == '\n') {
    rawGet();
    return '\n';
  }
  return c;
}

std::size_t DosTextReader::readBlock(char* buffer, std::size_t size) {
  std::size_t n = 0;
  if (size != 0 && lookahead_ != none) {
    if (lookahead_ == endOfText) return 0;
    buffer[n++] = static_cast<char>(get());
  }
  // Runs of bytes without a CR or a Ctrl-Z are text as they stand: they are copied whole, and
  // only what ends a run goes through decode().
  while (n < size) {
    if (rawPeek() == endOfText) break;
    const char* from = buffer_.data() + position_;
    std::size_t length = std::min(filled_ - position_, size - n);
    const void* cr = std::memchr(from, '\r', length);
    if (cr) length = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
    const void* stop = std::memchr(from, ctrlZ, length);
    if (stop) length = static_cast<std::size_t>(static_cast<const char*>(stop) - from);
    std::memcpy(buffer + n, from, length);
    n += length;
    position_ += length;
    if (stop || cr) {
      int c = decode();
      if (c == endOfText) break;
      buffer[n++] = static_cast<char>(c);
    }
  }
  return n;
}

}  // namespace zantor::host
