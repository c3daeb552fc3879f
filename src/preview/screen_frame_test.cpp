/*
 * Encodes frames to PNG and reads the bytes back with an independent small decoder, so the encoder
 * is checked by what its files contain and not against stored bytes. Generated frames go through
 * encode and decode, and their size, palette and pixels are compared with the source. A second
 * test holds pictures packed directly from a text screen against the frame drawn from that screen.
 * Base 64 is compared with fixed strings instead.
 */
#include "preview/screen_frame.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preview/asc_screen.h"

namespace zantor::preview {
namespace {

// Each byte passes through unsigned char, since a signed char above 0x7F would fill the upper bits
// with ones. Bytes 00 00 02 80 give 640. The caller makes sure that four bytes remain at `at`.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A PNG file read back as a browser reads it: the signature, each chunk's CRC, the header and
// palette, and the rows inflated and unpacked into palette entries.
struct DecodedPng {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;
};

DecodedPng decode(std::string_view png) {
  DecodedPng decoded;
  EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  std::string packed;
  std::vector<std::string> types;
  // Length, type and CRC take 12 bytes around the data, so a chunk without data, such as IEND,
  // still just fits.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = bigEndian(png, at);
    const std::string type(png.substr(at + 4, 4));
    const std::string_view data = png.substr(at + 8, length);
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    EXPECT_EQ(bigEndian(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << type;
    types.push_back(type);
    if (type == "IHDR") {
      decoded.width = static_cast<int>(bigEndian(data, 0));
      decoded.height = static_cast<int>(bigEndian(data, 4));
      EXPECT_EQ(data.substr(8), std::string_view("\x04\x03\x00\x00\x00", 5));
    } else if (type == "PLTE") {
      for (std::size_t c = 0; c + 3 <= data.size(); c += 3) {
        decoded.palette.push_back(
            static_cast<std::uint32_t>(static_cast<unsigned char>(data[c])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(data[c + 1])) << 8 |
            static_cast<unsigned char>(data[c + 2]));
      }
    } else if (type == "IDAT") {
      packed += data;
    }
    at += 12 + length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  // Two pixels share a byte and an odd last one takes a whole byte, after one filter byte: width 5
  // gives 3 + 1 = 4.
  const std::size_t stride = (static_cast<std::size_t>(decoded.width) + 1) / 2 + 1;
  // The spare byte lets surplus image data show up as a wrong size below.
  std::string rows(stride * static_cast<std::size_t>(decoded.height) + 1, '\0');
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  EXPECT_EQ(size, rows.size() - 1);
  for (int y = 0; y < decoded.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * stride;
    EXPECT_EQ(rows[row], '\0');  // no filter
    for (int x = 0; x < decoded.width; ++x) {
      const auto byte = static_cast<unsigned char>(rows[row + 1 + static_cast<std::size_t>(x) / 2]);
      decoded.pixels.push_back(x % 2 ? byte & 15 : byte >> 4);
    }
  }
  return decoded;
}

// A frame of every entry in a pattern that does not repeat soon, so that its packed rows are
// many blocks long.
ScreenFrame patterned(int width, int height, unsigned seed) {
  ScreenFrame frame(width, height);
  std::uint32_t state = seed;
  for (std::uint8_t& pixel : frame.pixels) {
    // Unsigned arithmetic wraps, so a seed gives the same frame on every run. The entry comes from
    // bits 16-19 because the lowest bits of such a generator repeat after a few steps.
    state = state * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>(state >> 16 & 15);
  }
  return frame;
}

TEST(PngEncoder, EachPictureReadsBackAsItsFrameAlsoWithOneEncoderForMany) {
  PngEncoder encoder;
  // The order matters, as one encoder serves all cases: small pictures follow large ones and must
  // show nothing of them. A 640-pixel row takes 321 bytes, so 51 rows fit a 16 KB block and 350
  // rows need seven.
  const struct {
    const char* name;
    ScreenFrame frame;
  } cases[] = {
      {"odd width, a few rows", patterned(5, 3, 1)},
      {"a RIP screen, many blocks", patterned(640, 350, 2)},
      {"one pixel", patterned(1, 1, 3)},
      {"a tall text screen", patterned(320, 4096, 4)},
      {"the RIP screen again, after a larger one", patterned(640, 350, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedPng decoded = decode(encoder.encode(c.frame, pcPalette()));
    EXPECT_EQ(decoded.width, c.frame.width);
    EXPECT_EQ(decoded.height, c.frame.height);
    EXPECT_EQ(decoded.palette, std::vector<std::uint32_t>(pcPalette().begin(), pcPalette().end()));
    EXPECT_TRUE(decoded.pixels == c.frame.pixels);
    // A fresh encoder and the used one must agree byte for byte, which shows that no state carries
    // over.
    EXPECT_EQ(encodePng(c.frame, pcPalette()), encoder.encode(c.frame, pcPalette()));
  }
}

TEST(PngEncoder, ATextScreenPackedFromItsCellsIsItsFrame) {
  // The literal is split after "\1" because "\17" would be read as a single octal escape.
  const AscScreen screen = drawAscScreen(
      "\1h\1rRed \1n\1b\1"
      "7Blue on grey\r\n\r\nplain\r\n\1i\1gblinking\r\n",
      16);
  PngEncoder encoder;
  const struct { int first, count; } cases[] = {{0, 24}, {1, 2}, {3, 5}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.count));
    const ScreenFrame frame = ascFrame(screen, c.first, c.count);
    const DecodedPng decoded = decode(ascPng(encoder, screen, c.first, c.count));
    EXPECT_EQ(decoded.width, frame.width);
    EXPECT_EQ(decoded.height, frame.height);
    EXPECT_TRUE(decoded.pixels == frame.pixels);
  }
}

TEST(Base64, TheStandardsVectors) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    std::string text;
    appendBase64(text, c.bytes);
    EXPECT_EQ(text, c.text) << c.bytes;
  }
  std::string out = "src=";
  // The explicit length keeps the zero byte, at which a plain C string would end. The sextets are
  // 63, 63, 56 and 0, hence "//4A", and the text already in `out` must stay in front.
  appendBase64(out, std::string_view("\xFF\xFE\x00", 3));
  EXPECT_EQ(out, "src=//4A");
}

}  // namespace
}  // namespace zantor::preview
