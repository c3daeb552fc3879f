#include "host/progress.h"

#include <string>

#include "host/host.h"
#include "host/wrapping.h"

namespace zantor {

namespace {

// Back to the saved cursor position, the rest of the row erased.
constexpr std::string_view restartRow = "\x1b[u\x1b[K";

bool showsProgress(const Host& host) {
  return host.consoleMode.terminal && !host.consoleMode.quiet;
}

// The columns behind the heading that marks may take on the heading's last row. The last
// column of a row is never written: some terminals wrap as soon as it is. A heading that
// fills its last row exactly leaves the cursor waiting to wrap, with no room at all.
std::size_t roomBehindHeading(const Host& host) {
  const std::size_t width = host.consoleMode.width;
  const std::string& heading = host.progress.heading;
  const std::size_t lineEnd = heading.rfind('\n');
  const std::size_t length =
      host::visibleColumns(lineEnd == std::string::npos ? heading : heading.substr(lineEnd + 1));
  if (width == 0) return static_cast<std::size_t>(-1);
  const std::size_t column = length % width;
  if (column == 0 && length > 0) return 0;
  return width - 1 - column;
}

// The count of marks as it stands apart from the heading: ": 124", or " 124" on a row too
// short for that, or nothing on a row too short for either.
std::string countText(std::size_t marks, std::size_t room) {
  std::string number = std::to_string(marks);
  if (number.size() + 2 <= room) return ": " + number;
  if (number.size() + 1 <= room) return " " + number;
  return {};
}

void showHeading(Host& host) {
  host.console << "\x1b[0;32m" << host.progress.heading << "\x1b[s\x1b[0;1;36m";
}

// The row again after a message: its heading on a row of its own, then the marks it showed.
void resumeRow(Host& host) {
  host::ProgressRow& row = host.progress;
  row.suspended = false;
  showHeading(host);
  if (row.marks == 0) return;
  const std::size_t room = roomBehindHeading(host);
  if (!row.counting && row.marks <= room) {
    host.console << std::string(row.marks, '.');
    return;
  }
  row.counting = true;
  host.console << countText(row.marks, room);
}

}  // namespace

void startProgressRow(Host& host, std::string_view heading) {
  if (!showsProgress(host)) return;
  host::ProgressRow& row = host.progress;
  row = {};
  // A heading longer than the row goes on in the next at a blank, as every message does.
  row.heading = host::wrappedAtWords(heading, host.consoleMode.width);
  row.open = true;
  showHeading(host);
}

void progressDot(Host& host) {
  if (!showsProgress(host)) return;
  host::ProgressRow& row = host.progress;
  if (row.suspended) resumeRow(host);
  ++row.marks;
  const std::size_t room = roomBehindHeading(host);
  if (!row.counting && row.marks <= room) {
    host.console << '.';
    return;
  }
  row.counting = true;
  if (room == 0) return;
  host.console << restartRow << countText(row.marks, room);
}

void restartProgressRow(Host& host) {
  if (!showsProgress(host)) return;
  host::ProgressRow& row = host.progress;
  row.marks = 0;
  row.counting = false;
  // A suspended row has nothing on the screen to wipe; it comes back empty.
  if (row.suspended || roomBehindHeading(host) == 0) return;
  host.console << restartRow;
}

void closeProgressRow(Host& host) {
  host::ProgressRow& row = host.progress;
  if (row.suspended) resumeRow(host);
  row.open = false;
}

void interruptProgressRow(Host& host) {
  host::ProgressRow& row = host.progress;
  if (!showsProgress(host) || !row.open || row.suspended) return;
  host.console << '\n';
  row.suspended = true;
}

}  // namespace zantor
