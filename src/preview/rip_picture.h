#pragma once

// A RIP menu drawn as the RIPscrip 1.54 screen shows it: 640 x 350 pixels of palette entries,
// with what a page needs to lay over it: the buttons and their host commands, the texts.

#include <string>
#include <string_view>
#include <vector>

#include "preview/screen_frame.h"

namespace zantor::preview {

/// A |1U button: its own corners (as the command gives them) and what it does.
struct RipButton {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int face = 0;          ///< the face's palette entry
  bool mouse = false;    ///< a mouse button: it answers a click and its hotkey
  std::string hotkey;    ///< for a person: "Q", "any key"; empty for none
  std::string command;   ///< the host command as written (code page 437 bytes)
  std::string sends;     ///< what a click sends, for a person (UTF-8, a carriage return as ⏎)
  bool responds = true;  ///< false past the 128th button with a host command
};

/// A text drawn on the screen: where, in what, and the column where its widths end it.
struct RipText {
  int x = 0, y = 0, end = 0, font = 0, size = 1, color = 15;
  std::string text;  ///< the characters drawn, code page 437
};

struct RipPicture {
  ScreenFrame frame{640, 350};
  FramePalette palette{};  ///< the colours of the entries at the end
  std::vector<RipButton> buttons;
  std::vector<RipText> texts;
  /// Commands it does not draw, by name and line, and what it draws only roughly (HTML).
  std::vector<std::string> notes;
};

/// The screen at the end of the bytes of a RIP file.
RipPicture drawRipPicture(std::string_view bytes);

}  // namespace zantor::preview
