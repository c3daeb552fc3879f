// Whole runs of the real zantor binary in fresh directories: the sample BBS, compared file by
// file and byte by byte with menus that were checked by hand, and the failures a sysop meets.
//
// ZANTOR_UPDATE_EXPECTED=1 rewrites tests/data/sample_run/expected/ from a run; look at every
// changed byte before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "host/directory_lock.h"
#include "host/dos_path.h"
#include "host/file_system.h"
#include "host/text.h"
#include "host/wrapping.h"
#include "host/written_record.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <pty.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;
const fs::path sampleData = sourceDir / "tests/data/sample_run";

// A working directory with the sample ZANTOR.CFG, the sample BBS built from its description
// under sbbs/, and the custom head and colour files of the sample run.
void prepareSampleRun(const fs::path& dir) {
  std::string command = "\"" MAKE_BBS_BINARY "\" \"" +
                        (sourceDir / "example/sample_bbs.txt").string() + "\" \"" +
                        (dir / "sbbs").string() + "\"";
  ASSERT_EQ(testing::runCommand(command), 0) << command;
  fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
  for (const auto& entry : fs::directory_iterator(sampleData / "input")) {
    fs::copy_file(entry.path(), dir / entry.path().filename());
  }
}

// Every file a run writes: the menus (and the empty lock file) under menu/ by their lower-case
// names (the case they are written in is the host's, see MenusAreNamedInTheCaseOfTheHost), and
// the record of them naming them so, the rest (colour files) by name.
std::map<std::string, std::string> writtenFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir / "sbbs/text/menu")) {
    if (entry.path().filename() == host::lockFileName) continue;  // Windows's lock, no menu
    const std::string name = entry.path().filename().string();
    // The record of written files names each menu as it is on the disk: in upper case on
    // Windows.
    files["menu/" + host::asciiLowerCase(name)] = name == host::writtenRecordName
                                                      ? host::asciiLowerCase(readFile(entry.path()))
                                                      : readFile(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !fs::exists(sampleData / "input" / name) &&
        name != "ZANTOR.CFG") {
      files[name] = readFile(entry.path());
    }
  }
  return files;
}

std::map<std::string, std::string> expectedFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(sampleData / "expected")) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), sampleData / "expected").generic_string();
    if (name != "console.txt") files[name] = readFile(entry.path());
  }
  return files;
}

// The menu directory of the sample run in `dir`, as this machine names it.
std::string menuDirectoryOf(const fs::path& dir) {
  return (dir / "sbbs/text/menu").make_preferred().string();
}

// The console of the sample run in `dir`, as checked by hand: console.txt names the menu
// directory, which differs from run to run, as <menu directory>.
constexpr std::string_view menuDirectoryMark = "<menu directory>";

// Its last line, the count of menus, wrapped at words as a console of 80 columns shows it.
std::string expectedConsole(const fs::path& dir) {
  std::string console = readFile(sampleData / "expected/console.txt");
  const std::size_t at = console.find(menuDirectoryMark);
  if (at == std::string::npos) return console;
  console.replace(at, menuDirectoryMark.size(), menuDirectoryOf(dir));
  const std::size_t last = console.rfind('\n', console.size() - 2) + 1;
  return console.substr(0, last) + host::wrappedAtWords(console.substr(last), 80);
}

bool updating() {
  const char* update = std::getenv("ZANTOR_UPDATE_EXPECTED");
  return update && *update == '1';
}

