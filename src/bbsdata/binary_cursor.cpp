/*
 * Turns a byte source that may hand out fewer bytes than asked into reads of an exact length, with
 * the offset moved by what was really obtained even when the data runs out.
 */
#include "bbsdata/binary_cursor.h"

#include <algorithm>
#include <stdexcept>

namespace zantor {

void BinaryCursor::take(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    std::size_t n = source_.read(buffer + done, size - done);
    if (n == 0) throw TruncatedInput{};
    done += n;
    offset_ += n;
  }
}

std::size_t BinaryCursor::checkedWidth(std::size_t width) {
  // readField evaluates this before calling take, so a width of 256 throws while its 255-byte
  // scratch array is still untouched.
  if (width > maxFieldWidth) throw std::invalid_argument("field wider than BinaryCursor reads");
  return width;
}

std::int16_t BinaryCursor::readInt16() {
  char bytes[2];
  take(bytes, sizeof bytes);
  auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]));
  auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[1]));
  // Two's complement: the conversion to the signed type is modular.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void BinaryCursor::skip(std::size_t count) {
  std::size_t n = source_.skip(count);
  offset_ += n;
  if (n < count) throw TruncatedInput{};
}

}  // namespace zantor
