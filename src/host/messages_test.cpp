/*
 * Checks the stripping of terminal text and the routing of errors. A MessageConsole supplies a
 * host whose output and error streams are read back as strings; its constructor argument selects
 * terminal or plain mode.
 */
#include "host/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host.h"
#include "support/message_console.h"

namespace zantor {
namespace {

using Console = testing::MessageConsole;

TEST(PlainText, DropsSequencesAndBellsOnly) {
  struct Case {
    std::string_view terminal;
    std::string_view plain;
  };
  // Line breaks survive here, as in "\n\nReading."; dropping blank lines is left to plainLines().
  // The last case ends inside a sequence, where the scan has to stop at the end of the text.
  const Case cases[] = {
      {"\x1b[0;32mNumber of Libraries = \x1b[0;1;33m3\n", "Number of Libraries = 3\n"},
      {"\n\n\x1b[H\x1b[2JReading\x1b[s\x1b[u\x1b[K.", "\n\nReading."},
      {"FAILED\a\a\a!", "FAILED!"},
      {"\x1b[0;1;31m", ""},
      {"no sequence at all", "no sequence at all"},
      {"cut short \x1b[0;1", "cut short "},
  };
  for (const Case& c : cases) EXPECT_EQ(plainText(c.terminal), c.plain) << c.terminal;
}

TEST(Messages, ErrorsGoToStandardErrorInEveryMode) {
  for (bool quiet : {false, true}) {
    Console terminal(true);
    terminal.host.consoleMode.quiet = quiet;
    reportError(terminal.host, "\n\x1b[0;1;31mFailed to open X file.\n", "/x: Gone\n",
                "\x1b[0;32mExiting...Check it.\n");
    EXPECT_EQ(terminal.out.str(), "");
    // The closing reset is added by reportError(), as the advice ends in '\n' and not in a reset.
    EXPECT_EQ(terminal.errors.str(),
              "\n\x1b[0;1;31mFailed to open X file.\n\x1b[0;36m/x: Gone\n"
              "\x1b[0;32mExiting...Check it.\n\x1b[0m");

    Console plain(false);
    plain.host.consoleMode.quiet = quiet;
    reportError(plain.host, "\n\x1b[0;1;31mFailed to open X file.\n", "/x: Gone\n",
                "\x1b[0;32mExiting...Check it.\n");
    complain(plain.host, "ZANTOR.CFG line 4: too long");
    warn(plain.host, "a warning");
    EXPECT_EQ(plain.out.str(), "");
    // The leading blank line is gone and each part has its own prefix.
    EXPECT_EQ(plain.errors.str(),
              "zantor: Failed to open X file.\nzantor: /x: Gone\nzantor: Exiting...Check it.\n"
              "zantor: ZANTOR.CFG line 4: too long\nzantor: warning: a warning\n");
  }
}

}  // namespace
}  // namespace zantor
