#pragma once

// A RIP menu drawn as the RIPscrip 1.54 screen: 640 x 350 pixels in SVG, in RIP's own
// coordinates (y downwards), each button a group that tells its hotkey and host command.

#include <string>
#include <string_view>
#include <vector>

namespace zantor::preview {

struct RipPicture {
  /// `<svg viewBox="0 0 640 350">`. Buttons are `<g class="button">` with `data-x0` … `data-y1`
  /// (the button's own corners) and, for mouse buttons, `data-hotkey`, `data-command` (as
  /// written) and `data-sends` (what a click sends, a carriage return shown as ⏎); texts are
  /// `<text>` with `data-x`, `data-y` and `data-end`, the last pixel their ink reaches.
  std::string svg;
  /// Commands it does not draw, by name and line, and what it draws only roughly.
  std::vector<std::string> notes;
};

/// The screen at the end of the bytes of a RIP file.
RipPicture drawRipPicture(std::string_view bytes);

}  // namespace zantor::preview
