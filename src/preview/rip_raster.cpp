/*
 * Turns lines, bars, curves, polygons and flood fills into palette entries written straight into a
 * ScreenFrame's pixels. Curves go in two stages: arcPoints and bezierPoints only compute rounded
 * points, which drawPolyline or fillPolygon can then put on the frame. Outlines all end in
 * thinLine, while areas take each pixel's entry from a FillStyle, so clear pattern bits paint
 * entry 0 instead of leaving the background. Nothing is kept between calls except what is in the
 * frame, and floodFill reads that back, so its borders must be drawn first.
 */
#include "preview/rip_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zantor::preview {

namespace {

// The twelve fill patterns, one byte a row, the leftmost pixel in the high bit.
constexpr std::array<std::array<std::uint8_t, 8>, 12> fillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
}};

// One pixel-wide line by Bresenham's steps, the pattern's bits taken one per pixel.
void thinLine(ScreenFrame& frame, int x0, int y0, int x1, int y1, int color,
              std::uint16_t pattern) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // dy is held negative, so one error term serves both axes and all slopes. From (0, 0) to (4, 2)
  // it starts at 4 - 2 = 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
  int error = dx + dy;
  for (int step = 0;; ++step) {
    if (pattern >> (15 - step % 16) & 1) frame.set(x0, y0, color);
    // Tested after painting, so the end pixel is included and a line of zero length still gets its
    // one pixel if the pattern's top bit is set.
    if (x0 == x1 && y0 == y1) return;
    // Taken once before either update: both tests must see the same value, and when both pass the
    // step is diagonal.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

}  // namespace

FillStyle standardFill(int pattern, int color) {
  FillStyle fill;
  // Numbers out of range take the nearest pattern, so -1 gives 0 and 12 gives 11.
  fill.rows = fillPatterns[static_cast<std::size_t>(std::clamp(pattern, 0, 11))];
  fill.color = color & 15;
  return fill;
}

void drawLine(ScreenFrame& frame, int x0, int y0, int x1, int y1, int color, LineStyle style) {
  if (style.thickness < 3) {
    thinLine(frame, x0, y0, x1, y1, color, style.pattern);
    return;
  }
  // A thick line is three lines side by side, beside each other across its main direction.
  const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // Each of the three passes starts the pattern anew, so the dashes line up across the thickness.
  for (int d = -1; d <= 1; ++d) {
    thinLine(frame, x0 + (flat ? 0 : d), y0 + (flat ? d : 0), x1 + (flat ? 0 : d),
             y1 + (flat ? d : 0), color, style.pattern);
  }
}

void fillBar(ScreenFrame& frame, int x0, int y0, int x1, int y1, const FillStyle& fill) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, frame.width - 1);
  y1 = std::min(y1, frame.height - 1);
  // A bar wholly left or right of the frame ends here; otherwise the negative width would become a
  // huge memset length. Rows need no such test, as their loop simply doesn't run.
  if (x0 > x1) return;
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* row = frame.pixels.data() + frame.index(0, y);
    const std::uint8_t bits = fill.rows[static_cast<std::size_t>(y & 7)];
    if (bits == 0xFF || bits == 0) {
      // A row of one colour, as most bars are.
      std::memset(row + x0, bits ? fill.color & 15 : 0, static_cast<std::size_t>(x1 - x0 + 1));
      continue;
    }
    for (int x = x0; x <= x1; ++x) row[x] = static_cast<std::uint8_t>(fill.at(x, y));
  }
}

void solidBar(ScreenFrame& frame, int x0, int y0, int x1, int y1, int color) {
  FillStyle fill;
  fill.color = color & 15;
  fillBar(frame, x0, y0, x1, y1, fill);
}

std::vector<RipPoint> arcPoints(int cx, int cy, int rx, int ry, int start, int end) {
  std::vector<RipPoint> points;
  // An arc may pass three o'clock: 350 to 10 becomes 350 to 370, a sweep of 20 degrees.
  if (end < start) end += 360;
  // Steps of about one pixel along the longer radius.
  const int steps = std::max(
      8, static_cast<int>(std::ceil(std::max(rx, ry) * 2 * 3.14159265 * (end - start) / 360.0)));
  for (int i = 0; i <= steps; ++i) {
    const double radians =
        (start + (end - start) * static_cast<double>(i) / steps) * 3.14159265358979 / 180.0;
    // The sine is subtracted because y grows downwards on the frame.
    const RipPoint point{cx + static_cast<int>(std::lround(rx * std::cos(radians))),
                         cy - static_cast<int>(std::lround(ry * std::sin(radians)))};
    // Only neighbours are compared, so a full ellipse keeps its last point equal to its first and
    // the outline closes. With both radii 0 a single point remains.
    if (points.empty() || points.back() != point) points.push_back(point);
  }
  return points;
}

