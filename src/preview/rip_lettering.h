#pragma once

// Text on a RIP screen: how far each character moves the pen in each font and size, where
// its ink lies, and how a button's keys and host command read for a person.

#include <string>
#include <string_view>
#include <vector>

#include "preview/screen_frame.h"

namespace zantor::preview {

/// A font size held to 1-10.
int clampedSize(int size);

/// Where the capitals of RIP font `font` at `size` start below the y of a text, and its
/// baseline (font 0: its 8 x 8 cell from 0).
struct FontRows {
  int top;
  int base;
};
FontRows fontRows(int font, int size);

/// How far text moves the pen in RIP font `font` (0–10) at `size` (1–10), and the pitch of
/// each character: the widths of the fonts zantor uses (src/menus/rip_fonts), the others
/// those of their stroked design (`estimated` is then set).
struct RipTextRun {
  std::vector<int> pitches;  ///< per byte; 0 for a byte the font does not draw
  int advance = 0;           ///< where a following |T continues, from the text's start
  int inkWidth = 0;          ///< the sum of the pitches
  bool estimated = false;
};
RipTextRun measureRipText(std::string_view text, int font, int size);

/// Draws `text` with the top of its line at (x, y), as |@ places it, each character at the
/// pitches of `run`. Font 0 leaves out a character that would cross the screen's right edge;
/// the stroked fonts are cut there. Returns the last column inked, or -1.
int drawRipText(ScreenFrame& frame, int x, int y, std::string_view text, int font, int size,
                int color, const RipTextRun& run);

/// What a host command sends, for a person: control codes in caret form (`^M`) as they are
/// sent, a carriage return as ⏎ and others as ^X.
std::string shownHostCommand(std::string_view command);

/// A button's hotkey (a character code) for a person: "Q", "^C", "any key" (255), empty for none.
std::string hotkeyText(int key);

}  // namespace zantor::preview
