// Runs of the real binary over menu directories that hold files zantor did not write: the
// sysop's own menus are kept before they are replaced, twins that differ only in case are
// told, and --verbose lists what a run did with each file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

// The sample BBS and its settings in `dir`; its menus go to sbbs/text/menu/.
// A menu's file name as a run creates it: in lower case where names are case-sensitive.
std::string menuName(std::string name) {
#if !defined(_WIN32)
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
#endif
  return name;
}

// The lines of `text` that start with `prefix`, each whole.
std::string linesStarting(const std::string& text, const std::string& prefix) {
  std::string lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(at, prefix.size(), prefix) == 0) lines += text.substr(at, end - at);
    at = end;
  }
  return lines;
}

TEST(VerboseRun, ListsTheFilesWrittenAndWithTwoTheOnesUpToDate) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const testing::ProgramResult plain = runProgram(dir.path());
  ASSERT_EQ(plain.exitStatus, 0) << plain.errors;
  EXPECT_EQ(linesStarting(plain.console, "wrote: "), "");

  // A menu file gone: it alone is written, and listed.
  fs::remove(menus / menuName("SUBS2.RIP"));
  const testing::ProgramResult verbose = runProgram(dir.path(), "-v");
  ASSERT_EQ(verbose.exitStatus, 0) << verbose.errors;
  EXPECT_TRUE(verbose.console.ends_with("wrote: " + (menus / menuName("SUBS2.RIP")).string() +
                                        "\n1 menu written, 29 up to date\n"))
      << verbose.console;
  EXPECT_EQ(linesStarting(verbose.console, "up to date: "), "");
  EXPECT_EQ(runProgram(dir.path(), "--verbose -q").console, "");
  // At a terminal the list follows the closing lines, whose colours end before it.
  fs::remove(menus / menuName("SUBS2.RIP"));
  const testing::ProgramResult colored = runProgram(dir.path(), "-v --color=always");
  // It names the menu directory too.
  EXPECT_TRUE(colored.console.ends_with(
      "find their way.\n\n\x1b[0mwrote: " + (menus / menuName("SUBS2.RIP")).string() +
      "\n1 menu written in " + menus.string() + ", 29 up to date\n"))
      << colored.console;

  const testing::ProgramResult both = runProgram(dir.path(), "-vv");
  EXPECT_EQ(linesStarting(both.console, "wrote: "), "");
  const std::string upToDate = linesStarting(both.console, "up to date: ");
  EXPECT_EQ(std::count(upToDate.begin(), upToDate.end(), '\n'), 30) << upToDate;
  EXPECT_TRUE(upToDate.starts_with("up to date: " + (menus / menuName("SUBS1.ASC")).string() +
                                   "\nup to date: " + (menus / menuName("SUBS1.RIP")).string() +
                                   "\n"))
      << upToDate;
  EXPECT_TRUE(both.console.ends_with("\n0 menus written, 30 up to date\n"));
}

// A menu the sysop drew is kept beside before zantor's replaces it, with a warning; the next
// run replaces zantor's own menu as ever, and a kept file is never overwritten.
TEST(OwnFiles, AHandMadeMenuIsKeptAndTheKeptFileNeverReplaced) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const fs::path grps = menus / menuName("GRPS.ASC");
  const std::string kept = menuName("GRPS.ASC") + ".orig";
  const std::string drawn = "\1h\1yOur own message groups, drawn by hand\r\n";
  writeFile(grps, drawn);

  const testing::ProgramResult checked = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(linesStarting(checked.console, "would keep: "),
            "would keep: " + grps.string() + " as " + kept + "\n");
  EXPECT_TRUE(checked.console.ends_with("\n30 menus would change, 0 up to date, 1 would be kept\n"))
      << checked.console;
  EXPECT_EQ(checked.errors, "");
  EXPECT_EQ(readFile(grps), drawn);
  EXPECT_FALSE(fs::exists(menus / kept));

  const testing::ProgramResult run = runProgram(dir.path(), "-v");
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, "zantor: warning: " + grps.string() +
                            " was not written by zantor: kept as " + kept + "\n");
  EXPECT_NE(run.console.find("kept: " + grps.string() + " as " + kept +
                             "\nwrote: " + grps.string() + "\n"),
            std::string::npos)
      << run.console;
  EXPECT_TRUE(run.console.ends_with("\n30 menus written, 0 up to date, 1 kept, 1 warning\n"));
  EXPECT_EQ(readFile(menus / kept), drawn);
  EXPECT_NE(readFile(grps).find("Menu created by Zantor!"), std::string::npos);

  // zantor's own menu, changed: replaced without a copy; the kept one stays as it is.
  const std::string ours = readFile(grps);
  writeFile(grps, "\1nAn older heading\r\n" + ours);
  const testing::ProgramResult again = runProgram(dir.path());
  EXPECT_EQ(again.errors, "");
  EXPECT_TRUE(again.console.ends_with("\n1 menu written, 29 up to date\n")) << again.console;
  EXPECT_EQ(readFile(grps), ours);
  EXPECT_EQ(readFile(menus / kept), drawn);
  EXPECT_FALSE(fs::exists(menus / (kept + ".2")));

  // Drawn again by hand: kept under the next free name.
  writeFile(grps, "drawn again");
  const testing::ProgramResult third = runProgram(dir.path(), "-q");
  EXPECT_EQ(third.errors, "zantor: warning: " + grps.string() +
                              " was not written by zantor: kept as " + kept + ".2\n");
  EXPECT_EQ(third.console, "1 menu written, 29 up to date, 1 kept, 1 warning\n");
  EXPECT_EQ(readFile(menus / kept), drawn);
  EXPECT_EQ(readFile(menus / (kept + ".2")), "drawn again");
}

// An upgraded board's menu directory with GRPS.ASC beside grps.asc: the BBS opens grps.asc,
// so that is the one written; the other is told of by name and left as it is.
TEST(CaseTwins, TheLowerCaseOneIsWrittenAndTheOtherNamed) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case cannot stand side by side on Windows";
#else
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  const fs::path menus = dir / "sbbs/text/menu";
  const std::string ours = readFile(menus / "grps.asc");
  writeFile(menus / "GRPS.ASC", ours);
  writeFile(menus / "grps.asc", "An older heading\r\n" + ours);  // an earlier run's
  const std::string warning = "zantor: warning: " + (menus / "GRPS.ASC").string() +
                              " is never shown by the BBS: it opens grps.asc, which zantor "
                              "writes. GRPS.ASC is left as it is.\n";

  const testing::ProgramResult checked = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(checked.console, "would change: " + (menus / "grps.asc").string() +
                                 "\n1 menu would change, 29 up to date, 1 warning\n");
  EXPECT_EQ(checked.errors, warning);

  const testing::ProgramResult run = runProgram(dir.path(), "-q");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, warning);
  EXPECT_EQ(readFile(menus / "grps.asc"), ours);
  EXPECT_EQ(readFile(menus / "GRPS.ASC"), ours);
  EXPECT_EQ(runProgram(dir.path(), "--check -q").exitStatus, 0);
#endif
}

}  // namespace
}  // namespace zantor
