#include "host/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "host/failures.h"
#include "host/host.h"
#include "host/run_stop.h"
#include "host/user_name.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A host on a scratch directory with the console and standard error kept apart.
struct Console {
  TempDir dir;
  host::FileSystem files{dir.path(), dir.path()};
  std::ostringstream out;
  std::ostringstream errors;
  Host host{files, out};

  explicit Console(bool terminal) {
    host.diagnostics = &errors;
    host.consoleMode.terminal = terminal;
    host.consoleMode.errorsInColor = terminal;
  }
};

TEST(PlainText, DropsSequencesAndBellsOnly) {
  struct Case {
    std::string_view terminal;
    std::string_view plain;
  };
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

TEST(Messages, EachModeShowsTheSameWords) {
  struct Case {
    bool terminal;
    bool quiet;
    std::string out;
  };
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
    SCOPED_TRACE(std::to_string(c.terminal) + std::to_string(c.quiet));
    Console console(c.terminal);
    console.host.consoleMode.quiet = c.quiet;
    showAreaReading(console.host, "Libraries", true);
    progressDot(console.host);
    showAreaCounts(console.host, "Libraries", {"Groups", "Group"}, 2, {"Items", "Item"}, 5);
    showAreaCreating(console.host, "Libraries", false);
    restartProgressRow(console.host);
    showCallerPatterns(console.host, "DIRS1", 4);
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
  const Case cases[] = {
      {false, true, "\n\n\x1b[H\x1b[2J" + heading},
      {true, true, "\n\n" + heading},
      {true, false, "\n\n\x1b[H\x1b[2J" + heading},
  };
  for (const Case& c : cases) {
    Console console(true);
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
  const Case cases[] = {
      {1, 1, "Libraries: 1 Library, 1 Directory\n"},
      {0, 2, "Libraries: 0 Libraries, 2 Directories\n"},
      {3, 0, "Libraries: 3 Libraries, 0 Directories\n"},
  };
  for (const Case& c : cases) {
    Console plain(false);
    showAreaCounts(plain.host, "Libraries", {"Libraries", "Library"}, c.groups,
                   {"Directories", "Directory"}, c.items);
    EXPECT_EQ(plain.out.str(), c.plain);
  }
  Console terminal(true);
  showAreaCounts(terminal.host, "Libraries", {"Libraries", "Library"}, 1,
                 {"Directories", "Directory"}, 1);
  EXPECT_EQ(terminal.out.str(),
            "\n\x1b[0;32mNumber of Libraries = \x1b[0;1;33m1\n\x1b[0;32mNumber of Directories = "
            "\x1b[0;1;33m1\n");
}

TEST(Messages, ErrorsGoToStandardErrorInEveryMode) {
  for (bool quiet : {false, true}) {
    Console terminal(true);
    terminal.host.consoleMode.quiet = quiet;
    reportError(terminal.host, "\n\x1b[0;1;31mFailed to open X file.\n", "/x: Gone\n",
                "\x1b[0;32mExiting...Check it.\n");
    EXPECT_EQ(terminal.out.str(), "");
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
    EXPECT_EQ(plain.errors.str(),
              "zantor: Failed to open X file.\nzantor: /x: Gone\nzantor: Exiting...Check it.\n"
              "zantor: ZANTOR.CFG line 4: too long\nzantor: warning: a warning\n");
  }
}

// The advice after a menu that could not be written fits the reason.
TEST(Messages, AFailedWriteSaysWhatToDoAboutItsReason) {
  const std::string user = host::runningUserName();
  struct Case {
    const char* reason;
    std::string advice;
  };
  const std::string refused = "zantor: Exiting...zantor runs as user " + user +
                              ", who may not write this file or the directory it is in.\n"
                              "zantor: Let that user write there, or run zantor as a user who "
                              "may.\n";
  const Case cases[] = {
      {"Permission denied", refused},
      {"Operation not permitted", refused},
      {"No space left on device",
       "zantor: Exiting...The disk is full: make room on it, then run zantor again.\n"},
      {"Read-only file system",
       "zantor: Exiting...the menu directory is read-only: its file system is mounted read-only. "
       "Mount it for writing, then run zantor again.\n"},
      {"File too large",
       "zantor: Exiting...The file would be larger than this run may write (its file size limit, "
       "ulimit -f): raise the limit, then run zantor again.\n"},
      {"Is a directory",
       "zantor: Exiting...A directory stands at this file's name: move it out of the way, then "
       "run zantor again.\n"},
      {host::notARegularFile,
       "zantor: Exiting...A FIFO or a device stands at this file's name: remove it (whoever made "
       "it may be waiting on it), then run zantor again.\n"},
      {"Input/output error",
       "zantor: Exiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n"},
  };
  for (const Case& c : cases) {
    Console console(false);
    reportWriteFailure(console.host, "C:\\MENU\\GRPS.ASC", c.reason);
    const std::string said = console.errors.str();
    EXPECT_TRUE(said.ends_with(c.reason + std::string("\n") + c.advice)) << said;
  }
  // A page of a preview: its folder, not the menu directory, is the one to check.
  Console console(false);
  reportWriteFailure(console.host, "preview\\index.html", "Input/output error",
                     host::NewName::asGiven, WriteTarget::preview);
  EXPECT_TRUE(console.errors.str().ends_with("Exiting...Check the folder given to --preview.\n"))
      << console.errors.str();
  // No lock on a read-only file system: said so.
  Console locking(false);
  host::LockOutcome outcome;
  outcome.state = host::LockOutcome::State::notLockable;
  outcome.directory = "/ro/menu";
  outcome.lockFile = "/ro/menu/.zantor.lock";
  outcome.onLockFile = true;
  outcome.problem = "Read-only file system";
  outcome.denied = outcome.readOnly = true;
  reportNoLock(locking.host, outcome);
  EXPECT_EQ(locking.errors.str(),
            "zantor: Cannot lock the menu directory /ro/menu: nothing written.\n"
            "zantor: /ro/menu/.zantor.lock: Read-only file system\n"
            "zantor: Exiting...The menu directory is read-only: its file system is mounted "
            "read-only. Mount it for writing, or give line 2 of ZANTOR.CFG a menu directory that "
            "may be written.\n");
}

// Each error form a sysop meets, as it prints in plain mode: the file as the system tried it
// and the reason it gave.
TEST(Messages, ErrorFormsNameTheFileAndTheReason) {
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir, host::FileSystem& files);
    bool write;
    std::string reason;
    const char* tried;  // under the scratch directory
  };
  const Case cases[] = {
    {"missing", [](const fs::path&, host::FileSystem&) {}, false, "No such file or directory",
     "CTRL/MSGS.CNF"},
    {"a directory",
     [](const fs::path& dir, host::FileSystem&) {
       fs::create_directories(dir / "ctrl" / "msgs.cnf");
     },
     false, "Is a directory", "ctrl/msgs.cnf"},
    {"disk full",
     [](const fs::path& dir, host::FileSystem& files) {
       fs::create_directories(dir / "ctrl");
       files.setFaultHook([](host::IoOp op) { return op == host::IoOp::write; });
     },
     true, "No space left on device", "ctrl/MSGS.CNF"},
#if !defined(_WIN32)
    {"no access",
     [](const fs::path& dir, host::FileSystem&) {
       testing::writeFile(dir / "ctrl" / "msgs.cnf", "x");
       fs::permissions(dir / "ctrl" / "msgs.cnf", fs::perms::none);
     },
     false, "Permission denied", "ctrl/msgs.cnf"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#if !defined(_WIN32)
    if (c.reason == "Permission denied" && geteuid() == 0) continue;  // root reads anything
#endif
    Console console(false);
    c.prepare(console.dir.path(), console.files);
    const std::string dosPath = "C:\\CTRL\\MSGS.CNF";
    std::string error;
    if (c.write) {
      host::ReplacementFile file = console.files.createReplacing(dosPath);
      file.write(std::string(200000, 'x'));
      EXPECT_FALSE(file.commit());
      error = file.error();
    } else {
      error = console.files.openForReading(dosPath).error();
    }
    EXPECT_EQ(error, c.reason);
    try {
      if (c.write) stopOnWriteFailure(console.host, dosPath, error);
      stopOnReadFailure(console.host, dosPath, error);
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exitStatus, 1);
    }
    const std::string tried = (console.dir / c.tried).make_preferred().string();
    const std::string expected =
        c.write ? "zantor: Failed to write C:\\CTRL\\MSGS.CNF file.\nzantor: " + tried + ": " +
                      c.reason +
                      "\nzantor: Exiting...The disk is full: make room on it, then run zantor "
                      "again.\n"
                : "zantor: Failed to read C:\\CTRL\\MSGS.CNF file.\nzantor: " + tried + ": " +
                      c.reason + "\nzantor: Exiting...Check the file and the disk.\n";
    EXPECT_EQ(console.errors.str(), expected);
    if (fs::exists(console.dir / "ctrl" / "msgs.cnf")) {
      fs::permissions(console.dir / "ctrl" / "msgs.cnf", fs::perms::owner_all);
    }
  }
}

}  // namespace
}  // namespace zantor
