// Runs of the real binary over the menus of an earlier run: what changed is written, the rest
// is left alone, and --check tells which without writing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "host/wrapping.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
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

// Builds the sample BBS from its description, with `from` renamed to `to` when given.
void buildBbs(const fs::path& dir, const std::string& from = "", const std::string& to = "") {
  std::string description = readFile(sourceDir / "example/sample_bbs.txt");
  if (!from.empty()) {
    std::size_t at = description.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    description.replace(at, from.size(), to);
  }
  writeFile(dir / "bbs.txt", description);
  std::string command = "\"" MAKE_BBS_BINARY "\" \"" + (dir / "bbs.txt").string() + "\" \"" +
                        (dir / "sbbs").string() + "\"";
  ASSERT_EQ(testing::runCommand(command), 0) << command;
}

// A menu's file name as a run creates it: in lower case where names are case-sensitive.
std::string menuName(std::string name) {
#if !defined(_WIN32)
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
#endif
  return name;
}

void prepare(const fs::path& dir) {
  buildBbs(dir);
  fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
}

struct Stamp {
  fs::file_time_type time;
  unsigned long long inode = 0;  // 0 where the machine does not tell
  bool operator==(const Stamp&) const = default;
};

// Every file of a directory by name, each with its time stamp set an hour back first, so
// that a file written again shows a new one.
std::map<std::string, Stamp> stampsAfterSettingBack(const fs::path& directory) {
  std::map<std::string, Stamp> stamps;
  for (const auto& entry : fs::directory_iterator(directory)) {
    fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));
    Stamp stamp{fs::last_write_time(entry.path())};
#if !defined(_WIN32)
    struct stat info {};
    EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
    stamp.inode = info.st_ino;
#endif
    stamps[entry.path().filename().string()] = stamp;
  }
  return stamps;
}

std::string changedNames(const std::map<std::string, Stamp>& before, const fs::path& directory) {
  std::string changed;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    Stamp now{fs::last_write_time(entry.path())};
#if !defined(_WIN32)
    struct stat info {};
    EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
    now.inode = info.st_ino;
#endif
    auto old = before.find(name);
    if (old == before.end() || !(old->second == now)) changed += name + " ";
  }
  return changed;
}

// The last line of the console, with its line end.
std::string lastLine(const std::string& console) {
  std::size_t at = console.rfind('\n', console.size() >= 2 ? console.size() - 2 : 0);
  return at == std::string::npos ? console : console.substr(at + 1);
}

TEST(Rerun, UnchangedRunLeavesEveryMenuAndChangedGroupRewritesWhatShowsIt) {
  TempDir dir;
  prepare(dir.path());
  const fs::path menus = dir / "sbbs/text/menu";
  testing::ProgramResult first = runProgram(dir.path());
  ASSERT_EQ(first.exitStatus, 0) << first.console;
  EXPECT_EQ(lastLine(first.console), "32 menus written, 0 up to date\n");

  std::map<std::string, Stamp> before = stampsAfterSettingBack(menus);
  testing::ProgramResult again = runProgram(dir.path());
  EXPECT_EQ(again.exitStatus, 0);
  EXPECT_EQ(lastLine(again.console), "0 menus written, 32 up to date\n");
  EXPECT_EQ(changedNames(before, menus), "");
  EXPECT_EQ(runProgram(dir.path(), "--quiet").console, "");

  // The second message group under another name: its entry in the top menu and its own
  // menu's title show it, nothing else does.
  buildBbs(dir.path(), "message-group Lantern Clubs", "message-group Lantern Societies");
  before = stampsAfterSettingBack(menus);
  testing::ProgramResult renamed = runProgram(dir.path(), "-q");
  EXPECT_EQ(renamed.exitStatus, 0);
  EXPECT_EQ(renamed.console, "4 menus written, 28 up to date\n");
  std::string changed = changedNames(before, menus);
  for (const char* name : {"GRPS.ASC ", "GRPS.RIP ", "SUBS2.ASC ", "SUBS2.RIP "}) {
    EXPECT_NE(changed.find(menuName(name)), std::string::npos) << name << " in " << changed;
  }
  // And the record of written files, which names their new bytes.
  EXPECT_NE(changed.find(".zantor-written "), std::string::npos) << changed;
  EXPECT_EQ(changed.size(),
            std::string("GRPS.ASC GRPS.RIP SUBS2.ASC SUBS2.RIP .zantor-written ").size())
      << changed;
  EXPECT_NE(readFile(menus / menuName("SUBS2.ASC")).find("Lantern Societies"), std::string::npos);
}

