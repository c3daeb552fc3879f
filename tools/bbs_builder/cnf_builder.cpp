#include "bbs_builder/cnf_builder.h"

#include <stdexcept>

namespace zantor::bbs_builder {

char CnfBuilder::fillerAt(std::size_t offset) {
  // '@' to '~' in turn: never zero, and read as a count it is large and positive, so a
  // reader that takes it runs out of file at once.
  return static_cast<char>('@' + offset % 63);
}

CnfBuilder& CnfBuilder::int16(std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  bytes_ += static_cast<char>(bits & 0xFF);
  bytes_ += static_cast<char>(bits >> 8);
  return *this;
}

CnfBuilder& CnfBuilder::field(std::string_view text, std::size_t width) {
  if (text.size() > width) {
    throw std::invalid_argument("\"" + std::string(text) + "\" does not fit a field of " +
                                std::to_string(width) + " bytes");
  }
  bytes_ += text;
  if (text.size() < width) {
    bytes_ += '\0';
    skip(width - text.size() - 1);
  }
  return *this;
}

CnfBuilder& CnfBuilder::skip(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) bytes_ += fillerAt(bytes_.size());
  return *this;
}

CnfBuilder& CnfBuilder::at(std::size_t offset) {
  if (offset < bytes_.size()) {
    throw std::invalid_argument("offset " + std::to_string(offset) + " lies behind byte " +
                                std::to_string(bytes_.size()));
  }
  return skip(offset - bytes_.size());
}

CnfBuilder& CnfBuilder::raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

}  // namespace zantor::bbs_builder
