#pragma once

// A terminal's screen as a value: a frame of palette entries (0-15), one byte a pixel, row by
// row from the top left; and the colours the entries show.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::preview {

struct ScreenFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  ScreenFrame() = default;
  ScreenFrame(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  /// Sets a pixel; one outside the frame is left out.
  void set(int x, int y, int entry) {
    if (inside(x, y)) pixels[index(x, y)] = static_cast<std::uint8_t>(entry & 15);
  }
  /// The entry at a pixel; -1 outside the frame.
  int at(int x, int y) const { return inside(x, y) ? pixels[index(x, y)] : -1; }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

/// What each palette entry shows, as 0xRRGGBB.
using FramePalette = std::array<std::uint32_t, 16>;

/// The 16 colours of the PC's text screen (and of a RIP screen at a reset).
const FramePalette& pcPalette();

/// An EGA colour number (bits: blue, green, red at 2/3, then the same at 1/3) as 0xRRGGBB.
std::uint32_t egaColor(int value);

/// Packs frames into PNG files (4-bit indexed colour over a palette), keeping its zlib state
/// and buffers from one picture to the next: a preview packs thousands, on several threads,
/// each thread with an encoder of its own.
class PngEncoder {
 public:
  /// Fills one row of the picture, two pixels a byte, the left one in the high half.
  using RowFill = std::function<void(int y, std::uint8_t* row)>;

  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  /// The file of a picture whose rows `fill` gives, top to bottom; valid until the next call.
  std::string_view encode(int width, int height, const FramePalette& palette, const RowFill& fill);
  std::string_view encode(const ScreenFrame& frame, const FramePalette& palette);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::vector<std::uint8_t> rows_;  // rows waiting for the packer, each after its filter byte
  std::string png_;
};

/// The frame as a PNG file: 4-bit indexed colour over `palette`.
std::string encodePng(const ScreenFrame& frame, const FramePalette& palette);

/// `bytes` in base 64 after `out`, for a data: address.
void appendBase64(std::string& out, std::string_view bytes);

}  // namespace zantor::preview
