#include "preview/rip_button.h"

#include <array>

#include "preview/rip_raster.h"

namespace zantor::preview {

std::pair<int, int> chiselInset(int height) {
  constexpr std::array<std::array<int, 3>, 9> insets = {{{0, 1, 1},
                                                         {12, 3, 2},
                                                         {25, 4, 3},
                                                         {40, 6, 5},
                                                         {75, 7, 5},
                                                         {150, 8, 6},
                                                         {200, 10, 7},
                                                         {250, 11, 8},
                                                         {300, 13, 9}}};
  std::pair<int, int> inset{1, 1};
  for (const auto& row : insets) {
    if (height >= row[0]) inset = {row[1], row[2]};
  }
  return inset;
}

void drawButton(ScreenFrame& frame, const ButtonStyle& s, int x0, int y0, int x1, int y1) {
  const int b = (s.flags & 512) ? s.bevel : 0;
  // The terminal's face ends a pixel before the right and bottom corner; the bevel's right
  // and bottom sides start there.
  const int fx1 = x1 - 1, fy1 = y1 - 1;
  if (s.flags & 16) {
    // The recess: a black frame a pixel outside the bevel, lit from the lower right.
    const int X0 = x0 - b - 1, Y0 = y0 - b - 1, X1 = fx1 + b + 1, Y1 = fy1 + b + 1;
    solidBar(frame, X0 - 1, Y0 - 1, X1, Y0 - 1, s.dark);
    solidBar(frame, X0 - 1, Y0 - 1, X0 - 1, Y1, s.dark);
    solidBar(frame, X1 + 1, Y0 - 1, X1 + 1, Y1 + 1, s.bright);
    solidBar(frame, X0 - 1, Y1 + 1, X1 + 1, Y1 + 1, s.bright);
    solidBar(frame, X0, Y0, X1, Y0, 0);
    solidBar(frame, X0, Y1, X1, Y1, 0);
    solidBar(frame, X0, Y0, X0, Y1, 0);
    solidBar(frame, X1, Y0, X1, Y1, 0);
  }
  if (b > 0) {
    solidBar(frame, x0 - b, y0 - b, fx1 + b, y0 - 1, s.bright);
    solidBar(frame, x0 - b, y0 - b, x0 - 1, fy1 + b, s.bright);
    solidBar(frame, x0 - b, fy1 + 1, fx1 + b, fy1 + b, s.dark);
    solidBar(frame, fx1 + 1, y0 - b, fx1 + b, fy1 + b, s.dark);
    // All four corners of the bevel are in the corner colour.
    for (const auto& [cx, cy] : {std::pair{x0 - b, y0 - b}, std::pair{fx1 + 1, y0 - b},
                                 std::pair{x0 - b, fy1 + 1}, std::pair{fx1 + 1, fy1 + 1}}) {
      solidBar(frame, cx, cy, cx + b - 1, cy + b - 1, s.corner);
    }
  }
  if (s.flags & 256) solidBar(frame, x0, y0, fx1, fy1, s.surface);
  if (s.flags & 32768) {
    // The sunken ring on the face's edge, its corners left in the face's colour.
    solidBar(frame, x0 + 1, y0, fx1 - 1, y0, s.dark);
    solidBar(frame, x0, y0 + 1, x0, fy1 - 1, s.dark);
    solidBar(frame, x0 + 1, fy1, fx1 - 1, fy1, s.bright);
    solidBar(frame, fx1, y0 + 1, fx1, fy1 - 1, s.bright);
  }
  if (s.flags & 8) {
    const auto [ix, iy] = chiselInset(y1 - y0 + 1);
    const int cx0 = x0 + ix, cy0 = y0 + iy, cx1 = fx1 - ix, cy1 = fy1 - iy;
    for (int k = 0; k < 2; ++k) {
      const int color = k == 0 ? s.dark : s.bright;
      solidBar(frame, cx0 + k, cy0 + k, cx1 - 1 + k, cy0 + k, color);
      solidBar(frame, cx0 + k, cy1 - 1 + k, cx1 - 1 + k, cy1 - 1 + k, color);
      solidBar(frame, cx0 + k, cy0 + k, cx0 + k, cy1 - 1 + k, color);
      solidBar(frame, cx1 - 1 + k, cy0 + k, cx1 - 1 + k, cy1 - 1 + k, color);
    }
  }
}

}  // namespace zantor::preview
