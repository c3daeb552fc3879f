#include "driver/run.h"

#include <gtest/gtest.h>

#include "driver/command_line.h"
#include "host/messages.h"
#include "host/wrapping.h"
#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::listDirectory;
using testing::ProgramResult;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

// Standard error alone to the pipe, standard output dropped.
#if defined(_WIN32)
constexpr const char* errorsOnly = " 2>&1 >NUL";
#else
// The order matters: standard error is first pointed at the pipe, and only then is standard output
// sent elsewhere. The other way round, both would be dropped.
constexpr const char* errorsOnly = " 2>&1 >/dev/null";
#endif

// Through a pipe: the notice's words without bells or blank lines.
constexpr std::string_view noticeStart =
    "Zantor!  Now uses the file ZANTOR.CFG instead of\n"
    "command line parameters.\n"
    "Zantor! 1.0 writes";

TEST(Program, NoticeForQuestionMarkAndSlashQuestionMarkOnly) {
  TempDir dir;
  // Quoted for sh, which would take "?" as a wildcard, in the quotes that cmd knows too.
  for (const char* argument : {"?", "/?", "\"?\" extra"}) {
    ProgramResult result = runProgram(dir.path(), argument);
    EXPECT_EQ(result.exitStatus, 1) << argument;
    EXPECT_TRUE(result.console.starts_with(noticeStart)) << argument;
    EXPECT_TRUE(result.console.ends_with("\n")) << argument;
    EXPECT_EQ(listDirectory(dir.path()), "") << "the notice touches no file";
  }
  // The text is no real configuration; it only has to come back unchanged, which shows that the
  // notice neither replaces nor rewrites a file that is there.
  writeFile(dir / "ZANTOR.CFG", "kept");
  EXPECT_EQ(runProgram(dir.path(), "?").exitStatus, 1);
  EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), "kept");
}

TEST(Program, FirstRunCreatesTheDefaultConfigAndASecondLoadsIt) {
  TempDir dir;
  const std::string folder = std::filesystem::path(dir.path()).make_preferred().string();
  struct Case {
    const char* arguments;
    std::string errors;
  };
  const std::string whatNext = "Wrote a default ZANTOR.CFG in " + folder +
                               ": edit it (the BBS's folder on line 1, the menu folder on line "
                               "2), then run zantor again.\n";
  // At the screen a first run reads as one: no red, no bells. Through a pipe the first line
  // stays the one that scripts know.
  const std::string terminal = whatNext;
  const std::string plain =
      "zantor: Failed to open ZANTOR.CFG creating default ZANTOR.CFG.\nzantor: " + whatNext;
  // Quiet, the first run says the same: its messages are its error.
  const Case cases[] = {{"", plain},
                        {"--color=never", plain},
                        // Through a pipe, whose width cannot be known: wrapped at 80 columns.
                        {"--color=always", host::wrappedAtWords(terminal, 80)},
                        {"-q", plain}};
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "ZANTOR.CFG");
    ProgramResult first = runProgram(dir.path(), c.arguments);
    EXPECT_EQ(first.exitStatus, 1) << c.arguments;
    EXPECT_EQ(first.console, "") << c.arguments;
    EXPECT_EQ(first.errors, c.errors) << c.arguments;
    // The default file, byte for byte as it was checked by hand.
    EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), readFile(std::filesystem::path(ZANTOR_SOURCE_DIR) /
                                                     "tests/data/first_run/ZANTOR.CFG"));
    EXPECT_EQ(listDirectory(dir.path()), "ZANTOR.CFG\n");
  }
  ProgramResult second = runProgram(dir.path());
  EXPECT_EQ(second.errors.find("creating default"), std::string::npos) << second.errors;
  EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), testing::toDos(defaultConfigText()));
}

// The options that end at once, whatever the directory holds: nothing is read or written.
TEST(Program, HelpAndVersionPrintAndTouchNothing) {
  TempDir dir;
  struct Case {
    const char* arguments;
    std::string_view start;
  };
  // "--version --help" holds the rule in setAction that help wins even over an option given before
  // it.
  const Case cases[] = {
      {"--help", "Usage: zantor [OPTION]\n"},
      {"-h", "Usage: zantor [OPTION]\n"},
      {"--version --help", "Usage: zantor [OPTION]\n"},
      {"--version", "zantor 1.0\n"},
  };
  for (const Case& c : cases) {
    // Standard error is joined in, so that a warning printed ahead of the expected text would make
    // the comparison of the start fail.
    ProgramResult result = runProgram(dir.path(), std::string(c.arguments) + " 2>&1");
    EXPECT_EQ(result.exitStatus, 0) << c.arguments;
    EXPECT_TRUE(result.console.starts_with(c.start)) << c.arguments << ": " << result.console;
    // A normal run would have left a default ZANTOR.CFG in this empty directory.
    EXPECT_EQ(listDirectory(dir.path()), "") << c.arguments;
  }
  ProgramResult version = runProgram(dir.path(), "--version");
  EXPECT_EQ(version.console, "zantor 1.0\n");
  ProgramResult help = runProgram(dir.path(), "--help");
  EXPECT_EQ(help.console, usageText());
  // One part comes from the text before the options, one from the option table and two from the
  // exit status list, so a piece of usageText that went missing would show.
  for (std::string_view part : {"ZANTOR.CFG", "--version", "Exit status:", "  2  "}) {
    EXPECT_NE(help.console.find(part), std::string::npos) << part;
  }
}

