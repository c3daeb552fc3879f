#pragma once

#include <array>
#include <cstdint>

namespace zantor {

/// The four text styles of a RIP menu, as the caller's terminal draws them.
enum class RipFontStyle {
  title,   ///< font 7 (triplex) size 1: the menu titles
  entry,   ///< font 2 (small) size 4: entries of 2 to 4 columns and their quit text
  label,   ///< font 2 size 3: the button labels
  bitmap,  ///< font 0, the 8 x 8 bitmap font: entries of one column
};

/// The |Y command that selects `style` ("|Y07000100" and so on).
const char* fontStyleCommand(RipFontStyle style);

/// A style's widths of all 256 characters: before its size scale and as pitches.
struct RipFontWidths {
  std::array<std::uint8_t, 256> unscaled;
  std::array<std::uint8_t, 256> pitch;
};
const RipFontWidths& fontWidths(RipFontStyle style);

/// A character's width before its style's size scale. The bitmap font gives 8 to every
/// character but NUL, LF and CR, its control characters drawn as IBM PC glyphs; the stroke
/// fonts draw nothing below 32 and give it no width.
int unscaledWidth(RipFontStyle style, unsigned char c);

/// How far one character moves the pen: its unscaled width scaled and truncated.
int glyphPitch(RipFontStyle style, unsigned char c);

/// Where a following |T continues, relative to a text's start, from the sum of the unscaled
/// widths of that text: the sum scaled once and truncated (it can pass the sum of pitches).
int scaledAdvance(RipFontStyle style, int unscaledSum);

}  // namespace zantor
