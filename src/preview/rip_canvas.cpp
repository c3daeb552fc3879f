/*
 * Builds a 640 by 350 picture as SVG text from bars, lines and shapes. Finished elements wait in
 * elements_ in painting order, while consecutive bars of one paint are held in bars_ and joined
 * into a single element. Colours go in as two-character marks rather than values, and fillPaint
 * notes which patterns need a definition. finish() puts definitions, background and elements
 * together, then swaps each mark for the colour its palette entry has at that moment, so a palette
 * change also recolours what was drawn before it.
 */
#include "preview/rip_canvas.h"

#include <algorithm>
#include <cstdio>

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

// The 16 entries of the palette at a reset, as EGA colour numbers: the colours the document
// names (brown is EGA 20, light grey EGA 7).
constexpr std::array<int, 16> defaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};

// An EGA colour number (bits: blue, green, red at 2/3, then the same at 1/3) as "#RRGGBB".
std::string egaColor(int value) {
  // The high bit adds 0xAA and the low bit 0x55, which gives four levels up to 0xFF. For 20, bits
  // 4 and 2 are set: red 0xAA, green 0x55, blue 0, so "#AA5500".
  auto level = [&](int high, int low) {
    return ((value >> high) & 1) * 0xAA + ((value >> low) & 1) * 0x55;
  };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", level(2, 5), level(1, 4), level(0, 3));
  return text;
}

// %g drops trailing zeros: 10.5 is written "10.5", where std::to_string would give "10.500000".
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

// The outline itself does not count as inside: a rectangle with corners at x 10 and 20 contains 11
// to 19, though filled() paints 10 to 20. Rectangles and ellipses read two points without a check,
// so both must be present.
bool RipShape::contains(int x, int y) const {
  switch (kind) {
    case Kind::rectangle: {
      const auto [x0, x1] = std::minmax(points[0].first, points[1].first);
      const auto [y0, y1] = std::minmax(points[0].second, points[1].second);
      return x > x0 && x < x1 && y > y0 && y < y1;
    }
    case Kind::ellipse: {
      const double rx = points[1].first;
      const double ry = points[1].second;
      // A flat ellipse has no inside, and leaving here keeps the divisions below from dividing by
      // zero.
      if (rx <= 0 || ry <= 0) return false;
      const double dx = (x - points[0].first) / rx;
      const double dy = (y - points[0].second) / ry;
      return dx * dx + dy * dy < 1.0;
    }
    case Kind::polygon: {
      bool inside = false;
      // j trails i and starts at the last point, so the closing edge is tested too. With no points
      // the loop never runs and the answer is false.
      for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        // Counts the edges crossed to the right of the point; an odd count means inside. Comparing
        // both ends with the same strict test counts a shared corner once and skips level edges,
        // so yj - yi is never zero in the division.
        if ((yi > y) != (yj > y) &&
            x < static_cast<double>(xj - xi) * (y - yi) / static_cast<double>(yj - yi) + xi) {
          inside = !inside;
        }
      }
      return inside;
    }
  }
  return false;
}

std::string RipShape::filled(const std::string& paint) const {
  switch (kind) {
    case Kind::rectangle: {
      const auto [x0, x1] = std::minmax(points[0].first, points[1].first);
      const auto [y0, y1] = std::minmax(points[0].second, points[1].second);
      // Both corners belong to the rectangle, hence the + 1: x from 10 to 12 is 3 wide.
      return "<rect x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(y0) + "\" width=\"" +
             std::to_string(x1 - x0 + 1) + "\" height=\"" + std::to_string(y1 - y0 + 1) +
             "\" fill=\"" + paint + "\"/>";
    }
    case Kind::ellipse:
      // Coordinates name pixels, while SVG counts from their top left corners; the half moves the
      // centre to the middle of its pixel.
      return "<ellipse cx=\"" + number(points[0].first + 0.5) + "\" cy=\"" +
             number(points[0].second + 0.5) + "\" rx=\"" + std::to_string(points[1].first) +
             "\" ry=\"" + std::to_string(points[1].second) + "\" fill=\"" + paint + "\"/>";
    case Kind::polygon: {
      std::string list;
      for (const auto& [x, y] : points) {
        list += number(x + 0.5) + "," + number(y + 0.5) + " ";
      }
      return "<polygon points=\"" + list + "\" fill=\"" + paint + "\"/>";
    }
  }
  return {};
}

RipPoint chiselInset(int height) {
  constexpr std::array<std::array<int, 3>, 9> insets = {{{0, 1, 1},
                                                         {12, 3, 2},
                                                         {25, 4, 3},
                                                         {40, 6, 5},
                                                         {75, 7, 5},
                                                         {150, 8, 6},
                                                         {200, 10, 7},
                                                         {250, 11, 8},
                                                         {300, 13, 9}}};
  RipPoint inset{1, 1};
  // The rows rise by height and the last one reached wins: height 30 passes 0, 12 and 25 and gets
  // {4, 3}.
  for (const auto& row : insets) {
    if (height >= row[0]) inset = {row[1], row[2]};
  }
  return inset;
}

// The mark is byte 1 and a letter from 'a' to 'p', which finish() looks for. The letter is added
// separately because "\x01a" would be read as one hex escape.
std::string RipCanvas::color(int entry) {
  return std::string("\x01") + static_cast<char>('a' + (entry & 15));
}

