#include "host/dos_text.h"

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

int DosTextReader::peek() {
  if (lookahead_ == none) lookahead_ = decode();
  return lookahead_;
}

int DosTextReader::get() {
  int c = peek();
  if (c != endOfText) lookahead_ = none;
  return c;
}

std::size_t DosTextReader::readBlock(char* buffer, std::size_t size) {
  std::size_t n = 0;
  while (n < size) {
    int c = get();
    if (c == endOfText) break;
    buffer[n++] = static_cast<char>(c);
  }
  return n;
}

}  // namespace zantor::host
