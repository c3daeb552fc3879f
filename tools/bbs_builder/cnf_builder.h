#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zantor::bbs_builder {

/// Builds the bytes of a binary Synchronet configuration file in the order of its fields:
///
///     CnfBuilder cnf;
///     cnf.skip(1034).int16(2).name("Main").skip(153);
///
/// Every byte that no field sets is filler: never zero, and different from its neighbours,
/// so that a reader at a wrong offset sees nonsense counts and unterminated names.
class CnfBuilder {
 public:
  /// A signed 16-bit number, little-endian.
  CnfBuilder& int16(std::int16_t value);
  /// A 41-byte name field.
  CnfBuilder& name(std::string_view text) { return field(text, 41); }
  /// A 9-byte internal-code field.
  CnfBuilder& code(std::string_view text) { return field(text, 9); }
  /// A zero-terminated text field of `width` bytes: the text, a zero, filler. Text of
  /// exactly `width` bytes fills the field without a zero; longer text is refused.
  CnfBuilder& field(std::string_view text, std::size_t width);
  /// `count` bytes of filler: a field that the readers step over.
  CnfBuilder& skip(std::size_t count);
  /// Filler up to `offset`, which must not lie behind what is already built.
  CnfBuilder& at(std::size_t offset);
  /// Bytes as they are.
  CnfBuilder& raw(std::string_view bytes);

  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

  /// The filler byte at `offset` of a file.
  static char fillerAt(std::size_t offset);

 private:
  std::string bytes_;
};

}  // namespace zantor::bbs_builder