void drawPolyline(ScreenFrame& frame, const std::vector<RipPoint>& points, int color,
                  LineStyle style) {
  // A single point has no segment for the loop below, so it is drawn as a line onto itself.
  if (points.size() == 1)
    drawLine(frame, points[0].first, points[0].second, points[0].first, points[0].second, color,
             style);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    drawLine(frame, points[i].first, points[i].second, points[i + 1].first, points[i + 1].second,
             color, style);
  }
}

void fillPolygon(ScreenFrame& frame, const std::vector<RipPoint>& points, const FillStyle& fill) {
  if (points.size() < 3) return;
  int top = points[0].second, bottom = top;
  for (const auto& [x, y] : points) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, frame.height - 1);
  std::vector<int> crossings;
  for (int y = top; y <= bottom; ++y) {
    // Crossings of the row's centre line with the edges, each edge half-open at its bottom.
    crossings.clear();
    const double centre = y + 0.5;
    // j trails i and starts at the last point, which brings in the closing edge without the caller
    // repeating the first point.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      // Skips edges that don't cross this row, horizontal ones among them, so yj - yi below is
      // never zero. For the edge (0, 0) to (10, 4), row 1 has its centre at 1.5 and crosses at
      // 3.75, rounded to 4.
      if ((yi <= centre) == (yj <= centre)) continue;
      crossings.push_back(static_cast<int>(
          std::lround(xi + (centre - yi) * static_cast<double>(xj - xi) / (yj - yi))));
    }
    // Crossings come in edge order; sorted, each pair bounds one inside stretch.
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      for (int x = std::max(crossings[k], 0); x <= std::min(crossings[k + 1], frame.width - 1);
           ++x) {
        frame.set(x, y, fill.at(x, y));
      }
    }
  }
}

void floodFill(ScreenFrame& frame, int x, int y, int border, const FillStyle& fill) {
  if (!frame.inside(x, y) || frame.at(x, y) == border) return;
  // Row spans from a stack; a pixel is taken once, whatever the pattern paints it.
  std::vector<std::uint8_t> taken(frame.pixels.size());
  std::vector<RipPoint> stack{{x, y}};
  // A painted pixel usually still differs from the border, so without the taken test the fill
  // would keep returning to it.
  auto open = [&](int px, int py) {
    return frame.inside(px, py) && !taken[frame.index(px, py)] && frame.at(px, py) != border;
  };
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // The same run can be pushed more than once, so a seed may already be filled when it is
    // popped.
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (open(left - 1, sy)) --left;
    while (open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      taken[frame.index(px, sy)] = 1;
      frame.set(px, sy, fill.at(px, sy));
    }
    for (int ny : {sy - 1, sy + 1}) {
      for (int px = left; px <= right; ++px) {
        // One seed per open run is enough, since popping it widens it both ways. A run that begins
        // left of this span has no start within it, so the next line seeds it at `left`.
        if (open(px, ny) && !open(px - 1, ny)) stack.emplace_back(px, ny);
        if (px == left && open(px, ny)) stack.emplace_back(px, ny);
      }
    }
  }
}

std::vector<RipPoint> bezierPoints(const std::array<RipPoint, 4>& p, int segments) {
  // At least one segment keeps the division below from being by zero.
  segments = std::clamp(segments, 1, 1000);
  std::vector<RipPoint> points;
  for (int i = 0; i <= segments; ++i) {
    // The last step has t = 1 and u = 0 exactly, so the curve ends on p[3] itself. Halfway the
    // weights are 1/8, 3/8, 3/8, 1/8: coordinates 0, 0, 8, 8 give 4.
    const double t = static_cast<double>(i) / segments, u = 1 - t;
    auto mix = [&](int a, int b, int c, int d) {
      return static_cast<int>(
          std::lround(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d));
    };
    points.emplace_back(mix(p[0].first, p[1].first, p[2].first, p[3].first),
                        mix(p[0].second, p[1].second, p[2].second, p[3].second));
  }
  return points;
}

}  // namespace zantor::preview
