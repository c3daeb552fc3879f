// Runs of the real binary over menu directories that hold files zantor did not write: the
// sysop's own menus are kept before they are replaced, twins that differ only in case are
// told, and --verbose lists what a run did with each file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/wrapping.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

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
                                        "\n1 menu written, 31 up to date\n"))
      << verbose.console;
  EXPECT_EQ(linesStarting(verbose.console, "up to date: "), "");
  EXPECT_EQ(runProgram(dir.path(), "--verbose -q").console, "");
  // At a terminal the list follows the closing lines, whose colours end before it.
  fs::remove(menus / menuName("SUBS2.RIP"));
  const testing::ProgramResult colored = runProgram(dir.path(), "-v --color=always");
  // It names the menu directory too.
  EXPECT_TRUE(colored.console.ends_with(
      "find their way.\n\n\x1b[0m" +
      host::wrappedAtWords("wrote: " + (menus / menuName("SUBS2.RIP")).string() +
                               "\n1 menu written in " + menus.string() + ", 31 up to date\n",
                           80)))
      << colored.console;

  const testing::ProgramResult both = runProgram(dir.path(), "-vv");
  EXPECT_EQ(linesStarting(both.console, "wrote: "), "");
  const std::string upToDate = linesStarting(both.console, "up to date: ");
  EXPECT_EQ(std::count(upToDate.begin(), upToDate.end(), '\n'), 32) << upToDate;
  EXPECT_TRUE(upToDate.starts_with("up to date: " + (menus / menuName("SUBS1.ASC")).string() +
                                   "\nup to date: " + (menus / menuName("SUBS1.RIP")).string() +
                                   "\n"))
      << upToDate;
  EXPECT_TRUE(both.console.ends_with("\n0 menus written, 32 up to date\n"));
}

// The warning for a menu file left as the sysop's.
std::string leftWarning(const fs::path& file, const std::string& menu) {
  return "zantor: warning: " + file.string() +
         " is not zantor's (edited or drawn by hand): left in place, callers see it. To have "
         "zantor write " +
         menu + " again, delete or rename it, or run zantor --replace-own.\n";
}

// A menu the sysop drew stays in use, run after run, with a warning; --replace-own hands it
// over, keeping it beside, and a kept file is never overwritten.
TEST(OwnFiles, AHandMadeMenuStaysInUseUntilItIsHandedOver) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const fs::path grps = menus / menuName("GRPS.ASC");
  const std::string kept = menuName("GRPS.ASC") + ".orig";
  const std::string drawn = "\1h\1yOur own message groups, drawn by hand\r\n";
  writeFile(grps, drawn);

  const testing::ProgramResult checked = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(linesStarting(checked.console, "left as yours: "),
            "left as yours: " + grps.string() + "\n");
  EXPECT_TRUE(checked.console.ends_with(
      "\n31 menus would change, 0 up to date, 1 left as yours, 1 warning\n"))
      << checked.console;
  EXPECT_EQ(checked.errors, leftWarning(grps, "GRPS"));

  // The nightly run leaves it, night after night.
  for (int night = 0; night < 2; ++night) {
    const testing::ProgramResult run = runProgram(dir.path(), "-v");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, leftWarning(grps, "GRPS"));
    EXPECT_NE(run.console.find("left as yours: " + grps.string() + "\n"), std::string::npos);
    EXPECT_TRUE(run.console.ends_with(
        night == 0 ? "\n31 menus written, 0 up to date, 1 left as yours, 1 warning\n"
                   : "\n0 menus written, 31 up to date, 1 left as yours, 1 warning\n"))
        << run.console;
    EXPECT_EQ(readFile(grps), drawn);
    EXPECT_FALSE(fs::exists(menus / kept));
  }
  // A check over it has nothing to change.
  EXPECT_EQ(runProgram(dir.path(), "--check -q").exitStatus, 0);

  const testing::ProgramResult handed = runProgram(dir.path(), "--replace-own -v");
  ASSERT_EQ(handed.exitStatus, 0) << handed.errors;
  EXPECT_EQ(handed.errors, "zantor: warning: " + grps.string() +
                               " was not written by zantor: kept as " + kept + "\n");
  EXPECT_NE(handed.console.find("kept: " + grps.string() + " as " + kept +
                                "\nwrote: " + grps.string() + "\n"),
            std::string::npos)
      << handed.console;
  EXPECT_TRUE(handed.console.ends_with("\n1 menu written, 31 up to date, 1 kept, 1 warning\n"));
  EXPECT_EQ(readFile(menus / kept), drawn);
  const std::string ours = readFile(grps);
  EXPECT_NE(ours.find("Menu created by Zantor!"), std::string::npos);

  // Now zantor's: a run leaves it up to date and keeps no copy.
  EXPECT_EQ(runProgram(dir.path(), "-q --replace-own").console, "");
  EXPECT_FALSE(fs::exists(menus / (kept + ".2")));

  // Drawn again and handed over again: kept under the next free name.
  writeFile(grps, "drawn again");
  const testing::ProgramResult third = runProgram(dir.path(), "-q --replace-own");
  EXPECT_EQ(third.errors, "zantor: warning: " + grps.string() +
                              " was not written by zantor: kept as " + kept + ".2\n");
  EXPECT_EQ(third.console, "1 menu written, 31 up to date, 1 kept, 1 warning\n");
  EXPECT_EQ(readFile(menus / kept), drawn);
  EXPECT_EQ(readFile(menus / (kept + ".2")), "drawn again");
}

