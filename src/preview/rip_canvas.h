#pragma once

// The drawing surface behind a RIP picture: SVG elements in RIP's pixel coordinates, each
// colour kept as a palette entry until the end, since a palette change on a RIP screen
// changes what is there already.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zantor::preview {

using RipPoint = std::pair<int, int>;

/// A closed outline that a flood fill can be bounded by.
struct RipShape {
  enum class Kind { rectangle, ellipse, polygon } kind = Kind::rectangle;
  std::vector<RipPoint> points;  ///< rectangle: two corners; ellipse: centre and radii
  int border = 0;                ///< the palette entry it was drawn in
  std::string outline;           ///< the element that draws it again
  bool contains(int x, int y) const;
  /// The element that fills its inside with `paint`.
  std::string filled(const std::string& paint) const;
};

/// How far a button's chisel lies inside its edges (x, y), by the button's height.
RipPoint chiselInset(int height);

class RipCanvas {
 public:
  RipCanvas() { resetPalette(); }
  /// A colour of the palette, resolved when the picture is finished.
  static std::string color(int entry);
  /// The paint of fill `pattern` (0–11, 12 for the custom one) in palette entry `entry`.
  std::string fillPaint(int pattern, int entry);
  void setCustomPattern(const std::array<std::uint8_t, 8>& rows) { custom_ = rows; }

  void add(std::string element) {
    flushBars();
    elements_.push_back(std::move(element));
  }
  /// Pixels x0..x1, y0..y1 (any two corners), filled with `paint`. Bars of one paint drawn one
  /// after the other become one element.
  void bar(int x0, int y0, int x1, int y1, const std::string& paint);
  /// A line in entry `entry`, `thickness` 1 or 3, dashed after the 16-bit `pattern`.
  void line(int x0, int y0, int x1, int y1, int entry, int thickness, std::uint16_t pattern);
  /// Everything drawn so far goes (a screen reset or an erased view).
  void clear() {
    elements_.clear();
    shapes_.clear();
    bars_.clear();
  }
  void setPalette(int entry, int value) {
    palette_[static_cast<std::size_t>(entry & 15)] = value & 63;
  }
  void resetPalette();

  std::vector<RipShape>& shapes() { return shapes_; }

  /// The SVG document.
  std::string finish();

 private:
  void flushBars();

  std::vector<std::string> elements_;
  std::vector<RipShape> shapes_;
  std::array<int, 16> palette_{};
  std::array<std::uint8_t, 8> custom_{};
  std::vector<std::pair<int, int>> patternsUsed_;  // pattern, entry
  std::vector<std::array<int, 4>> bars_;           // drawn in barPaint_, not yet an element
  std::string barPaint_;
};

}  // namespace zantor::preview
