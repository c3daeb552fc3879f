#include "preview/screen_frame.h"

#include <zlib.h>

#include <new>
#include <string_view>

namespace zantor::preview {

namespace {

void appendNumber(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A PNG chunk: its length, its type and data, and the CRC-32 of type and data.
void appendChunk(std::string& out, std::string_view type, std::string_view data) {
  appendNumber(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out += type;
  out += data;
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                         static_cast<uInt>(out.size() - start));
  appendNumber(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

const FramePalette& pcPalette() {
  static const FramePalette palette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return palette;
}

std::uint32_t egaColor(int value) {
  auto level = [&](int high, int low) {
    return static_cast<std::uint32_t>(((value >> high) & 1) * 0xAA + ((value >> low) & 1) * 0x55);
  };
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

std::string encodePng(const ScreenFrame& frame, const FramePalette& palette) {
  // Each row: filter type 0 (none), then two pixels a byte, the left one in the high half.
  const std::size_t rowBytes = (static_cast<std::size_t>(frame.width) + 1) / 2;
  // Buffers of the call's own: buffers kept per thread (thread_local strings) crashed the
  // Windows build now and then as its threads ended.
  std::string raw, packed;
  raw.assign((rowBytes + 1) * static_cast<std::size_t>(frame.height), '\0');
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* pixels = frame.pixels.data() + frame.index(0, y);
    char* out = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1) + 1;
    for (std::size_t b = 0; b < rowBytes; ++b) {
      const std::size_t x = 2 * b;
      const int right = x + 1 < static_cast<std::size_t>(frame.width) ? pixels[x + 1] : 0;
      out[b] = static_cast<char>((pixels[x] & 15) << 4 | (right & 15));
    }
  }
  // Level 3, the last of zlib's fast levels: on a large board's screens it packs them 40 %
  // smaller than level 1 in nearly the same time (a preview draws thousands of screens, and
  // writing the bytes costs more than packing them); the default level takes three times as
  // long for a quarter less.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  if (packed.size() < packedSize) packed.resize(packedSize);
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                3) != Z_OK) {
    throw std::bad_alloc();
  }
  std::string header;
  appendNumber(header, static_cast<std::uint32_t>(frame.width));
  appendNumber(header, static_cast<std::uint32_t>(frame.height));
  header += std::string_view("\x04\x03\x00\x00\x00", 5);  // 4 bits, indexed, no interlace
  std::string colours;
  for (std::uint32_t rgb : palette) {
    colours += static_cast<char>(rgb >> 16 & 0xFF);
    colours += static_cast<char>(rgb >> 8 & 0xFF);
    colours += static_cast<char>(rgb & 0xFF);
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  appendChunk(png, "IHDR", header);
  appendChunk(png, "PLTE", colours);
  appendChunk(png, "IDAT", std::string_view(packed).substr(0, packedSize));
  appendChunk(png, "IEND", {});
  return png;
}

std::string base64(std::string_view bytes) {
  static constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return out;
}

}  // namespace zantor::preview
