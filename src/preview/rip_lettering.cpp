/*
 * Measures text in the RIP fonts, draws it into a frame of palette entries, and makes a button's
 * hotkey and host command readable. Measuring comes first: measureRipText gives every byte a
 * pitch, and drawRipText moves along the line by those same pitches, so measured and drawn
 * positions agree. Font 0 is painted from 8 x 8 bitmaps, the others as polylines scaled until the
 * design's capitals fill the rows that fontRows gives. The entry points hold sizes to 1-10 before
 * the scale tables are indexed. Nothing is kept between calls.
 */
#include "preview/rip_lettering.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "menus/rip_fonts.h"
#include "preview/html_text.h"
#include "preview/rip_raster.h"
#include "preview/terminal_fonts.h"

namespace zantor::preview {

namespace {

// The size scales of the stroke fonts, sizes 1 to 10.
constexpr std::array<int, 11> scaleNumerator = {0, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
// Divides the numerator at the same index: size 1 is 3/5, size 4 is 1, size 8 is 5/2. Index 0 is a
// filler, since clampedSize starts at 1.
constexpr std::array<int, 11> scaleDenominator = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

// Where a font's capitals start below the y of the text, and its baseline, at size 4 (scale 1).
constexpr std::array<FontRows, 11> rowsAtSize4 = {{{0, 7},
                                                   {10, 31},
                                                   {3, 9},
                                                   {11, 32},
                                                   {11, 32},
                                                   {16, 37},
                                                   {14, 35},
                                                   {9, 30},
                                                   {13, 34},
                                                   {12, 54},
                                                   {19, 59}}};

// A character's width before the size scale in a font whose widths were not measured: its
// stroked design's, at the height of the font's capitals at size 4.
int designWidth(int font, unsigned char c) {
  // Control bytes get a width of 0, which the stroke loop takes as nothing to draw.
  if (c < 32) return 0;
  const StrokeFont& design = strokeFont(font);
  const StrokeGlyph* glyph = design.glyph(c == 255 ? ' ' : c);
  if (!glyph) return 0;
  const FontRows rows = rowsAtSize4[static_cast<std::size_t>(std::clamp(font, 0, 10))];
  // Scales design units by the capitals' height on screen over their height in the design; max
  // keeps the divisor above zero. If the design's capitals were 42 units high, a glyph of 20 units
  // in font 4 (rows 11 to 32) would be 10 wide.
  return static_cast<int>(
      std::lround(static_cast<double>(glyph->right - glyph->left) * (rows.base - rows.top) /
                  std::max(1, design.baseline - design.capTop)));
}

// `run` must come from this same `text`, since pitches are read by byte index. `last` is raised to
// the rightmost inked column and keeps its value if nothing is drawn.
void drawBitmapText(ScreenFrame& frame, int x, int y, std::string_view text, int size, int color,
                    const RipTextRun& run, int& last) {
  const BitmapFont& ibm = ibmFont(8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int pitch = run.pitches[i];
    if (pitch == 0) continue;
    // Ends the whole text, not just this character. In a frame 640 wide, a pitch of 8 at x 632
    // still fits, as 632 + 8 is not above 640.
    if (x + pitch > frame.width) break;
    const auto& rows = ibm.rows[static_cast<unsigned char>(text[i])];
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8; ++b) {
        // Bit 7 is the leftmost pixel of the row; a set bit becomes a block of `size` by `size`
        // pixels.
        if (!(rows[static_cast<std::size_t>(r)] >> (7 - b) & 1)) continue;
        solidBar(frame, x + b * size, y + r * size, x + b * size + size - 1,
                 y + r * size + size - 1, color);
        last = std::max(last, std::min(x + b * size + size - 1, frame.width - 1));
      }
    }
    x += pitch;
  }
}

// Each glyph's design scaled to the font's capitals and drawn in one-pixel lines, its ink
// from the start of its pitch (squeezed where it would pass the pitch).
void drawStrokeText(ScreenFrame& frame, int x, int y, std::string_view text, int font, int size,
                    int color, const RipTextRun& run, int& last) {
  const StrokeFont& design = strokeFont(font);
  const FontRows rows = fontRows(font, size);
  const double scale =
      static_cast<double>(rows.base - rows.top) / std::max(1, design.baseline - design.capTop);
  std::vector<RipPoint> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int pitch = run.pitches[i];
    const StrokeGlyph* glyph = design.glyph(static_cast<unsigned char>(text[i]));
    if (glyph && pitch > 0 && !glyph->strokes.empty()) {
      // Both bounds start from a real point, so the first stroke must not be empty.
      int inkLeft = glyph->strokes[0][0].first, inkRight = inkLeft;
      for (const auto& stroke : glyph->strokes) {
        for (const auto& point : stroke) {
          inkLeft = std::min(inkLeft, point.first);
          inkRight = std::max(inkRight, point.first);
        }
      }
      // A span of n covers n + 1 columns, so two are held back: a pitch of 6 leaves a span of 4,
      // which inks 5 columns and keeps one blank.
      const double room = std::max(0, pitch - 2);
      // Squeezes but never stretches. A glyph without width, such as a lone upright stroke, keeps
      // the plain scale and avoids a division by zero.
      const double across =
          inkRight > inkLeft ? std::min(scale, room / (inkRight - inkLeft)) : scale;
      for (const auto& stroke : glyph->strokes) {
        points.clear();
        for (const auto& [gx, gy] : stroke) {
          // Columns count from the glyph's own ink, rows from the baseline, so a part that hangs
          // below the baseline stays below it.
          const int px = x + static_cast<int>(std::lround((gx - inkLeft) * across));
          points.emplace_back(
              px, y + rows.base + static_cast<int>(std::lround((gy - design.baseline) * scale)));
          if (px < frame.width) last = std::max(last, px);
        }
        drawPolyline(frame, points, color, LineStyle{});
      }
    }
    x += pitch;
  }
}

}  // namespace

