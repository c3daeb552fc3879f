// One run at a time per menu directory, as whole runs see it: a run that finds another holding
// the directory's lock says so once and waits; it proceeds once the other is done, or stops
// with exit status 1 after its wait, having written nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"
#include "host/directory_lock.h"
#include "host/file_system.h"
#include "host/host.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// The lock held (by a holder in this process, which the system treats as another), a run, a
// check and a preview all give up after their wait: one message while waiting, one at the end,
// no file.
TEST(RunLock, ARunThatCannotGetTheLockInTimeWritesNothing) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = dir / "sbbs/text/menu";
  fs::create_directories(menus);
  host::FileSystem holderFiles(dir.path(), dir.path());
  host::LockOutcome held =
      host::lockDirectory(holderFiles, "sbbs\\text\\menu\\", true, std::chrono::seconds(0), {});
  ASSERT_TRUE(held.lock.held()) << held.problem;
  enum class Kind { run, check, preview };
  for (Kind kind : {Kind::run, Kind::check, Kind::preview}) {
    host::FileSystem files(dir.path(), dir.path());
    std::ostringstream console;
    std::ostringstream diagnostics;
    Host host{files, console};
    host.diagnostics = &diagnostics;
    host.lockWait = std::chrono::milliseconds(300);
    RunOptions options;
    options.check = kind == Kind::check;
    if (kind == Kind::preview) options.previewDirectory = (dir / "preview").string();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runZantor(options, host), 1) << diagnostics.str();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    const std::string said = diagnostics.str();
    EXPECT_EQ(count(said, "zantor: waiting for another zantor run"), 1u) << said;
    EXPECT_EQ(count(said, "writing " + held.directory), 2u) << said;
    EXPECT_NE(said.find("after 0 seconds: nothing written"), std::string::npos) << said;
    // Nothing in the menu directory (Windows locks a file of its own there), not even a colour
    // file.
    std::string left = testing::listDirectory(menus);
    EXPECT_TRUE(left.empty() || left == ".zantor.lock\n") << left;
    EXPECT_FALSE(fs::exists(dir / "MSGGRP.CLR"));
    EXPECT_FALSE(fs::exists(dir / "preview"));
  }
}

#if !defined(_WIN32)

// The menus by name, the lock file left out.
std::map<std::string, std::string> menuFiles(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().filename() == host::lockFileName) continue;
    files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

// Another process holds the lock for a moment: the real binary says once that it waits, with
// the holder's number and the directory, then writes every menu.
TEST(RunLock, ASecondRunWaitsForTheFirstAndThenProceeds) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = dir / "sbbs/text/menu";
  fs::create_directories(menus);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    host::FileSystem files(dir.path(), dir.path());
    host::LockOutcome held =
        host::lockDirectory(files, "sbbs\\text\\menu\\", true, std::chrono::seconds(0), {});
    char byte = held.lock.held() ? 'y' : 'n';
    [[maybe_unused]] ssize_t sent = ::write(ready[1], &byte, 1);
    ::usleep(800 * 1000);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const auto start = std::chrono::steady_clock::now();
  testing::ProgramResult result = testing::runProgram(dir.path());
  const auto took = std::chrono::steady_clock::now() - start;
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(result.exitStatus, 0) << result.errors;
  const std::string waiting = "zantor: waiting for another zantor run (pid " +
                              std::to_string(holder) + ") writing " + menus.string() + "\n";
  EXPECT_EQ(count(result.errors, waiting), 1u) << result.errors;
  EXPECT_EQ(count(result.errors, "waiting"), 1u) << result.errors;
  EXPECT_GE(took, std::chrono::milliseconds(500));
  EXPECT_TRUE(readFile(menus / "grps.asc").ends_with("1.0  \r\n"));
}

// Runs with different settings started at once, over one menu directory, a few rounds: each
// ends with status 0, and the menus are those of one of them, never a mix; so too with a
// dangling link or a FIFO put at the lock file's name, which each run tells of once.
TEST(RunLock, RunsStartedAtOnceLeaveTheMenusOfOne) {
  TempDir dir;
  bbs_builder::BbsDescription bbs = testing::sampleBbs();
  for (int g = 0; g < 200; ++g) {
    bbs.messages.groups.push_back("Group " + std::to_string(g));
    bbs.messages.items.push_back(
        {static_cast<std::int16_t>(bbs.messages.groups.size() - 1), "Sub " + std::to_string(g)});
  }
  bbs_builder::writeBbsTree(bbs, dir / "sbbs");
  const fs::path menus = dir / "sbbs/text/menu";
  const std::string settings = readFile(sourceDir / "example/ZANTOR.CFG");
  std::vector<fs::path> places;
  std::vector<std::map<std::string, std::string>> references;
  for (const char* title : {"First", "Second", "Third"}) {
    // Each run in a directory of its own, with its own titles, over the one menu directory.
    const fs::path place = dir / title;
    fs::create_directories(place);
    std::string own = settings;
    own.replace(0, own.find("\r\n1\r\n"), "../sbbs\\\r\n../sbbs\\text\\menu\\");
    for (std::size_t at; (at = own.find("Sub-Boards of")) != std::string::npos;) {
      own.replace(at, 13, std::string(title) + " of");
    }
    testing::writeFile(place / "ZANTOR.CFG", own);
    EXPECT_EQ(testing::runProgram(place, "-q").exitStatus, 0);
    references.push_back(menuFiles(menus));
    places.push_back(place);
  }
  ASSERT_NE(references[0], references[1]);
  const fs::path lockPath = menus / host::lockFileName;
  for (std::size_t round = 0; round < 6; ++round) {
    std::error_code ignored;
    fs::remove(lockPath, ignored);
    if (round / 2 == 1) fs::create_symlink(dir / "nowhere", lockPath);
    if (round / 2 == 2) {
      ASSERT_EQ(::mkfifo(lockPath.c_str(), 0644), 0);
    }
    std::vector<pid_t> runs;
    for (std::size_t k = 0; k < 2 + round % 2; ++k) {
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::_exit(testing::runProgram(places[k], "-q").exitStatus);
      }
      runs.push_back(child);
    }
    for (pid_t child : runs) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const std::map<std::string, std::string> now = menuFiles(menus);
    EXPECT_TRUE(now == references[0] || now == references[1] || now == references[2])
        << "round " << round << ": the menus of no single run";
  }
  // The FIFO is still there, left alone.
  EXPECT_EQ(fs::symlink_status(lockPath).type(), fs::file_type::fifo);
  const testing::ProgramResult told = testing::runProgram(places[0], "-q");
  EXPECT_EQ(told.exitStatus, 0);
  EXPECT_EQ(count(told.errors, "not zantor's lock file"), 1u) << told.errors;
}

#endif

}  // namespace
}  // namespace zantor