std::string RipCanvas::fillPaint(int pattern, int entry) {
  // Solid paints need no definition, so patterns 0, 1 and those above 12 return a plain colour
  // mark.
  if (pattern == 0) return color(0);
  if (pattern == 1 || pattern > 12) return color(entry);
  std::pair<int, int> use{pattern, entry & 15};
  // Each pair is noted once, since finish() makes an element id of it and ids must not repeat.
  // Pattern 3 with entry 18 becomes "url(#fill3-2)".
  if (std::find(patternsUsed_.begin(), patternsUsed_.end(), use) == patternsUsed_.end()) {
    patternsUsed_.push_back(use);
  }
  return "url(#fill" + std::to_string(pattern) + "-" + std::to_string(entry & 15) + ")";
}

void RipCanvas::resetPalette() {
  for (std::size_t i = 0; i < 16; ++i) palette_[i] = defaultPalette[i];
}

void RipCanvas::bar(int x0, int y0, int x1, int y1, const std::string& paint) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // A new paint closes the group, so that bars of different paints keep their order.
  if (!bars_.empty() && paint != barPaint_) flushBars();
  barPaint_ = paint;
  bars_.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

// Whatever else adds to elements_ has to flush first, or bars asked for earlier would be painted
// over it.
void RipCanvas::flushBars() {
  if (bars_.empty()) return;
  std::string element;
  if (bars_.size() == 1) {
    const auto& [x, y, w, h] = bars_.front();
    element = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
              std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + barPaint_ +
              "\"/>";
  } else {
    element = "<path d=\"";
    // Each bar is a closed subpath: {3, 4, 5, 1} gives "M3 4h5v1h-5z". All run in the same
    // direction, so overlapping bars stay filled under SVG's default nonzero rule.
    for (const auto& [x, y, w, h] : bars_) {
      element += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(w) + "v" +
                 std::to_string(h) + "h-" + std::to_string(w) + "z";
    }
    element += "\" fill=\"" + barPaint_ + "\"/>";
  }
  bars_.clear();
  elements_.push_back(std::move(element));
}

void RipCanvas::line(int x0, int y0, int x1, int y1, int entry, int thickness,
                     std::uint16_t pattern) {
  // Straight solid lines come out one pixel wide, or three from thickness 3 up, widened across the
  // line and not at its ends.
  const int half = thickness >= 3 ? 1 : 0;
  if (pattern == 0xFFFF && (x0 == x1 || y0 == y1)) {
    // A straight solid line covers whole pixels.
    if (x0 == x1) {
      bar(x0 - half, y0, x1 + half, y1, color(entry));
    } else {
      bar(x0, y0 - half, x1, y1 + half, color(entry));
    }
    return;
  }
  std::string dashes;
  if (pattern != 0xFFFF) {
    // Runs of set and clear bits from the high bit, the first a set run (of 0 when clear).
    int run = 0;
    bool set = true;
    for (int bit = 15; bit >= 0; --bit) {
      const bool on = (pattern >> bit) & 1;
      if (on != set) {
        dashes += std::to_string(run) + " ";
        run = 0;
        set = on;
      }
      ++run;
    }
    dashes += std::to_string(run);
    if (!set) dashes += " 0";
  }
  add("<line x1=\"" + number(x0 + 0.5) + "\" y1=\"" + number(y0 + 0.5) + "\" x2=\"" +
      number(x1 + 0.5) + "\" y2=\"" + number(y1 + 0.5) + "\" stroke=\"" + color(entry) +
      "\" stroke-width=\"" + std::to_string(thickness) + "\" stroke-linecap=\"square\"" +
      (dashes.empty() ? std::string() : " stroke-dasharray=\"" + dashes + "\"") + "/>");
}

std::string RipCanvas::finish() {
  // Bars still held back would otherwise be lost from the picture.
  flushBars();
  std::string svg =
      "<svg class=\"rip\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 350\" "
      "width=\"640\" height=\"350\" shape-rendering=\"crispEdges\"><defs>";
  for (const auto& [pattern, entry] : patternsUsed_) {
    // The table ends at index 11, so 12 must be taken from custom_.
    const auto& rows = pattern == 12 ? custom_ : fillPatterns[static_cast<std::size_t>(pattern)];
    svg += "<pattern id=\"fill" + std::to_string(pattern) + "-" + std::to_string(entry) +
           "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\"><rect width=\"8\" "
           "height=\"8\" fill=\"" +
           color(0) + "\"/>";
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The high bit is the leftmost pixel: a row of 0x81 sets x 0 and 7.
        if ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1) {
          svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                 "\" width=\"1\" height=\"1\" fill=\"" + color(entry) + "\"/>";
        }
      }
    }
    svg += "</pattern>";
  }
  svg += "</defs><rect width=\"640\" height=\"350\" fill=\"" + color(0) + "\"/>";
  for (const std::string& element : elements_) svg += element;
  svg += "</svg>";
  // The colours as the palette holds them now.
  std::array<std::string, 16> colors;
  for (std::size_t e = 0; e < 16; ++e) colors[e] = egaColor(palette_[e]);
  std::string out;
  out.reserve(svg.size() + svg.size() / 4);
  std::size_t from = 0;
  // Copies the text between marks and puts a colour for each; the bound makes sure the letter
  // after byte 1 exists before it is read.
  for (std::size_t at = svg.find('\x01'); at != std::string::npos && at + 1 < svg.size();
       at = svg.find('\x01', from)) {
    out.append(svg, from, at - from);
    out += colors[static_cast<std::size_t>((svg[at + 1] - 'a') & 15)];
    from = at + 2;
  }
  out.append(svg, from, std::string::npos);
  return out;
}

}  // namespace zantor::preview