// The console of a terminal, asked for through a pipe.
TEST(SampleRun, WritesExactlyTheMenusAndConsoleCheckedByHand) {
  TempDir dir;
  prepareSampleRun(dir.path());
  testing::ProgramResult result = runProgram(dir.path(), "--color=always");
  EXPECT_EQ(result.exitStatus, 0) << result.console;
  EXPECT_EQ(result.errors, "");
  std::map<std::string, std::string> written = writtenFiles(dir.path());

  if (updating()) {
    fs::remove_all(sampleData / "expected");
    std::string console = result.console;
    const std::string menus = menuDirectoryOf(dir.path());
    if (const std::size_t at = console.rfind(menus); at != std::string::npos) {
      console.replace(at, menus.size(), menuDirectoryMark);
    }
    writeFile(sampleData / "expected/console.txt", console);
    for (const auto& [name, bytes] : written) writeFile(sampleData / "expected" / name, bytes);
    GTEST_SKIP() << "expected output rewritten";
  }

  EXPECT_EQ(result.console, expectedConsole(dir.path()));
  std::map<std::string, std::string> expected = expectedFiles();
  ASSERT_FALSE(expected.empty());
  for (const auto& [name, bytes] : expected) {
    auto found = written.find(name);
    if (found == written.end()) {
      ADD_FAILURE() << name << " was not written";
    } else {
      EXPECT_EQ(found->second, bytes) << name;
    }
  }
  for (const auto& [name, bytes] : written) {
    EXPECT_TRUE(expected.count(name)) << name << " was written but is not expected";
  }
}

// New menus take Synchronet's own lower-case names where names have case; on Windows they keep
// the upper-case names of the BBS's DOS world.
TEST(SampleRun, MenusAreNamedInTheCaseOfTheHost) {
  TempDir dir;
  prepareSampleRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  int menus = 0;
  for (const auto& entry : fs::directory_iterator(dir / "sbbs/text/menu")) {
    std::string name = entry.path().filename().string();
    // The program's own files, in no case of the BBS's.
    if (name == host::lockFileName || name == host::writtenRecordName) continue;
    ++menus;
    EXPECT_EQ(name, host::thisHostKind == host::HostKind::windows ? host::asciiUpperCase(name)
                                                                  : host::asciiLowerCase(name));
  }
  EXPECT_EQ(menus, 32);
}

// Through a pipe, as from a timed event: plain lines, one for each area, the same menus.
TEST(SampleRun, PlainConsoleThroughAPipe) {
  TempDir dir;
  prepareSampleRun(dir.path());
  // The second run finds every menu up to date.
  for (const char* arguments : {"", "--color=never"}) {
    testing::ProgramResult result = runProgram(dir.path(), arguments);
    const std::string counts =
        *arguments ? "0 menus written, 32 up to date\n" : "32 menus written, 0 up to date\n";
    EXPECT_EQ(result.exitStatus, 0) << arguments;
    EXPECT_EQ(result.console,
              "Message Groups and Sub-Boards: 4 Message Groups, 15 Sub-Boards\n"
              "File Libraries and Directories: 3 Libraries, 10 Directories\n"
              "External Program Groups and Programs: 2 External Groups, 8 Programs\n"
              "Text Sections and Text Files: 2 Text Sections, 7 Text Files\n"
              "All Menus have been created...\n"
              "Thank You for using Zantor! Your callers will find their way.\n" +
                  counts)
        << arguments;
    EXPECT_EQ(result.errors, "") << arguments;
  }
  std::map<std::string, std::string> written = writtenFiles(dir.path());
  for (const auto& [name, bytes] : expectedFiles()) EXPECT_EQ(written[name], bytes) << name;
}

TEST(SampleRun, ASecondRunLeavesTheSameBytesAndNoTemporaryFile) {
  TempDir dir;
  prepareSampleRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  std::map<std::string, std::string> first = writtenFiles(dir.path());
  std::string firstListing = listDirectory(dir / "sbbs/text/menu");
  testing::ProgramResult second = runProgram(dir.path());
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(writtenFiles(dir.path()), first);
  // Nothing beside the menus: no temporary file stays behind.
  EXPECT_EQ(listDirectory(dir / "sbbs/text/menu"), firstListing);
}

