#include "menus/rip_fonts.h"

#include <array>
#include <cstdint>

namespace zantor {

namespace {

// Advance widths of characters 32 to 254 before the size scale, as the stroke fonts measure
// them. Character 255 draws nothing and advances like a blank; the stroke fonts draw nothing
// below 32.
using WidthTable = std::array<std::uint8_t, 223>;

constexpr WidthTable triplexWidths = {
    16, 10, 16, 17, 19, 20, 24, 6,  15, 15, 12, 19, 19, 19, 5,  29, 19, 19, 19, 19, 19, 19, 19,
    19, 19, 19, 8,  9,  18, 19, 18, 15, 23, 20, 23, 19, 22, 23, 23, 19, 28, 16, 20, 27, 19, 30,
    27, 18, 24, 18, 23, 21, 20, 23, 20, 24, 26, 22, 22, 9,  29, 9,  15, 20, 6,  20, 14, 14, 20,
    14, 21, 19, 21, 13, 16, 19, 9,  35, 24, 16, 22, 17, 18, 15, 12, 24, 18, 28, 21, 21, 16, 7,
    2,  7,  20, 16, 19, 24, 14, 20, 20, 20, 20, 14, 14, 15, 14, 14, 14, 13, 23, 20, 21, 27, 31,
    16, 16, 16, 24, 24, 21, 18, 23, 16, 21, 22, 31, 28, 20, 13, 16, 24, 24, 27, 21, 16, 15, 15,
    15, 31, 31, 10, 21, 21, 16, 18, 26, 6,  11, 11, 19, 19, 11, 19, 19, 19, 19, 19, 11, 11, 11,
    20, 20, 11, 20, 20, 11, 19, 19, 19, 28, 28, 19, 20, 28, 20, 19, 20, 19, 19, 11, 11, 19, 28,
    20, 11, 11, 18, 18, 9,  17, 18, 21, 23, 24, 30, 13, 24, 24, 20, 16, 18, 17, 16, 28, 16, 13,
    23, 19, 19, 19, 19, 19, 19, 19, 21, 16, 5,  5,  21, 20, 9,  10,
};

constexpr WidthTable smallWidths = {
    6, 3, 5, 6, 6, 7, 6, 4, 5, 5, 6, 6, 6, 6, 4, 6, 6, 6, 6,  6, 6, 6, 6, 6, 6, 6, 5, 5, 6, 6, 5, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,  6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 5, 6, 6,
    6, 6, 6, 6, 6, 6, 5, 6, 6, 5, 6, 6, 5, 6, 6, 6, 6, 6, 6,  6, 5, 6, 6, 6, 6, 6, 6, 6, 3, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 5, 6, 6, 6, 9, 10, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 7, 8, 7,
    6, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 2, 6, 6, 9, 8, 9,  1, 4, 4, 6, 6, 4, 6, 6, 6, 6, 6, 4, 0,
    2, 4, 4, 2, 6, 4, 2, 4, 4, 4, 6, 6, 4, 6, 6, 4, 4, 4, 4,  4, 2, 2, 4, 6, 4, 4, 2, 4, 4, 2, 4, 4,
    7, 5, 5, 7, 6, 7, 6, 7, 6, 6, 6, 5, 8, 6, 5, 6, 6, 6, 6,  6, 5, 5, 5, 5, 5, 3, 3, 6, 6, 4, 4,
};

// A fraction kept as two integers, so that scaling is exact until the one truncating division.
struct Scale {
  int numerator;
  int denominator;
};

// Size 1 draws at 3/5, size 3 at 3/4, size 4 at full width.
constexpr Scale scaleOf(RipFontStyle style) {
  switch (style) {
    case RipFontStyle::title:
      return {3, 5};
    case RipFontStyle::label:
      return {3, 4};
    default:
      return {1, 1};
  }
}

}  // namespace

// The font and size selected here have to agree with the table in measuredWidth and the fraction
// in scaleOf, or computed positions drift from the drawn text.
const char* fontStyleCommand(RipFontStyle style) {
  switch (style) {
    case RipFontStyle::title:
      return "|Y07000100";
    case RipFontStyle::entry:
      return "|Y02000400";
    case RipFontStyle::label:
      return "|Y02000300";
    default:
      return "|Y00000100";
  }
}

namespace {

// The bitmap font draws the IBM PC glyphs of the control characters too (a tab as a ring,
// Ctrl-A as a face); only a line feed is dropped, and a carriage return ends the text command.
constexpr int measuredWidth(RipFontStyle style, unsigned char c) {
  if (style == RipFontStyle::bitmap) return c == 0 || c == '\n' || c == '\r' ? 0 : 8;
  if (c < 32) return 0;
  if (c == 255) c = ' ';
  const WidthTable& table = style == RipFontStyle::title ? triplexWidths : smallWidths;
  return table[c - 32];
}

constexpr RipFontWidths widthsOf(RipFontStyle style) {
  RipFontWidths widths{};
  Scale scale = scaleOf(style);
  // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    int unscaled = measuredWidth(style, static_cast<unsigned char>(c));
    widths.unscaled[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(unscaled);
    // Multiplies before dividing, since 3 / 5 alone is 0 in integers. A title 'W' is 24 wide, so
    // 24 * 3 / 5 gives 14.
    widths.pitch[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(unscaled * scale.numerator / scale.denominator);
  }
  return widths;
}

// Indexed by the enum's value, so the order here must follow the declaration order of
// RipFontStyle.
constexpr std::array<RipFontWidths, 4> allWidths = {
    widthsOf(RipFontStyle::title), widthsOf(RipFontStyle::entry), widthsOf(RipFontStyle::label),
    widthsOf(RipFontStyle::bitmap)};

}  // namespace

const RipFontWidths& fontWidths(RipFontStyle style) {
  return allWidths[static_cast<std::size_t>(style)];
}

int unscaledWidth(RipFontStyle style, unsigned char c) { return fontWidths(style).unscaled[c]; }

int glyphPitch(RipFontStyle style, unsigned char c) { return fontWidths(style).pitch[c]; }

// Expects a sum of unscaled widths; passing pitches would apply the scale twice.
int scaledAdvance(RipFontStyle style, int unscaledSum) {
  Scale scale = scaleOf(style);
  return unscaledSum * scale.numerator / scale.denominator;
}

}  // namespace zantor
