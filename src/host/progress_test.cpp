/*
 * Compares the exact bytes that the progress row writes to a string stream, cursor escapes
 * included. The console mode is set before the dots, as progressDot reads it on every call.
 */
#include "host/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/host.h"

namespace zantor {
namespace {

constexpr std::string_view restart = "\x1b[u\x1b[K";

struct Row {
  host::FileSystem files = host::FileSystem::forThisMachine();
  std::ostringstream out;
  // Last, because members are initialized in declaration order and the host is built from the two
  // above.
  Host host{files, out};
};

// A row of dots after its heading; one too long for the terminal shows the count in place.
TEST(ProgressRow, NeverWrapsTheTerminalRow) {
  struct Case {
    const char* what;
    std::size_t width;
    int dots;
    std::string shown;
  };
  const std::string r(restart);
  const Case cases[] = {
      {"no limit", 0, 6, "......"},
      {"room for all", 12, 3, "..."},
      // Heading 8 wide, width 12: columns 8, 9 and 10 take dots; the last is never written.
      {"one too many", 12, 4, "..." + r + "4"},
      {"the count goes on in place", 12, 6, "..." + r + "4" + r + "5" + r + "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    row.host.consoleMode.width = c.width;
    // Writes nothing itself: the heading only counts as 8 columns.
    startProgressRow(row.host, "Reading ");
    for (int i = 0; i < c.dots; ++i) progressDot(row.host);
    EXPECT_EQ(row.out.str(), c.shown);
  }
}

TEST(ProgressRow, StartingOverGivesTheRowItsDotsBack) {
  Row row;
  row.host.consoleMode.width = 12;
  startProgressRow(row.host, "Reading ");
  for (int i = 0; i < 4; ++i) progressDot(row.host);
  // Clears the counting and puts the column back to 8, so three dots fit again.
  restartProgressRow(row.host);
  for (int i = 0; i < 3; ++i) progressDot(row.host);
  const std::string r(restart);
  EXPECT_EQ(row.out.str(), "..." + r + "4" + r + "...");
}

TEST(ProgressRow, NothingInPlainModeOrWhenQuiet) {
  for (bool plain : {true, false}) {
    Row row;
    // One reason at a time: first no terminal but not quiet, then a terminal but quiet.
    row.host.consoleMode.terminal = !plain;
    row.host.consoleMode.quiet = !plain;
    startProgressRow(row.host, "Reading ");
    progressDot(row.host);
    restartProgressRow(row.host);
    progressDot(row.host);
    EXPECT_EQ(row.out.str(), "");
  }
}

}  // namespace
}  // namespace zantor