// The error on standard error: its first line, the file as tried with the reason, what to do;
// in colour when asked for, plain otherwise.
TEST(FailedProgramRun, MissingMenuDirectoryWritesNothingAndSaysWhich) {
  TempDir dir;
  prepareSampleRun(dir.path());
  fs::remove_all(dir / "sbbs/text/menu");
  // The menu named as it would have been created.
  const std::string tried =
      (dir / "sbbs/text/menu" / testing::newMenuNames("grps.asc")).make_preferred().string();
  testing::ProgramResult result = runProgram(dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.console, "Message Groups and Sub-Boards: 4 Message Groups, 15 Sub-Boards\n");
  EXPECT_EQ(result.errors,
            "zantor: Failed to write sbbs\\text\\menu\\GRPS.ASC file.\n"
            "zantor: " +
                tried +
                ": No such file or directory\n"
                "zantor: Exiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n");

  result = runProgram(dir.path(), "--color=always");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(result.console.ends_with(
      "\x1b[0;32mCreating Menus for Message Groups and Sub-Boards\x1b[s\x1b[0;1;36m"))
      << result.console;
  // Through a pipe the width cannot be known: each part wrapped at words to 80 columns.
  EXPECT_EQ(result.errors,
            "\n\x1b[0;1;31mFailed to write sbbs\\text\\menu\\GRPS.ASC file.\n\x1b[0;36m" +
                host::wrappedAtWords(tried + ": No such file or directory\n", 80) +
                "\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n"
                "\x1b[0m");
  EXPECT_FALSE(fs::exists(dir / "sbbs/text/menu"));
}

// --quiet: nothing on standard output but, when menus changed, the line that counts them;
// the error that ends a run on standard error.
TEST(SampleRun, QuietShowsOnlyTheErrorThatEndsARun) {
  TempDir dir;
  prepareSampleRun(dir.path());
  testing::ProgramResult first = runProgram(dir.path(), "--quiet");
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.console, "32 menus written, 0 up to date\n");
  for (const char* option : {"--quiet", "-q", "-q --color=always"}) {
    testing::ProgramResult result = runProgram(dir.path(), option);
    EXPECT_EQ(result.exitStatus, 0) << option;
    EXPECT_EQ(result.console, "") << option;
    EXPECT_EQ(result.errors, "") << option;
  }
  std::map<std::string, std::string> written = writtenFiles(dir.path());
  for (const auto& [name, bytes] : expectedFiles()) EXPECT_EQ(written[name], bytes) << name;

  fs::remove_all(dir / "sbbs/text/menu");
  testing::ProgramResult failed = runProgram(dir.path(), "-q");
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.console, "");
  EXPECT_TRUE(
      failed.errors.starts_with("zantor: Failed to write sbbs\\text\\menu\\GRPS.ASC file.\n"))
      << failed.errors;
}

TEST(FailedProgramRun, ConfigurationFileMissingHalfwayKeepsEveryOtherMenu) {
  TempDir dir;
  prepareSampleRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  std::map<std::string, std::string> before = writtenFiles(dir.path());

  // The next run has new titles and no XTRN.CNF: the message and file menus are new, the
  // program and text menus stay as the first run left them.
  std::string config = readFile(dir / "ZANTOR.CFG");
  for (std::size_t at; (at = config.find("The Lantern Room")) != std::string::npos;) {
    config.replace(at, 16, "Second Run");
  }
  writeFile(dir / "ZANTOR.CFG", config);
  fs::remove(dir / "sbbs/ctrl/xtrn.cnf");
  testing::ProgramResult result = runProgram(dir.path());
  EXPECT_EQ(result.exitStatus, 1);
  // Neither form is there: both are named, and the setting that leads to them.
  const fs::path ctrl = dir / "sbbs/ctrl";
  EXPECT_EQ(result.errors,
            "zantor: Failed to open sbbs\\CTRL\\XTRN.CNF file.\n"
            "zantor: " +
                (ctrl / "XTRN.CNF").make_preferred().string() +
                ": No such file or directory\n"
                "zantor: " +
                (ctrl / "XTRN.INI").make_preferred().string() +
                ": No such file or directory\n"
                "zantor: Exiting...Check your ZANTOR.CFG file.\n"
                "zantor: Line 1 of ZANTOR.CFG, the Synchronet directory, leads "
                "to these files.\n");

  std::map<std::string, std::string> after = writtenFiles(dir.path());
  EXPECT_EQ(before.size(), after.size());
  for (const auto& [name, bytes] : after) {
    // The record of written files names the menus renewed before the stop.
    bool renewed = name.starts_with("menu/grps") || name.starts_with("menu/subs") ||
                   name.starts_with("menu/libs") || name.starts_with("menu/dirs") ||
                   name == "menu/.zantor-written";
    if (name == "menu/grps.asc" || name == "menu/libs.asc") {
      EXPECT_NE(bytes.find("Second Run"), std::string::npos) << name;
    }
    if (!renewed) {
      EXPECT_EQ(bytes, before[name]) << name << " changed";
    }
  }
}

