#pragma once

#include <cstddef>

namespace zantor::host {

/// How the console shows a run. `terminal`: the colour and cursor sequences of a sysop's
/// screen; otherwise plain text lines fit for a pipe, a file or a timed event's log.
struct ConsoleMode {
  bool terminal = true;       ///< standard output takes colour and cursor sequences
  bool errorsInColor = true;  ///< standard error shows on the screen too, in colour
  bool quiet = false;         ///< only warnings and errors
  std::size_t width = 0;      ///< columns of a terminal's row; 0: no limit
};

/// Whether standard output (`descriptor` 1) or standard error (2) is a terminal.
bool isTerminal(int descriptor);

/// Whether a terminal whose TERM is `term` (null: unset) shows colour and cursor sequences:
/// not one that calls itself "dumb", nor, but on Windows, whose console sets no TERM, one
/// without a name.
bool termShowsSequences(const char* term);

/// The columns of the terminal on standard output, else on standard error; 80 when neither
/// tells.
std::size_t terminalWidth();

}  // namespace zantor::host