TEST(Program, AnArgumentNotUnderstoodIsAnErrorOnStandardError) {
  TempDir dir;
  writeFile(dir / "ZANTOR.CFG", "kept");
  struct Case {
    const char* arguments;
    const char* message;
  };
  // The cases reach each error that applyArgument and setColor can give. "--quiet \"?\"" shows
  // that the question mark asks for the notice only as the first argument, and "--help foo" that
  // an error replaces an action recorded earlier.
  const Case cases[] = {
      {"foo", "zantor: unexpected argument 'foo' (try 'zantor --help')\n"},
      {"--frobnicate", "zantor: unknown option '--frobnicate' (try 'zantor --help')\n"},
      {"-x", "zantor: unknown option '-x' (try 'zantor --help')\n"},
      {"-?", "zantor: unknown option '-?' (try 'zantor --help')\n"},
      {"/h", "zantor: unexpected argument '/h' (try 'zantor --help')\n"},
      {"--quiet \"?\"", "zantor: unexpected argument '?' (try 'zantor --help')\n"},
      {"--help foo", "zantor: unexpected argument 'foo' (try 'zantor --help')\n"},
      {"--check=yes", "zantor: option '--check' takes no value (try 'zantor --help')\n"},
      {"--color=rainbow",
       "zantor: invalid value 'rainbow' for --color (auto, always or never) (try 'zantor "
       "--help')\n"},
      {"--color", "zantor: option '--color' needs a value: --color=WHEN (try 'zantor --help')\n"},
      {"--version=2", "zantor: option '--version' takes no value (try 'zantor --help')\n"},
  };
  for (const Case& c : cases) {
    // Standard error alone reaches the pipe.
    ProgramResult result = runProgram(dir.path(), std::string(c.arguments) + errorsOnly);
    EXPECT_EQ(result.exitStatus, 2) << c.arguments;
    EXPECT_EQ(result.console, c.message) << c.arguments;
    // Run again without the redirection, to see that nothing of the error goes to standard output.
    EXPECT_EQ(runProgram(dir.path(), c.arguments).console, "") << c.arguments;
    EXPECT_EQ(listDirectory(dir.path()), "ZANTOR.CFG\n") << c.arguments;
    EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), "kept") << c.arguments;
  }
}

TEST(MenuCountLine, ThousandsAreSeparatedByCommas) {
  // The numbers lie on both sides of the places where a comma is added: 999 and 1,000, then
  // 999,999 and 1,000,000. 1204 and 1000 check that zeros inside a group are kept.
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "0"},        {7, "7"},          {999, "999"},        {1000, "1,000"},
      {1204, "1,204"}, {65536, "65,536"}, {999999, "999,999"}, {1000000, "1,000,000"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(withThousands(number), text);
}

#if !defined(_WIN32)
// A console that cannot be written fails the run, once every file is safe.
TEST(Program, AConsoleThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  writeFile(dir / "ZANTOR.CFG", testing::toDos(defaultConfigText()));
  struct Case {
    const char* arguments;
    const char* reason;
  };
  // Writing to /dev/full fails as on a full disk, so the reason comes from the failed write. With
  // ">&-" the descriptor is closed before the program starts, and the reason is the one main
  // passes to markClosed. Standard error is pointed at the pipe first, so the message still
  // arrives.
  const Case cases[] = {
      {"--version 2>&1 >/dev/full", "No space left on device"},
      {"--version 2>&1 >&-", "Bad file descriptor"},
      {"--help 2>&1 >/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    ProgramResult result = runProgram(dir.path(), c.arguments);
    // Both options would end with 0; main raises that to 1 once the final flush has failed.
    EXPECT_EQ(result.exitStatus, 1) << c.arguments;
    EXPECT_EQ(result.console,
              std::string("zantor: cannot write to standard output: ") + c.reason + "\n")
        << c.arguments;
  }
  // A usage error writes nothing to standard output: a closed one does not matter then.
  ProgramResult refused = runProgram(dir.path(), "foo 2>&1 >&-");
  // With no bytes in the buffer flushBuffer returns before it looks at the closed reason, so no
  // failure is recorded and the status stays 2.
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.console, "zantor: unexpected argument 'foo' (try 'zantor --help')\n");
}
#endif

}  // namespace
}  // namespace zantor
