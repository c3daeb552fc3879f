#pragma once

// The drawing operations of a RIP screen on a frame of palette entries, as the terminal's
// graphics library draws them: integer coordinates, one pixel at a time, no smoothing.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "preview/screen_frame.h"

namespace zantor::preview {

using RipPoint = std::pair<int, int>;

/// How lines are drawn: a 16-bit pattern along the line (most significant bit first) and a
/// thickness of 1 or 3 pixels.
struct LineStyle {
  std::uint16_t pattern = 0xFFFF;
  int thickness = 1;
};

/// How areas are filled: an 8 x 8 pattern (one byte a row, the leftmost pixel in the high
/// bit, anchored at the screen's origin); its set pixels take `color`, the others entry 0.
struct FillStyle {
  std::array<std::uint8_t, 8> rows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int color = 15;
  int at(int x, int y) const {
    return (rows[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7)) & 1) ? color : 0;
  }
};

/// The fill pattern `pattern` (0-11) of RIPscrip in `color`.
FillStyle standardFill(int pattern, int color);

/// A line from (x0, y0) to (x1, y1), both ends included.
void drawLine(ScreenFrame& frame, int x0, int y0, int x1, int y1, int color, LineStyle style);

/// Pixels x0..x1, y0..y1 (any two corners) filled.
void fillBar(ScreenFrame& frame, int x0, int y0, int x1, int y1, const FillStyle& fill);

/// Pixels x0..x1, y0..y1 in one colour.
void solidBar(ScreenFrame& frame, int x0, int y0, int x1, int y1, int color);

/// The points of an elliptic arc around (cx, cy) from `start` to `end` degrees,
/// counterclockwise from three o'clock; a whole ellipse when they are 0 and 360.
std::vector<RipPoint> arcPoints(int cx, int cy, int rx, int ry, int start, int end);

/// Lines through `points`, one after another.
void drawPolyline(ScreenFrame& frame, const std::vector<RipPoint>& points, int color,
                  LineStyle style);

/// The inside of the polygon (edges included) filled, by the even-odd rule.
void fillPolygon(ScreenFrame& frame, const std::vector<RipPoint>& points, const FillStyle& fill);

/// The area around (x, y) up to pixels of entry `border` filled; nothing when (x, y) is one.
void floodFill(ScreenFrame& frame, int x, int y, int border, const FillStyle& fill);

/// The points of a cubic Bézier curve from p0 to p3 in `segments` straight pieces.
std::vector<RipPoint> bezierPoints(const std::array<RipPoint, 4>& p, int segments);

}  // namespace zantor::preview
