#pragma once

#include <cstddef>
#include <string_view>

namespace zantor {

struct Host;

namespace host {

/// Where the progress row of a terminal stands: the column after its heading (the saved
/// cursor position), the column the cursor is at and the marks shown since the row was
/// last started over.
struct ProgressRow {
  std::size_t headingColumn = 0;
  std::size_t column = 0;
  std::size_t marks = 0;
  bool counting = false;  ///< the row is too short for its dots and shows a count instead
};

}  // namespace host

// The progress sink: the only place that writes the progress row. At a terminal the row is
// a run of dots after a heading, started over now and then; a row too short for its dots
// shows their count in place instead, so that it never wraps. In plain mode and in a quiet
// run nothing is shown.

/// Starts a progress row after `heading` (its visible text; the colours are the caller's).
void startProgressRow(Host& host, std::string_view heading);

/// One dot: one record read or one menu written.
void progressDot(Host& host);

/// Starts the row over: back to the end of its heading, the rest of the row erased.
void restartProgressRow(Host& host);

}  // namespace zantor