// zantor's menu edited by hand, its credit line kept, is the sysop's now; so is a file that
// only mentions the credit. Without a record (a version that kept none, or one lost) the
// credit line at the very end tells.
TEST(OwnFiles, AnEditedMenuAndAMentionOfTheCreditAreTheSysops) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const fs::path grps = menus / menuName("GRPS.ASC");
  const fs::path libs = menus / menuName("LIBS.ASC");
  const std::string edited = "\1nOur own first line\r\n" + readFile(grps);
  const std::string mention = "(menu created by zantor! inspired it)\r\n";
  writeFile(grps, edited);
  writeFile(libs, mention);
  const std::string warnings = leftWarning(grps, "GRPS") + leftWarning(libs, "LIBS");
  const testing::ProgramResult run = runProgram(dir.path(), "-q");
  EXPECT_EQ(run.errors, warnings);
  EXPECT_EQ(readFile(grps), edited);
  EXPECT_EQ(readFile(libs), mention);

  // The record lost: the edited menu ends with the credit line, and is taken for zantor's.
  fs::remove(menus / ".zantor-written");
  const testing::ProgramResult lost = runProgram(dir.path(), "-q");
  EXPECT_EQ(lost.errors, leftWarning(libs, "LIBS"));
  EXPECT_EQ(lost.console, "1 menu written, 30 up to date, 1 left as yours, 1 warning\n");
  EXPECT_NE(readFile(grps), edited);

  // A record that is no record: ignored with a warning, the credit line tells.
  writeFile(menus / ".zantor-written", "not a record\r\n");
  const testing::ProgramResult corrupt = runProgram(dir.path(), "-q");
  EXPECT_EQ(corrupt.errors, "zantor: warning: " + (menus / ".zantor-written").string() +
                                " is not used (it is not a record of zantor's): zantor's own "
                                "menus are known by their credit line in this run\n" +
                                leftWarning(libs, "LIBS"));
  EXPECT_EQ(readFile(libs), mention);
}

// A record planted with names outside the menu directory vouches for none of them.
TEST(OwnFiles, ARecordNamesOnlyFilesInTheMenuDirectory) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  fs::create_directories(menus);
  const std::string drawn = "drawn by hand\r\n";
  const std::string hash = "d4f6e3b5c6e2d3e1c6b4e0d2f3a5b7c9d1e3f5a7b9c1d3e5f7a9b1c3d5e7f9a1";
  writeFile(menus / menuName("GRPS.ASC"), drawn);
  writeFile(dir / "sbbs/victim.txt", "a file of the sysop's\r\n");
  writeFile(menus / ".zantor-written", "zantor written files 1\r\n15 " + hash +
                                           " ../victim.txt\r\n15 " + hash + " " +
                                           menuName("GRPS.ASC") + "\r\n");
  const testing::ProgramResult run = runProgram(dir.path(), "-q");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, leftWarning(menus / menuName("GRPS.ASC"), "GRPS"));
  EXPECT_EQ(readFile(menus / menuName("GRPS.ASC")), drawn);
  EXPECT_EQ(readFile(dir / "sbbs/victim.txt"), "a file of the sysop's\r\n");
  EXPECT_EQ(readFile(menus / ".zantor-written").find("victim"), std::string::npos);
}

