#pragma once

// The letters of the callers' terminals: the IBM PC's bitmap fonts in code page 437 (8 x 8 for
// RIP's font 0, 8 x 16 for a text screen) and the stroked fonts of RIP's fonts 1-10.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace zantor::preview {

/// 256 glyphs in code-page-437 order, 8 pixels wide; row r of glyph c is rows[c][r], its
/// leftmost pixel in bit 7.
struct BitmapFont {
  int height = 0;
  std::array<std::array<std::uint8_t, 16>, 256> rows{};
};

/// The IBM PC font of `height` 8 or 16 rows.
const BitmapFont& ibmFont(int height);

/// A stroked glyph in its font's own units (y downwards): where its pen starts and ends, and
/// its strokes, each a polyline.
struct StrokeGlyph {
  int left = 0;
  int right = 0;
  std::vector<std::vector<std::pair<int, int>>> strokes;
};

/// The glyphs of characters 32-126 and where the capitals stand (their top and baseline).
struct StrokeFont {
  std::array<StrokeGlyph, 95> glyphs;
  int capTop = 0;
  int baseline = 0;
  /// The glyph that draws `c`: letters with accents as their plain letter; null for none.
  const StrokeGlyph* glyph(unsigned char c) const;
};

/// The stroked font that draws RIP font `font` (1-10; others as 1).
const StrokeFont& strokeFont(int font);

}  // namespace zantor::preview