int drawRipText(ScreenFrame& frame, int x, int y, std::string_view text, int font, int size,
                int color, const RipTextRun& run) {
  int last = -1;
  if (font == 0) {
    drawBitmapText(frame, x, y, text, clampedSize(size), color, run, last);
  } else {
    drawStrokeText(frame, x, y, text, font, clampedSize(size), color, run, last);
  }
  return last;
}

int clampedSize(int size) { return std::clamp(size, 1, 10); }

// The measured pairs are tested before the general scaling, which would give font 7 at size 1 a
// top of 9 * 3 / 5 = 5 instead of 6. The divisions drop fractions.
FontRows fontRows(int font, int size) {
  size = clampedSize(size);
  // Measured on the reference terminal for the styles zantor writes.
  if (font == 7 && size == 1) return {6, 18};
  if (font == 2 && size == 4) return {3, 9};
  if (font == 2 && size == 3) return {2, 6};
  if (font == 0) return {0, 7 * size};
  const FontRows rows = rowsAtSize4[static_cast<std::size_t>(std::clamp(font, 0, 10))];
  const auto num = scaleNumerator[static_cast<std::size_t>(size)];
  const auto den = scaleDenominator[static_cast<std::size_t>(size)];
  return {rows.top * num / den, rows.base * num / den};
}

RipTextRun measureRipText(std::string_view text, int font, int size) {
  RipTextRun run;
  size = clampedSize(size);
  run.pitches.resize(text.size());
  const auto num = scaleNumerator[static_cast<std::size_t>(size)];
  const auto den = scaleDenominator[static_cast<std::size_t>(size)];
  const RipFontStyle style = font == 0   ? RipFontStyle::bitmap
                             : font == 2 ? RipFontStyle::entry
                                         : RipFontStyle::title;
  // For these fonts designWidth supplies the widths, and the title widths that `style` falls back
  // to go unread.
  run.estimated = font != 0 && font != 2 && font != 7;
  const RipFontWidths& widths = fontWidths(style);
  int unscaledSum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int unscaled = run.estimated ? designWidth(font, c) : widths.unscaled[c];
    // Cuts each pitch to whole pixels by itself, while `advance` scales the sum once, so the two
    // can differ: two characters of 6 at size 1 have pitches of 3 and an inkWidth of 6, but an
    // advance of 12 * 3 / 5 = 7.
    const int pitch = font == 0 ? unscaled * size : unscaled * num / den;
    run.pitches[i] = pitch;
    run.inkWidth += pitch;
    unscaledSum += unscaled;
  }
  run.advance = font == 0 ? run.inkWidth : unscaledSum * num / den;
  return run;
}

// `^M` or `^m` collapses into one sign; any other caret, also one at the very end, is copied as it
// stands.
std::string shownHostCommand(std::string_view command) {
  std::string out;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == '^' && i + 1 < command.size()) {
      const char next = command[i + 1];
      if (next == 'M' || next == 'm') {
        out += "\u23CE";
        ++i;
        continue;
      }
    }
    appendUtf8(out, static_cast<unsigned char>(c) < 0x80
                        ? static_cast<char32_t>(c)
                        : cp437Character(static_cast<unsigned char>(c)));
  }
  return out;
}

// 0 and 255 are tested first because they have meanings of their own. A code below 32 is added to
// '@' (64), so 3 gives ^C.
std::string hotkeyText(int key) {
  if (key == 0) return "";
  if (key == 255) return "any key";
  if (key < 32) return "^" + std::string(1, static_cast<char>('@' + key));
  std::string out;
  appendUtf8(out, cp437Character(static_cast<unsigned char>(key)));
  return out;
}

}  // namespace zantor::preview
