#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor {

struct Host;

namespace host {

/// Where the progress row of a terminal stands: its heading (visible text, wrapped at words
/// where it is longer than the row), the marks shown
/// since the row was last started over, and whether a message of rows of its own has taken
/// the row's place, to be followed by the row again.
struct ProgressRow {
  std::string heading;
  std::size_t marks = 0;
  bool counting = false;   ///< the row is too short for its dots and shows a count instead
  bool open = false;       ///< the cursor stands on the row, behind its heading or marks
  bool suspended = false;  ///< a message ended the row; it is shown again before its next mark
};

}  // namespace host

// The progress sink: the only place that writes the progress row. At a terminal the row is
// a heading and a run of dots behind it, started over now and then; a row too short for its
// dots shows their count in place instead (": 124"), so that it never wraps. In plain mode
// and in a quiet run nothing is shown.
//
// The row goes back to the end of its heading with "\e[u", the position saved by "\e[s"
// behind the heading: a screen position, which holds only while nothing moves the screen. So
// a message that needs rows of its own (a warning) first ends the row, and the heading is
// shown again on a row of its own before the next mark: no "\e[u" ever crosses a line end.

/// Shows `heading` in green, saves the cursor position behind it and turns to bright cyan
/// for the marks. The row is open until closeProgressRow.
void startProgressRow(Host& host, std::string_view heading);

/// One dot: one record read or one menu written.
void progressDot(Host& host);

/// Starts the row over: back to the end of its heading, the rest of the row erased.
void restartProgressRow(Host& host);

/// Ends an open row before a message that begins with a line end of its own, which closes it.
void closeProgressRow(Host& host);

/// Before a message that must stand on rows of its own: ends an open row with a line end.
/// The row comes back, heading and marks, before its next mark or its close.
void interruptProgressRow(Host& host);

}  // namespace zantor
