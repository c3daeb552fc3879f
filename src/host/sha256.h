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

class Sha256 {
 public:
  Sha256();
  void update(const char* bytes, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  /// The digest of everything given, as 64 lower-case hexadecimal digits. Once only.
  std::string hexDigest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t total_ = 0;
};

/// The digest of `bytes`, as Sha256::hexDigest gives it.
std::string sha256Hex(std::string_view bytes);

}  // namespace zantor::host