// A message group deleted in SCFG: zantor's own menus of the group number that is gone are
// removed at the end of the run, named; a menu of such a number that the sysop made stays, and
// so does one of zantor's that he edited, credit line and all.
TEST(StaleMenus, ThoseOfAGroupThatIsGoneAreRemovedButNotTheSysops) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const std::string subs4 = readFile(menus / menuName("SUBS4.ASC"));
  writeFile(menus / menuName("SUBS7.ASC"), "Our own seventh group\r\n");
  const std::string edited = "!|c0E\r\n" + readFile(menus / menuName("SUBS4.RIP"));
  writeFile(menus / menuName("SUBS4.RIP"), edited);

  // The last group, LanternNet, deleted.
  bbs_builder::BbsDescription bbs = testing::sampleBbs();
  ASSERT_EQ(bbs.messages.groups.size(), 4u);
  bbs.messages.groups.pop_back();
  std::erase_if(bbs.messages.items,
                [](const bbs_builder::Item& item) { return item.groupIndex == 3; });
  bbs_builder::writeBbsTree(bbs, dir / "sbbs");
  const std::string gone = menuName("SUBS4.ASC") + " (group 4 no longer exists)\n";

  const testing::ProgramResult checked = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(linesStarting(checked.console, "would remove: "), "would remove: " + gone);
  EXPECT_TRUE(
      checked.console.ends_with("\n2 menus would change, 28 up to date, 1 would be removed\n"))
      << checked.console;
  EXPECT_EQ(readFile(menus / menuName("SUBS4.ASC")), subs4);

  const testing::ProgramResult run = runProgram(dir.path(), "-q");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, "removed: " + gone + "2 menus written, 28 up to date, 1 removed\n");
  EXPECT_FALSE(fs::exists(menus / menuName("SUBS4.ASC")));
  EXPECT_EQ(readFile(menus / menuName("SUBS4.RIP")), edited);
  EXPECT_EQ(readFile(menus / menuName("SUBS7.ASC")), "Our own seventh group\r\n");
  EXPECT_EQ(readFile(menus / ".zantor-written").find(menuName("subs4.asc")), std::string::npos);
  EXPECT_EQ(runProgram(dir.path(), "--check -q").exitStatus, 0);
}

// What a killed run left under the temporary name of a menu goes with the next run that writes
// that menu; a name of the sysop's that only looks like one stays.
TEST(Leftovers, OnlyThoseOfTheMenusARunWritesGo) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  fs::create_directories(menus);
  writeFile(menus / ("." + menuName("GRPS.ASC") + ".zt3"), "half a menu");
  writeFile(menus / ".notes.asc.zt1", "the sysop's");
  writeFile(menus / ".subs99.rip.zt2", "no menu of this board");
  ASSERT_EQ(runProgram(dir.path(), "-q").exitStatus, 0);
  EXPECT_FALSE(fs::exists(menus / ("." + menuName("GRPS.ASC") + ".zt3")));
  EXPECT_EQ(readFile(menus / ".notes.asc.zt1"), "the sysop's");
  EXPECT_EQ(readFile(menus / ".subs99.rip.zt2"), "no menu of this board");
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
  // An earlier run's, of a version that kept no record: its credit line tells it.
  fs::remove(menus / ".zantor-written");
  writeFile(menus / "grps.asc", "An older heading\r\n" + ours);
  const std::string warning = "zantor: warning: " + (menus / "GRPS.ASC").string() +
                              " is never shown by the BBS: it opens grps.asc, which zantor "
                              "writes. GRPS.ASC is left as it is.\n";

  const testing::ProgramResult checked = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(checked.console, "would change: " + (menus / "grps.asc").string() +
                                 "\n1 menu would change, 31 up to date, 1 warning\n");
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
