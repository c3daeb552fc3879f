/*
 * Checks the exact bytes that the area messages send to the console, at a terminal, in plain mode
 * and in quiet mode. Each case gets a fresh in-memory console whose host carries the mode and the
 * state one message leaves for the next, so the calls follow the order of a run. The output is
 * then compared whole, colour sequences included.
 */
#include "host/area_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "host/progress.h"
#include "support/message_console.h"

namespace zantor {
namespace {

using Console = testing::MessageConsole;

TEST(Messages, EachModeShowsTheSameWords) {
  struct Case {
    bool terminal;
    bool quiet;
    std::string out;
  };
  // Only the terminal case appends this; the plain case spells out the same words without colours
  // or blank lines.
  const std::string closing =
      "\n\n\n\x1b[0;1;37mAll Menus have been created...\n\n"
      "\x1b[0;32mThank You for using \x1b[0;36mZantor! \x1b[0;32mYour callers will find their "
      "way.\n\n\x1b[0m";
  const Case cases[] = {
      {true, false,
       "\n\n\x1b[H\x1b[2J\x1b[0;32mReading in Libraries\x1b[s\x1b[0;1;36m.\n\x1b[0;32mNumber of "
       "Groups = \x1b[0;1;33m2\n\x1b[0;32mNumber of Items = \x1b[0;1;33m5\n\x1b[0;32mCreating "
       "Menus for Libraries\x1b[s\x1b[0;1;36m\x1b[u\x1b[K"
       "\n\x1b[0;32mDIRS1: written in \x1b[0;1;33m4\x1b[0;32m blocks, one per kind of caller "
       "(see the preview)\n\x1b[0;32mDIRS2: written in \x1b[0;1;33m2\x1b[0;32m blocks" +
           closing},
      {false, false,
       "Libraries: 2 Groups, 5 Items\nDIRS1: written in 4 blocks, one per kind of caller (see the "
       "preview)\nDIRS2: written in 2 blocks\nAll Menus have been created...\n"
       "Thank You for using Zantor! Your callers will find their way.\n"},
      {true, true, ""},
      {false, true, ""},
  };
  for (const Case& c : cases) {
    // Names the failing case by its two flags: "10" is a terminal that is not quiet.
    SCOPED_TRACE(std::to_string(c.terminal) + std::to_string(c.quiet));
    Console console(c.terminal);
    console.host.consoleMode.quiet = c.quiet;
    showAreaReading(console.host, "Libraries", true);
    progressDot(console.host);
    showAreaCounts(console.host, "Libraries", {"Groups", "Group"}, 2, {"Items", "Item"}, 5);
    showAreaCreating(console.host, "Libraries", false);
    // Gives the cursor restore and line erase expected just before the DIRS1 line.
    restartProgressRow(console.host);
    showCallerPatterns(console.host, "DIRS1", 4);
    // The first call set `callerBlocksExplained` on this host, so this line has the count alone.
    showCallerPatterns(console.host, "DIRS2", 2);
    showClosingLines(console.host);
    EXPECT_EQ(console.out.str(), c.out);
    EXPECT_EQ(console.errors.str(), "");
  }
}

// A warning of the settings shown at the terminal is not cleared away by the first area's
// screen clear; one that goes elsewhere (standard error apart from the screen) changes nothing.
TEST(Messages, AWarningBeforeTheFirstAreaStaysOnTheScreen) {
  const std::string heading = "\x1b[0;32mReading in Libraries\x1b[s\x1b[0;1;36m";
  struct Case {
    bool warned;
    bool errorsOnScreen;
    std::string shown;
  };
  // The screen is kept only where a warning was given and errors share the screen; either one
  // alone still clears it.
  const Case cases[] = {
      {false, true, "\n\n\x1b[H\x1b[2J" + heading},
      {true, true, "\n\n" + heading},
      {true, false, "\n\n\x1b[H\x1b[2J" + heading},
  };
  for (const Case& c : cases) {
    Console console(true);
    // Set before `warn`, which must know whether its text lands on the screen.
    console.host.consoleMode.errorsInColor = c.errorsOnScreen;
    if (c.warned) warn(console.host, "ZANTOR.CFG line 3: not a number");
    showAreaReading(console.host, "Libraries", true);
    EXPECT_EQ(console.out.str(), c.shown);
  }
}

// A plain line's numbers agree with their nouns; a terminal's count lines keep their names.
TEST(Messages, PlainCountsAgreeWithTheirNouns) {
  struct Case {
    int groups;
    int items;
    const char* plain;
  };
  // Only exactly 1 takes the singular, so 0 reads "0 Libraries".
  const Case cases[] = {
      {1, 1, "Libraries: 1 Library, 1 Directory\n"},
      {0, 2, "Libraries: 0 Libraries, 2 Directories\n"},
      {3, 0, "Libraries: 3 Libraries, 0 Directories\n"},
  };
  for (const Case& c : cases) {
    Console plain(false);
    // The plural comes first in `CountedNoun`; swapped names would still compile.
    showAreaCounts(plain.host, "Libraries", {"Libraries", "Library"}, c.groups,
                   {"Directories", "Directory"}, c.items);
    EXPECT_EQ(plain.out.str(), c.plain);
  }
  // Counts of 1 show that the terminal branch uses the plural whatever the number.
  Console terminal(true);
  showAreaCounts(terminal.host, "Libraries", {"Libraries", "Library"}, 1,
                 {"Directories", "Directory"}, 1);
  EXPECT_EQ(terminal.out.str(),
            "\n\x1b[0;32mNumber of Libraries = \x1b[0;1;33m1\n\x1b[0;32mNumber of Directories = "
            "\x1b[0;1;33m1\n");
}

}  // namespace
}  // namespace zantor
