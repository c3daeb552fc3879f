#include "host/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/host.h"

namespace zantor {
namespace {

constexpr std::string_view restart = "\x1b[u\x1b[K";

std::string heading(std::string_view text) {
  return "\x1b[0;32m" + std::string(text) + "\x1b[s\x1b[0;1;36m";
}

struct Row {
  host::FileSystem files = host::FileSystem::forThisMachine();
  std::ostringstream out;
  std::ostringstream errors;
  Host host{files, out, {}, &errors};
};

// A row of dots after its heading, then started over; one too long for the terminal shows
// the count in place, apart from the heading, and a heading as wide as the row or wider
// leaves the marks the room of its last row only.
TEST(ProgressRow, NeverWrapsTheTerminalRow) {
  struct Case {
    const char* what;
    std::size_t width;
    const char* heading;
    int dots;
    std::string shown;
    const char* shownHeading = nullptr;  // none: the heading as it is
  };
  const std::string r(restart);
  const Case cases[] = {
      {"no limit", 0, "Reading ", 6, "......" + r},
      {"room for all", 12, "Reading ", 3, "..." + r},
      // Heading 8 wide, width 12: columns 8, 9 and 10 take dots; the last is never written.
      {"one too many", 12, "Reading ", 4, "..." + r + ": 4" + r},
      {"the count goes on in place", 12, "Reading ", 6,
       "..." + r + ": 4" + r + ": 5" + r + ": 6" + r},
      {"room for a blank and the count only", 11, "Reading ", 4, ".." + r + " 3" + r + " 4" + r},
      {"no room for a count at all", 10, "Reading ", 3, "." + r + r + r},
      // Wrapped at its last blank: the second row holds "  abc", and room for six marks.
      {"a heading that wraps", 12, "Reading in abc", 7, "......" + r + ": 7" + r,
       "Reading in\n  abc"},
      // A word longer than the row fills it to the last column but one, and goes on.
      {"a heading of one long word", 10, "Readingabcdefg", 2, ".." + r, "Readingab\n  cdefg"},
      // The last column is never written: a heading up to it leaves no room.
      {"a heading that leaves no room", 8, "Reading", 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    row.host.consoleMode.width = c.width;
    startProgressRow(row.host, c.heading);
    for (int i = 0; i < c.dots; ++i) progressDot(row.host);
    restartProgressRow(row.host);
    EXPECT_EQ(row.out.str(), heading(c.shownHeading ? c.shownHeading : c.heading) + c.shown);
  }
}

TEST(ProgressRow, StartingOverGivesTheRowItsDotsBack) {
  Row row;
  row.host.consoleMode.width = 12;
  startProgressRow(row.host, "Reading ");
  for (int i = 0; i < 4; ++i) progressDot(row.host);
  restartProgressRow(row.host);
  for (int i = 0; i < 3; ++i) progressDot(row.host);
  const std::string r(restart);
  EXPECT_EQ(row.out.str(), heading("Reading ") + "..." + r + ": 4" + r + "...");
}

// A warning ends the row with a line end; the row comes back on a row of its own before its
// next mark, heading and marks, so that no restore of the saved position crosses a line end.
TEST(ProgressRow, AWarningStandsOnRowsOfItsOwn) {
  struct Case {
    const char* what;
    int dotsBefore;
    bool restartAfter;  // the warnings
    int dotsAfter;
    std::string shown;  // behind the first heading
  };
  const std::string r(restart);
  const std::string again = "\n" + heading("Reading ");
  const Case cases[] = {
      {"dots before and after", 2, false, 1, "..\n" + heading("Reading ") + "..."},
      {"a count before", 5, false, 1, "..." + r + ": 4" + r + ": 5" + again + ": 5" + r + ": 6"},
      // Nothing of the row is on the screen to wipe: it comes back empty.
      {"the row started over after", 2, true, 1, ".." + again + "."},
      {"right behind the heading", 0, false, 1, again + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    row.host.consoleMode.width = 12;
    startProgressRow(row.host, "Reading ");
    for (int i = 0; i < c.dotsBefore; ++i) progressDot(row.host);
    warn(row.host, "one");
    warn(row.host, "two");
    // Wrapped at words on rows of 12.
    EXPECT_EQ(row.errors.str(), "zantor:\n  warning:\n  one\nzantor:\n  warning:\n  two\n");
    if (c.restartAfter) restartProgressRow(row.host);
    for (int i = 0; i < c.dotsAfter; ++i) progressDot(row.host);
    EXPECT_EQ(row.out.str(), heading("Reading ") + c.shown);
  }
}

// Once the row is closed (the next message's line end ends it), a warning takes no line end
// of its own; nor where standard error does not show on the screen, nor in plain mode.
TEST(ProgressRow, AWarningElsewhereLeavesTheConsoleAlone) {
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    Row row;
    row.host.consoleMode.terminal = form != 2;
    row.host.consoleMode.errorsInColor = form != 1;
    startProgressRow(row.host, "Reading ");
    progressDot(row.host);
    if (form == 0) closeProgressRow(row.host);
    const std::string before = row.out.str();
    warn(row.host, "one");
    progressDot(row.host);
    EXPECT_EQ(row.out.str(), before + (form == 2 ? "" : "."));
    EXPECT_EQ(row.errors.str(), "zantor: warning: one\n");
  }
}

// A row suspended by a warning comes back before the line end that closes it, so that the
// line after it does not follow a blank one.
TEST(ProgressRow, ClosingASuspendedRowShowsItAgain) {
  Row row;
  startProgressRow(row.host, "Reading ");
  progressDot(row.host);
  warn(row.host, "one");
  closeProgressRow(row.host);
  EXPECT_EQ(row.out.str(), heading("Reading ") + ".\n" + heading("Reading ") + ".");
}

TEST(ProgressRow, NothingInPlainModeOrWhenQuiet) {
  for (bool plain : {true, false}) {
    Row row;
    row.host.consoleMode.terminal = !plain;
    row.host.consoleMode.quiet = !plain;
    startProgressRow(row.host, "Reading ");
    progressDot(row.host);
    warn(row.host, "one");
    restartProgressRow(row.host);
    progressDot(row.host);
    closeProgressRow(row.host);
    EXPECT_EQ(row.out.str(), "");
  }
}

}  // namespace
}  // namespace zantor
