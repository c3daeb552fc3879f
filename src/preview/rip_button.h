#pragma once

// The look of a RIP button (|1B's style, |1U's corners) drawn into a frame.

#include <utility>

#include "preview/screen_frame.h"

namespace zantor::preview {

struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  int labelColor = 15, shadowColor = 0, bright = 15, dark = 8, surface = 7;
  int corner = 7;
};

/// How far a button's chisel lies inside its edges (x, y), by the button's height.
std::pair<int, int> chiselInset(int height);

/// Draws the button from (x0, y0) to (x1, y1) (x0 <= x1, y0 <= y1) without its label: the
/// face x0..x1-1, y0..y1-1 in the surface colour (flag 256), the bevel around it (512) with
/// its right and bottom sides from x1 and y1, the recess outside the bevel (16), the sunken
/// ring on the face's own edge (32768) and the chisel (8).
void drawButton(ScreenFrame& frame, const ButtonStyle& style, int x0, int y0, int x1, int y1);

}  // namespace zantor::preview
