#pragma once

// A RIP file read as its terminal reads it: the commands of each line that starts with '!',
// and the lines of raw text for the text window.

#include <string>
#include <string_view>
#include <vector>

namespace zantor::preview {

/// One command of a RIP line, or one line of raw text.
struct RipItem {
  bool rawText = false;
  std::string name;  ///< the level digits and the command letter ("c", "1U"); empty for text
  std::string args;  ///< what follows the name, escapes resolved; for raw text the line
  int line = 0;      ///< the file's line (from 1) where it starts
  /// It starts at a bar after an odd number (3 or more) of backslashes: meant as a bar in the
  /// text before it, but the terminal, which looks back two characters only, starts a command.
  bool cutText = false;
};

/// The items of a RIP file, read as the reference terminal reads them. A command starts at each
/// bar unless the character before it is a backslash and the one before that is not; in a
/// command a backslash keeps the character after it (one left at its end is dropped), and one
/// at the end of a line joins the next line to the command. CR LF and LF both end a line.
std::vector<RipItem> readRipScript(std::string_view bytes);

/// A MegaNum of `width` base-36 digits at `at` in `args`; 0 for what is missing or no digit.
int megaNum(std::string_view args, std::size_t at, std::size_t width = 2);

/// The command's name as the RIPscrip document calls it ("RIP_BAR"), or the name itself.
std::string ripCommandName(std::string_view name);

}  // namespace zantor::preview
