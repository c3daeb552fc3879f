#include "host/progress.h"

#include <string>

#include "host/host.h"

namespace zantor {

namespace {

// Back to the saved cursor position, the rest of the row erased.
constexpr std::string_view restartRow = "\x1b[u\x1b[K";

bool showsProgress(const Host& host) {
  return host.consoleMode.terminal && !host.consoleMode.quiet;
}

}  // namespace

void startProgressRow(Host& host, std::string_view heading) {
  host::ProgressRow& row = host.progress;
  row = {};
  row.headingColumn = heading.size();
  row.column = row.headingColumn;
}

void progressDot(Host& host) {
  if (!showsProgress(host)) return;
  host::ProgressRow& row = host.progress;
  ++row.marks;
  const std::size_t width = host.consoleMode.width;
  // The last column is never written: some terminals wrap as soon as it is.
  if (!row.counting && (width == 0 || row.column + 1 < width)) {
    host.console << '.';
    ++row.column;
    return;
  }
  row.counting = true;
  host.console << restartRow << row.marks;
}

void restartProgressRow(Host& host) {
  if (!showsProgress(host)) return;
  host::ProgressRow& row = host.progress;
  host.console << restartRow;
  row.column = row.headingColumn;
  row.marks = 0;
  row.counting = false;
}

}  // namespace zantor
