#pragma once

// An ASC menu as a colour ANSI terminal shows it: Synchronet's Ctrl-A codes interpreted (and
// the ANSI colour and clear-screen sequences a sysop's head may hold), the bytes in the IBM PC
// character set.

#include <string>
#include <string_view>
#include <vector>

namespace zantor::preview {

/// The 16 colours of the PC text screen, as CSS colours ("#AA5500" for brown).
const char* textColor(int index);

/// Where an @-code starts at `text[at]`, its length ("@USER@" is 6); 0 when none starts there.
/// A code is '@', then up to 119 characters without a blank, '|' or '@', not starting with a
/// digit, then '@'.
std::size_t atCodeLength(std::string_view text, std::size_t at);

struct AscScreen {
  /// `<pre class="asc">`: the characters shown, in `<span class="fN bN">` runs of one colour
  /// (N: the foreground 0–15, the background 0–7, plus `blink`), @-codes in `<mark>`.
  std::string html;
  /// What is shown other than a terminal would show it, one line each.
  std::vector<std::string> notes;
};

/// The screen for the bytes of an ASC menu (CR LF line ends).
AscScreen drawAscScreen(std::string_view bytes);

}  // namespace zantor::preview