// Settings that cannot be right stop the run before any file is touched, on standard error
// with the line; a byte-order mark in front of them changes nothing.
TEST(FailedProgramRun, SettingsThatCannotBeRightStopBeforeAnyFile) {
  TempDir dir;
  prepareSampleRun(dir.path());
  const std::string sample = readFile(dir / "ZANTOR.CFG");
  const std::string firstLine = sample.substr(0, sample.find('\n') + 1);
  std::string secondEnd = sample.substr(firstLine.size());
  secondEnd = secondEnd.substr(secondEnd.find('\r'));
  const std::string secondLine =
      sample.substr(firstLine.size(), sample.size() - firstLine.size() - secondEnd.size());
  struct Case {
    const char* what;
    std::string config;
    std::string message;
  };
  const Case cases[] = {
      {"only line 1", firstLine,
       "zantor: ZANTOR.CFG line 2: the menu directory is empty; ZANTOR.CFG must name it on this "
       "line\n"},
      {"a NUL byte behind the menu directory",
       firstLine + secondLine + "X" + std::string(1, '\0') + secondEnd,
       "zantor: ZANTOR.CFG line 2: the menu directory holds the control character 0x00 at "
       "column " +
           std::to_string(secondLine.size() + 2) + "; a path may hold none\n"},
      {"a title too long", firstLine + secondLine + "\r\n1\r\n" + std::string(70, 'T') + "\r\n",
       "zantor: ZANTOR.CFG line 4: the setting is 70 characters long; a title holds at most 64\n"},
  };
#if defined(_WIN32)
  const char* errorsOnly = "2>&1 >NUL";
#else
  const char* errorsOnly = "2>&1 >/dev/null";
#endif
  const std::string listing = listDirectory(dir.path());
  for (const Case& c : cases) {
    writeFile(dir / "ZANTOR.CFG", c.config);
    testing::ProgramResult result = runProgram(dir.path(), errorsOnly);
    EXPECT_EQ(result.exitStatus, 1) << c.what;
    EXPECT_NE(result.console.find(c.message), std::string::npos)
        << c.what << ": " << result.console;
    EXPECT_EQ(listDirectory(dir / "sbbs/text/menu"), "") << c.what;
    EXPECT_EQ(listDirectory(dir.path()), listing) << c.what << ": no colour file either";
    EXPECT_EQ(runProgram(dir.path()).console, "") << c.what << ": nothing on standard output";
  }

  writeFile(dir / "ZANTOR.CFG", "\xEF\xBB\xBF" + sample);
  testing::ProgramResult result = runProgram(dir.path(), "--color=always");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.console, expectedConsole(dir.path()));
  ASSERT_FALSE(expectedFiles()["menu/grps.asc"].empty());
  EXPECT_EQ(writtenFiles(dir.path())["menu/grps.asc"], expectedFiles()["menu/grps.asc"]);
}

