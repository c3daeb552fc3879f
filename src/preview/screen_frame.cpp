#include "preview/screen_frame.h"

#include <zlib.h>

#include <algorithm>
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

// The rows handed to zlib at a time: a few dozen of a 640-pixel picture.
constexpr std::size_t blockBytes = 16 * 1024;

struct PngEncoder::Stream {
  z_stream z{};
};

PngEncoder::PngEncoder() : stream_(std::make_unique<Stream>()) {
  // Level 3, the last of zlib's fast levels: on a large board's screens it packs them 40 %
  // smaller than level 1 in nearly the same time (a preview draws thousands of screens, and
  // writing the bytes costs more than packing them); the default level takes three times as
  // long for a quarter less.
  if (deflateInit(&stream_->z, 3) != Z_OK) throw std::bad_alloc();
}

PngEncoder::~PngEncoder() { deflateEnd(&stream_->z); }

std::string_view PngEncoder::encode(int width, int height, const FramePalette& palette,
                                    const RowFill& fill) {
  png_.assign("\x89PNG\r\n\x1a\n");
  std::string header;
  appendNumber(header, static_cast<std::uint32_t>(width));
  appendNumber(header, static_cast<std::uint32_t>(height));
  header += std::string_view("\x04\x03\x00\x00\x00", 5);  // 4 bits, indexed, no interlace
  appendChunk(png_, "IHDR", header);
  std::string colours;
  for (std::uint32_t rgb : palette) {
    colours += static_cast<char>(rgb >> 16 & 0xFF);
    colours += static_cast<char>(rgb >> 8 & 0xFF);
    colours += static_cast<char>(rgb & 0xFF);
  }
  appendChunk(png_, "PLTE", colours);

  // The image data is packed straight after its chunk's length and type, row block by row
  // block: each row is filter type 0 (none), then its pixels.
  const std::size_t chunkStart = png_.size();
  png_ += std::string_view("\0\0\0\0IDAT", 8);
  z_stream& z = stream_->z;
  if (deflateReset(&z) != Z_OK) throw std::bad_alloc();
  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2 + 1;
  const std::size_t blockRows = std::max<std::size_t>(1, blockBytes / stride);
  rows_.resize(stride * blockRows);
  int y = 0;
  for (;;) {
    std::size_t filled = 0;
    for (; filled < blockRows && y < height; ++filled, ++y) {
      std::uint8_t* row = rows_.data() + filled * stride;
      row[0] = 0;
      fill(y, row + 1);
    }
    const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
    z.next_in = rows_.data();
    z.avail_in = static_cast<uInt>(filled * stride);
    int result = Z_OK;
    do {
      const std::size_t used = png_.size();
      png_.resize(used + blockBytes);
      z.next_out = reinterpret_cast<Bytef*>(png_.data() + used);
      z.avail_out = static_cast<uInt>(blockBytes);
      result = deflate(&z, flush);
      png_.resize(png_.size() - z.avail_out);
      if (result == Z_STREAM_ERROR) throw std::bad_alloc();
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  const std::size_t dataSize = png_.size() - chunkStart - 8;
  for (int i = 0; i < 4; ++i)
    png_[chunkStart + static_cast<std::size_t>(i)] =
        static_cast<char>(dataSize >> (24 - 8 * i) & 0xFF);
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(png_.data() + chunkStart + 4),
                         static_cast<uInt>(png_.size() - chunkStart - 4));
  appendNumber(png_, static_cast<std::uint32_t>(crc));
  appendChunk(png_, "IEND", {});
  return png_;
}

std::string_view PngEncoder::encode(const ScreenFrame& frame, const FramePalette& palette) {
  const std::size_t rowBytes = (static_cast<std::size_t>(frame.width) + 1) / 2;
  return encode(frame.width, frame.height, palette, [&](int y, std::uint8_t* out) {
    const std::uint8_t* pixels = frame.pixels.data() + frame.index(0, y);
    const auto width = static_cast<std::size_t>(frame.width);
    for (std::size_t b = 0; b < rowBytes; ++b) {
      const std::size_t x = 2 * b;
      const int right = x + 1 < width ? pixels[x + 1] : 0;
      out[b] = static_cast<std::uint8_t>((pixels[x] & 15) << 4 | (right & 15));
    }
  });
}

std::string encodePng(const ScreenFrame& frame, const FramePalette& palette) {
  PngEncoder encoder;
  return std::string(encoder.encode(frame, palette));
}

void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t at = out.size();
  out.resize(at + (bytes.size() + 2) / 3 * 4);
  char* o = out.data() + at;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group =
        std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    *o++ = digits[group >> 18 & 63];
    *o++ = digits[group >> 12 & 63];
    *o++ = digits[group >> 6 & 63];
    *o++ = digits[group & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t group = std::uint32_t{in[i]} << 16;
    if (i + 1 < bytes.size()) group |= std::uint32_t{in[i + 1]} << 8;
    *o++ = digits[group >> 18 & 63];
    *o++ = digits[group >> 12 & 63];
    *o++ = i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    *o++ = '=';
  }
}

}  // namespace zantor::preview