TEST(Rerun, CheckWritesNothingAndTellsWhetherMenusWouldChange) {
  TempDir dir;
  prepare(dir.path());
  const fs::path menus = (dir / "sbbs/text/menu").make_preferred();
  const std::string workBefore = listDirectory(dir.path());

  // No menus yet: every one would be written; not even a colour file is.
  testing::ProgramResult fresh = runProgram(dir.path(), "--check");
  EXPECT_EQ(fresh.exitStatus, 1);
  EXPECT_EQ(listDirectory(menus), "");
  EXPECT_EQ(listDirectory(dir.path()), workBefore);
  EXPECT_EQ(lastLine(fresh.console), "32 menus would change, 0 up to date\n");
  EXPECT_NE(fresh.console.find("\nwould change: " + (menus / menuName("GRPS.ASC")).string() + "\n"),
            std::string::npos)
      << fresh.console;
  EXPECT_EQ(fresh.console.find("All Menus have been created"), std::string::npos);

  ASSERT_EQ(runProgram(dir.path()).exitStatus, 0);
  std::map<std::string, Stamp> before = stampsAfterSettingBack(menus);
  testing::ProgramResult upToDate = runProgram(dir.path(), "--check");
  EXPECT_EQ(upToDate.exitStatus, 0);
  EXPECT_EQ(lastLine(upToDate.console), "0 menus would change, 32 up to date\n");
  EXPECT_EQ(upToDate.console.find("would change:"), std::string::npos);
  // At a terminal it says that it checks, not that it creates, and puts the colours back
  // where the closing lines would do it.
  testing::ProgramResult colored = runProgram(dir.path(), "--check --color=always");
  EXPECT_EQ(colored.exitStatus, 0);
  EXPECT_TRUE(colored.console.ends_with(
      "\x1b[0;32mChecking Menus for Text Sections and Text Files\x1b[s\x1b[0;1;36m\x1b[u\x1b[K"
      ".....\x1b[u\x1b[K.....\n\n\n\x1b[0;1;37mAll Menus have been checked...\n\n\x1b[0m" +
      host::wrappedAtWords("0 menus would change in " + menus.string() + ", 32 up to date\n", 80)))
      << colored.console;
  EXPECT_EQ(colored.console.find("Creating Menus"), std::string::npos);
  EXPECT_EQ(colored.console.find("have been created"), std::string::npos);
  testing::ProgramResult quiet = runProgram(dir.path(), "--check -q");
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.console, "");

  buildBbs(dir.path(), "message-group Lantern Clubs", "message-group Lantern Societies");
  testing::ProgramResult renamed = runProgram(dir.path(), "-q --check");
  EXPECT_EQ(renamed.exitStatus, 1);
  std::string expected;
  // In the order of the writes: a group's menu is complete before the top menu.
  for (const char* name : {"SUBS2.ASC", "SUBS2.RIP", "GRPS.ASC", "GRPS.RIP"}) {
    expected += "would change: " + (menus / menuName(name)).string() + "\n";
  }
  EXPECT_EQ(renamed.console, expected + "4 menus would change, 28 up to date\n");
  EXPECT_EQ(changedNames(before, menus), "");

  // An error is status 1 too, and no default ZANTOR.CFG is written.
  fs::remove(dir / "ZANTOR.CFG");
  testing::ProgramResult noSettings = runProgram(dir.path(), "--check");
  EXPECT_EQ(noSettings.exitStatus, 1);
  EXPECT_FALSE(fs::exists(dir / "ZANTOR.CFG"));
  EXPECT_NE(noSettings.errors.find("Failed to open ZANTOR.CFG"), std::string::npos)
      << noSettings.errors;
  EXPECT_EQ(changedNames(before, menus), "");
}

}  // namespace
}  // namespace zantor