#if defined(__linux__)
// The bytes a run writes to a terminal of `columns` columns (standard output and standard
// error both), as the terminal receives them: no CR is added before LF. `term` is the
// terminal's TERM (none: unset), `option` an argument (none: no argument).
std::string runAtTerminal(const fs::path& dir, unsigned short columns, int& exitStatus,
                          const char* term = "xterm", const char* option = nullptr) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  pid_t child = forkpty(&master, nullptr, &raw, &size);
  if (child == -1) return "forkpty failed";
  if (child == 0) {
    unsetenv("NO_COLOR");
    if (term) {
      setenv("TERM", term, 1);
    } else {
      unsetenv("TERM");
    }
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(ZANTOR_BINARY, "zantor", option, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == -1 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed the terminal
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return bytes;
}

// The widest column a terminal's cursor reaches on the progress rows of these bytes (the
// rows with a saved position): text moves it on, a line end back to the start, "\e[u" back
// to where "\e[s" saved it; other sequences leave it.
std::size_t widestProgressColumn(std::string_view bytes) {
  std::size_t column = 0;
  std::size_t saved = 0;
  std::size_t widest = 0;
  bool progressRow = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
      if (end < bytes.size() && bytes[end] == 's') {
        saved = column;
        progressRow = true;
      }
      if (end < bytes.size() && bytes[end] == 'u') column = saved;
      i = end;
    } else if (c == '\n') {
      column = 0;
      progressRow = false;
    } else if (c != '\a' && c != '\r') {
      ++column;
      if (progressRow) widest = std::max(widest, column);
    }
  }
  return widest;
}

// At a terminal of 80 columns a run shows the bytes checked by hand, with no option asked.
TEST(SampleRunAtATerminal, ShowsTheConsoleCheckedByHand) {
  TempDir dir;
  prepareSampleRun(dir.path());
  int status = -1;
  std::string bytes = runAtTerminal(dir.path(), 80, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bytes, expectedConsole(dir.path()));
  EXPECT_LT(widestProgressColumn(bytes), 80u);
}

// A row too short for the dots of an area shows their count in place and never wraps.
TEST(SampleRunAtATerminal, ProgressStaysOnANarrowRow) {
  TempDir dir;
  prepareSampleRun(dir.path());
  int status = -1;
  std::string bytes = runAtTerminal(dir.path(), 58, status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(widestProgressColumn(bytes), 58u) << bytes;
  // Two dots fit after "Creating Menus for External Program Groups and Programs"; then the
  // count, a blank apart from the heading: the room left is too short for ": 3". The closing
  // line goes on in the next row at a blank.
  EXPECT_NE(bytes.find("Programs\x1b[s\x1b[0;1;36m\x1b[u\x1b[K..\x1b[u\x1b[K 3\x1b[u\x1b[K 4"),
            std::string::npos)
      << bytes;
  EXPECT_TRUE(bytes.ends_with(
      "Your callers will find their\n  way.\n\n\x1b[0m" +
      host::wrappedAtWords(
          "32 menus written in " + menuDirectoryOf(dir.path()) + ", 0 up to date\n", 58)))
      << bytes;
  std::map<std::string, std::string> written = writtenFiles(dir.path());
  for (const auto& [name, bytes] : expectedFiles()) EXPECT_EQ(written[name], bytes) << name;
}

// A terminal that cannot show colours or move the cursor (TERM dumb, empty or unset) gets the
// plain lines of a pipe; --color=always still gives the sequences.
TEST(SampleRunAtATerminal, ADumbTerminalGetsPlainLines) {
  TempDir dir;
  prepareSampleRun(dir.path());
  int status = -1;
  const std::string plain = runAtTerminal(dir.path(), 80, status, "xterm", "--color=never");
  ASSERT_EQ(status, 0);
  ASSERT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  // Later runs find every menu up to date: the same bytes but for the last line.
  auto upToDate = [](std::string bytes) {
    const std::size_t last = bytes.rfind("32 menus written");
    const std::string_view before = ", 0 up to date\n";
    bytes.replace(bytes.rfind(before), before.size(), ", 32 up to date\n");
    return bytes.replace(last, 2, "0");
  };
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term ? term : "unset");
    EXPECT_EQ(runAtTerminal(dir.path(), 80, status, term), upToDate(plain));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(runAtTerminal(dir.path(), 80, status, term, "--color=always"),
              upToDate(expectedConsole(dir.path())));
  }
}

