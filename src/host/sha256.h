#pragma once

// SHA-256 (FIPS 180-4), by which the record of written files knows a file's bytes. The standard
// library has no hash of this strength, and a few dozen lines keep the program free of a
// crypto library on every system it builds for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zantor::host {

/// A digest as its 32 bytes.
using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void update(const char* bytes, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  /// The digest of everything given. Once only.
  Sha256Digest digest();
  /// The same as 64 lower-case hexadecimal digits.
  std::string hexDigest() { return hexText(digest()); }
  static std::string hexText(const Sha256Digest& digest);
  /// The digest that 64 lower-case hexadecimal digits give; false when `text` is not that.
  static bool fromHexText(std::string_view text, Sha256Digest& digest);

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

/// The digest of `bytes`.
Sha256Digest sha256(std::string_view bytes);
/// The same as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace zantor::host