// An error at a terminal: its documented first line and colours, then the file and reason.
TEST(SampleRunAtATerminal, ErrorsInColour) {
  TempDir dir;
  prepareSampleRun(dir.path());
  fs::remove(dir / "sbbs/ctrl/msgs.cnf");
  int status = -1;
  std::string bytes = runAtTerminal(dir.path(), 80, status);
  EXPECT_EQ(status, 1);
  const fs::path ctrl = dir / "sbbs/ctrl";
  EXPECT_TRUE(
      bytes.ends_with("\x1b[0;32mReading in Message Groups and Sub-Boards\x1b[s\x1b[0;1;36m"
                      "\n\x1b[0;1;31mFailed to open sbbs\\CTRL\\MSGS.CNF file.\n"
                      "\x1b[0;36m" +
                      (ctrl / "MSGS.CNF").string() + ": No such file or directory\n" +
                      (ctrl / "MSGS.INI").string() +
                      ": No such file or directory\n"
                      "\x1b[0;32mExiting...Check your ZANTOR.CFG file.\n"
                      "Line 1 of ZANTOR.CFG, the Synchronet directory, leads to these "
                      "files.\n\x1b[0m"))
      << bytes;
}

// Interrupted (Ctrl-C) while it waits for the lock of another run, zantor puts the terminal's
// colours back to normal and ends as the interrupt ends it.
TEST(SampleRunAtATerminal, AnInterruptLeavesTheColoursNormal) {
  TempDir dir;
  prepareSampleRun(dir.path());
  host::FileSystem holderFiles(dir.path(), dir.path());
  host::LockOutcome held =
      host::lockDirectory(holderFiles, "sbbs\\text\\menu\\", true, std::chrono::seconds(0), {});
  ASSERT_TRUE(held.lock.held()) << held.problem;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  termios raw{};
  cfmakeraw(&raw);
  int master = -1;
  pid_t child = forkpty(&master, nullptr, &raw, &size);
  ASSERT_NE(child, -1);
  if (child == 0) {
    unsetenv("NO_COLOR");
    setenv("TERM", "xterm", 1);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(ZANTOR_BINARY, "zantor", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string bytes;
  bool interrupted = false;
  char buffer[4096];
  for (;;) {
    if (!interrupted && bytes.find("waiting for another zantor run") != std::string::npos) {
      kill(child, SIGINT);
      interrupted = true;
    }
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == -1 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(interrupted) << bytes;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(bytes.ends_with(held.directory + "\n\x1b[0m")) << bytes;
}
#endif

#if !defined(_WIN32)
// A console whose reader has gone (zantor | head): the run is not killed between two files;
// it writes every menu and then fails, saying why on standard error.
TEST(SampleRun, AConsolePipeClosedByItsReaderFailsTheRunAfterEveryMenu) {
  TempDir dir;
  prepareSampleRun(dir.path());
  int console[2];
  ASSERT_EQ(pipe(console), 0);
  close(console[0]);  // no reader from the start: every write fails
  std::string errors = (dir / "errors.txt").string();
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.path().c_str()) != 0 || errorFile == -1) _exit(127);
    dup2(console[1], 1);
    dup2(errorFile, 2);
    execl(ZANTOR_BINARY, "zantor", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(console[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(errors), "zantor: cannot write to standard output: Broken pipe\n");
  fs::remove(errors);
  std::map<std::string, std::string> written = writtenFiles(dir.path());
  for (const auto& [name, bytes] : expectedFiles()) {
    EXPECT_EQ(written[name], bytes) << name;
  }

  // The same on a full disk, and with standard output closed.
  for (const char* redirection : {"2>&1 >/dev/full", "2>&1 >&-"}) {
    fs::remove_all(dir / "sbbs/text/menu");
    fs::create_directory(dir / "sbbs/text/menu");
    testing::ProgramResult result = runProgram(dir.path(), redirection);
    EXPECT_EQ(result.exitStatus, 1) << redirection;
    EXPECT_TRUE(result.console.starts_with("zantor: cannot write to standard output: "))
        << redirection << ": " << result.console;
    written = writtenFiles(dir.path());
    for (const auto& [name, bytes] : expectedFiles()) {
      EXPECT_EQ(written[name], bytes) << redirection << " " << name;
    }
  }
}
#endif

}  // namespace
}  // namespace zantor
