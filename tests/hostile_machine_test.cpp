// Whole runs on a machine that works against them: folders that may not be read, FIFOs and
// devices in place of files, files left behind by a run that was killed. The folders are
// denied on a disk in memory (the tests run as root, who may read anything); the special
// files are real, and the runs that meet them are guarded by a timeout.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "driver/run.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/sha256.h"
#include "host/user_name.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "test_support/memory_disk.h"
#include "tools/bbs_builder/bbs_description.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;

bbs_builder::BbsDescription sampleBoard() {
  return bbs_builder::parseBbsDescription(readFile(sourceDir / "example/sample_bbs.txt"));
}

// The sample board in memory: ZANTOR.CFG in /work, the BBS in /work/sbbs, binary or .ini.
class MemoryBoard {
 public:
  explicit MemoryBoard(bool ini) {
    bbs_builder::BbsDescription bbs = sampleBoard();
    disk.addFile("/work/ZANTOR.CFG", readFile(sourceDir / "example/ZANTOR.CFG"));
    disk.addDirectory("/work/sbbs/text/menu");
    if (ini) {
      disk.addFile("/work/sbbs/ctrl/msgs.ini", bbs_builder::msgsIni(bbs));
      disk.addFile("/work/sbbs/ctrl/file.ini", bbs_builder::fileIni(bbs));
      disk.addFile("/work/sbbs/ctrl/xtrn.ini", bbs_builder::xtrnIni(bbs));
    } else {
      disk.addFile("/work/sbbs/ctrl/msgs.cnf", bbs_builder::msgsCnf(bbs));
      disk.addFile("/work/sbbs/ctrl/file.cnf", bbs_builder::fileCnf(bbs));
      disk.addFile("/work/sbbs/ctrl/xtrn.cnf", bbs_builder::xtrnCnf(bbs));
    }
    for (const bbs_builder::TextSection& section : bbs.textSections) {
      if (section.entries.empty()) continue;
      std::string code = section.code;
      for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      disk.addFile("/work/sbbs/data/text/" + code + (ini ? ".ini" : ".ixt"),
                   ini ? bbs_builder::textIndexIni(section) : bbs_builder::ixtFile(section));
    }
  }

  struct Result {
    int exitStatus;
    std::string console;
    std::string diagnostics;
  };

  Result run() {
    host::FileSystem files("/", "/work", disk);
    std::ostringstream console;
    std::ostringstream diagnostics;
    Host host{files, console};
    host.diagnostics = &diagnostics;
    int status = runZantor({}, host);
    return {status, console.str(), diagnostics.str()};
  }

  std::map<std::string, std::string> menus() const { return disk.files("/work/sbbs/text/menu"); }

  host::MemoryDisk disk;
};

// A folder or file that may not be read stops the run with the reason and the file; it never
// counts as missing. Every menu is then the old one or a complete new one.
TEST(UnreadableFolders, StopTheRunWithTheReason) {
  struct Case {
    const char* denied;
    bool ini;
    const char* named;  // in the message, with "Permission denied"
  };
  const Case cases[] = {
      {"/work/sbbs/data/text", false, "sbbs\\DATA\\TEXT\\"},
      {"/work/sbbs/data/text/info.ixt", false, "sbbs\\DATA\\TEXT\\INFO.IXT"},
      {"/work/sbbs/data/text", true, "sbbs\\DATA\\TEXT\\"},
      {"/work/sbbs/ctrl", false, "sbbs\\CTRL\\MSGS.CNF"},
      {"/work/sbbs/ctrl", true, "sbbs\\CTRL\\MSGS.CNF"},
      {"/work/sbbs/text/menu", false, "sbbs\\text\\menu\\"},
      {"/work", false, "ZANTOR.CFG"},
  };
  for (const Case& c : cases) {
    MemoryBoard board(c.ini);
    ASSERT_EQ(board.run().exitStatus, 0) << c.denied;
    const std::map<std::string, std::string> before = board.menus();
    board.disk.addFile("/work/sbbs/ctrl/unused", "");  // the tree changes, the menus need not
    board.disk.deny(c.denied);
    MemoryBoard::Result result = board.run();
    EXPECT_EQ(result.exitStatus, 1) << c.denied;
    const std::string said = result.console + result.diagnostics;
    EXPECT_NE(said.find(c.named), std::string::npos) << c.denied << ": " << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << c.denied << ": " << said;
    EXPECT_EQ(board.menus().size(), before.size()) << c.denied;
    for (const auto& [name, bytes] : board.menus()) {
      auto old = before.find(name);
      ASSERT_NE(old, before.end()) << name;
      EXPECT_TRUE(bytes == old->second || bytes.ends_with("\r\n")) << name;
    }
  }
}

// A working folder that takes no new file: the missing colour files cannot be created, which
// each warning says once, naming it; the menus take the default colours and the run goes on.
TEST(UnwritableFolders, AColourFileThatCannotBeCreatedIsAWarning) {
  MemoryBoard written(false);
  ASSERT_EQ(written.run().exitStatus, 0);
  MemoryBoard board(false);
  board.disk.denyWrites("/work");
  MemoryBoard::Result result = board.run();
  EXPECT_EQ(result.exitStatus, 0) << result.diagnostics;
  EXPECT_EQ(board.menus(), written.menus()) << "the default colours";
  std::string warnings;
  for (const char* stem : {"MSGGRP", "SUBLIST", "LIBLIST", "DIRLIST", "XTRNSECS", "XTRNLIST",
                           "TEXTSECS", "TEXTLIST"}) {
    warnings += "zantor: warning: " +
                fs::path("/work/" + std::string(stem) + ".CLR").make_preferred().string() +
                " could not be created (Permission denied): its menus take the default colours\n";
  }
  EXPECT_EQ(result.diagnostics, warnings);
}

// A menu folder that takes no new file stops the run, and the advice names the user who may
// not write there, not a setting to check.
TEST(UnwritableFolders, AMenuFolderThatTakesNoFileNamesTheUser) {
  MemoryBoard board(false);
  board.disk.denyWrites("/work/sbbs/text/menu");
  MemoryBoard::Result result = board.run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(
      result.diagnostics.find(": Permission denied\n\x1b[0;32mExiting...zantor runs as user " +
                              host::runningUserName() + ", who may not write this file"),
      std::string::npos)
      << result.diagnostics;
  EXPECT_EQ(result.diagnostics.find("line 2"), std::string::npos) << result.diagnostics;
  EXPECT_TRUE(board.menus().empty());
}

// Where no lock of the menu directory can be had, the run writes nothing and stops, saying why
// and what to do, rather than going on unlocked: here on a file system that locks no directory,
// so that the lock file is needed.
TEST(UnlockableFolders, StopTheRunWithTheReasonAndWhatToDo) {
  struct Case {
    const char* what;
    void (*prepare)(host::MemoryDisk& disk);
    std::string said;
  };
  const std::string user = host::runningUserName();
  const std::string menus = (fs::path("/work") / "sbbs" / "text" / "menu").string();
  const std::string lock = (fs::path(menus) / ".zantor.lock").string();
  const Case cases[] = {
      {"something else at the lock file's name",
       [](host::MemoryDisk& disk) { disk.addSpecial("/work/sbbs/text/menu/.zantor.lock"); },
       lock + ": Not a regular file\n\x1b[0;32mExiting...Remove it: zantor makes its lock file "
              "anew.\n"},
      {"a lock file of another user's that may not be opened",
       [](host::MemoryDisk& disk) {
         disk.addFile("/work/sbbs/text/menu/.zantor.lock", "");
         disk.deny("/work/sbbs/text/menu/.zantor.lock");
         disk.setUser(1000);
       },
       lock + ": Permission denied\n\x1b[0;32mExiting...It belongs to another user than " + user +
           ", whom zantor runs as"},
      {"a menu directory that takes no lock file",
       [](host::MemoryDisk& disk) { disk.denyWrites("/work/sbbs/text/menu"); },
       lock + ": Permission denied\n\x1b[0;32mExiting...zantor runs as user " + user +
           ", who may not open " + lock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBoard board(false);
    board.disk.lockDirectories(false);
    c.prepare(board.disk);
    MemoryBoard::Result result = board.run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(
        result.diagnostics.find("Cannot lock the menu directory " + menus + ": nothing written.\n"),
        std::string::npos)
        << result.diagnostics;
    EXPECT_EQ(result.diagnostics.find("left alone"), std::string::npos) << result.diagnostics;
    EXPECT_NE(result.diagnostics.find(c.said), std::string::npos)
        << result.diagnostics << "\nexpected: " << c.said;
    EXPECT_TRUE(board.menus().size() <= 1) << "menus written unlocked";
    EXPECT_FALSE(board.disk.files("/work").count("MSGGRP.CLR"));
  }
}

// An !include in a folder that may not be read stops the run; one whose folder does not exist
// is passed over, as before.
TEST(UnreadableFolders, AnIncludeThereStopsTheRun) {
  for (bool denied : {true, false}) {
    MemoryBoard board(true);
    const std::string msgs = board.disk.files("/work/sbbs/ctrl").at("msgs.ini");
    board.disk.addFile("/work/sbbs/ctrl/msgs.ini", "!include extra/more.ini\r\n" + msgs);
    if (denied) {
      board.disk.addFile("/work/sbbs/ctrl/extra/more.ini", "; nothing\r\n");
      board.disk.deny("/work/sbbs/ctrl/extra");
    }
    MemoryBoard::Result result = board.run();
    const std::string said = result.console + result.diagnostics;
    EXPECT_EQ(result.exitStatus, denied ? 1 : 0) << said;
    if (denied) {
      EXPECT_NE(said.find("sbbs\\CTRL\\extra/more.ini"), std::string::npos) << said;
      EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
    }
  }
}

// Whichever way the disk syncs, a run names only files whose bytes are synced, and syncs the
// directories it named them in before it ends: the menus, the colour files, the default
// settings.
TEST(DurableRuns, NameSyncedFilesAndSyncTheirDirectoriesBeforeTheEnd) {
  for (bool byDirectory : {false, true}) {
    MemoryBoard board(false);
    board.disk.syncWithDirectory(byDirectory);
    ASSERT_EQ(board.run().exitStatus, 0);
    // One menu replaced, under a temporary name that the move puts over it.
    board.disk.addFile("/work/sbbs/text/menu/GRPS.ASC", "an old menu in upper case\r\n");
    ASSERT_EQ(board.run().exitStatus, 0);
    board.disk.remove("/work/ZANTOR.CFG");
    EXPECT_EQ(board.run().exitStatus, 1);
    EXPECT_TRUE(board.disk.files("/work").count("ZANTOR.CFG"));
    EXPECT_TRUE(board.disk.namedBeforeSync().empty()) << board.disk.namedBeforeSync().front();
    EXPECT_TRUE(board.disk.directoriesNotSynced().empty())
        << *board.disk.directoriesNotSynced().begin();
    EXPECT_GT(byDirectory ? board.disk.syncCounts().writeBacks : board.disk.syncCounts().files, 0u);
  }
}

TEST(KilledRuns, TheirTemporaryFilesGoAndLookAlikesStay) {
  MemoryBoard board(false);
  for (const char* name : {".GRPS.ASC.zt1", ".SUBS2.RIP.zt15"}) {
    board.disk.addFile(std::string("/work/sbbs/text/menu/") + name, "partial");
  }
  for (const char* name : {"GRPS.ASC.zt1", ".GRPS.ASC.zt", ".NOTES.zt1x"}) {
    board.disk.addFile(std::string("/work/sbbs/text/menu/") + name, "kept");
  }
  board.disk.addFile("/work/.GRPS.ASC.zt1", "not in the menu directory: no menu goes there");
  ASSERT_EQ(board.run().exitStatus, 0);
  const std::map<std::string, std::string> menus = board.menus();
  EXPECT_FALSE(menus.count(".GRPS.ASC.zt1"));
  EXPECT_FALSE(menus.count(".SUBS2.RIP.zt15"));
  for (const char* name : {"GRPS.ASC.zt1", ".GRPS.ASC.zt", ".NOTES.zt1x"}) {
    EXPECT_TRUE(menus.count(name)) << name;
  }
  EXPECT_TRUE(menus.count("grps.asc") || menus.count("GRPS.ASC"));
}

#if !defined(_WIN32)

// A board large enough that a run takes a while: many groups with a few items each.
bbs_builder::BbsDescription largeBoard() {
  bbs_builder::BbsDescription bbs = sampleBoard();
  for (int g = 0; g < 400; ++g) {
    bbs.messages.groups.push_back("Group " + std::to_string(g));
    for (int i = 0; i < 3; ++i) {
      bbs.messages.items.push_back(
          {static_cast<std::int16_t>(bbs.messages.groups.size() - 1), "Sub " + std::to_string(i)});
    }
  }
  return bbs;
}

// Every file of the menu directory by name.
std::map<std::string, std::string> menuFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir / "sbbs/text/menu")) {
    files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

void prepareLargeRun(const fs::path& dir, std::string_view title) {
  bbs_builder::writeBbsTree(largeBoard(), dir / "sbbs");
  std::string config = readFile(sourceDir / "example/ZANTOR.CFG");
  for (std::size_t at; (at = config.find("The Lantern Room")) != std::string::npos;) {
    config.replace(at, 16, title);
  }
  // The group menus' titles too, so that each menu of one run differs from the other's.
  for (std::size_t at; (at = config.find("Sub-Boards of")) != std::string::npos;) {
    config.replace(at, 13, std::string(title) + " of");
  }
  writeFile(dir / "ZANTOR.CFG", config);
}

// Runs the binary in `dir` with `options` to its end: its exit status and how long it took,
// to spread kills over a run like it.
struct TimedRun {
  int exitStatus;
  std::chrono::microseconds took;
};
TimedRun runTimed(const fs::path& dir, const std::string& options = {}) {
  const auto start = std::chrono::steady_clock::now();
  const int status = testing::runProgram(dir, options).exitStatus;
  return {status, std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start)};
}

// Runs the binary in `dir` and kills it after `delay` microseconds (if it is still running).
void runAndKill(const fs::path& dir, useconds_t delay, const char* option = nullptr) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execl(ZANTOR_BINARY, ZANTOR_BINARY, option, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::usleep(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

// A run killed at any moment leaves every menu the old one or the complete new one; the next
// run removes what the killed ones left under temporary names.
TEST(KilledRuns, LeaveEveryMenuOldOrNewAndTheNextRunCleansUp) {
  TempDir reference;
  prepareLargeRun(reference.path(), "Second Run");
  ASSERT_EQ(testing::runProgram(reference.path()).exitStatus, 0);
  const std::map<std::string, std::string> renewed = menuFiles(reference.path());

  TempDir dir;
  prepareLargeRun(dir.path(), "First Run");
  // How long a run takes here, to spread the kills over one.
  const TimedRun first = runTimed(dir.path());
  ASSERT_EQ(first.exitStatus, 0);
  const auto took = first.took;
  const std::map<std::string, std::string> old = menuFiles(dir.path());
  ASSERT_EQ(old.size(), renewed.size());
  writeFile(dir / "ZANTOR.CFG", readFile(reference / "ZANTOR.CFG"));
  writeFile(dir / "sbbs/text/menu/.SUBS7.ASC.zt3", "as a killed run leaves it");

  for (int tenth = 0; tenth <= 10; ++tenth) {
    const auto delay = static_cast<useconds_t>(took.count() * tenth / 10);
    runAndKill(dir.path(), delay);
    for (const auto& [name, bytes] : menuFiles(dir.path())) {
      if (host::leftoverTarget(name).has_value()) continue;
      // The record and its journal hold what the killed runs wrote, the next run's to read.
      if (name == host::writtenRecordName) {
        EXPECT_TRUE(host::WrittenRecord::parse(bytes).has_value()) << "after " << delay << " us";
        continue;
      }
      if (name == host::writtenJournalName) continue;
      auto before = old.find(name);
      ASSERT_NE(before, old.end()) << name << " after " << delay << " us";
      EXPECT_TRUE(bytes == before->second || bytes == renewed.at(name))
          << name << " is neither old nor new after " << delay << " us";
    }
  }
  testing::ProgramResult last = testing::runProgram(dir.path());
  EXPECT_EQ(last.exitStatus, 0);
  EXPECT_EQ(menuFiles(dir.path()), renewed);
}

// Runs killed at moments spread over one, each between some menu's new name and the record's
// save at its end, leave every menu they renamed known as zantor's: a run on a board changed
// since replaces every menu, and leaves none as the sysop's.
TEST(KilledRuns, LeaveTheirMenusZantorsForARunOnAChangedBoard) {
  TempDir reference;
  prepareLargeRun(reference.path(), "Third Run");
  ASSERT_EQ(testing::runProgram(reference.path()).exitStatus, 0);
  const std::map<std::string, std::string> changedBoard = menuFiles(reference.path());

  TempDir dir;
  prepareLargeRun(dir.path(), "First Run");
  const TimedRun first = runTimed(dir.path());
  ASSERT_EQ(first.exitStatus, 0);
  const auto took = first.took;
  TempDir second;
  prepareLargeRun(second.path(), "Second Run");
  const std::string settings[] = {readFile(second / "ZANTOR.CFG"), readFile(dir / "ZANTOR.CFG")};
  // A run killed at a twelfth of the time a run takes: whether it left a menu renamed that the
  // record does not hold, with the settings it was killed with.
  auto killedAfterRenaming = [&](int twelfth) {
    const std::map<std::string, std::string> before = menuFiles(dir.path());
    runAndKill(dir.path(), static_cast<useconds_t>(took.count() * twelfth / 12));
    const std::map<std::string, std::string> now = menuFiles(dir.path());
    const auto record = host::WrittenRecord::parse(now.at(std::string(host::writtenRecordName)));
    bool unrecorded = false;
    for (const auto& [name, bytes] : now) {
      const host::WrittenEntry* entry = record ? record->find(name) : nullptr;
      unrecorded = unrecorded || (before.count(name) && before.at(name) != bytes && entry &&
                                  *entry != host::WrittenEntry{bytes.size(), host::sha256(bytes)});
    }
    return unrecorded;
  };
  writeFile(dir / "ZANTOR.CFG", settings[0]);
  for (int twelfth = 1; twelfth <= 12; ++twelfth) killedAfterRenaming(twelfth);
  // The last kill falls between a menu's new name and the record's save.
  bool leftUnrecorded = false;
  for (int round = 1; round <= 6 && !leftUnrecorded; ++round) {
    writeFile(dir / "ZANTOR.CFG", settings[round % 2]);
    // Up to twice the time, for a machine slower now than when it was timed.
    for (int twelfth = 23; twelfth >= 1 && !leftUnrecorded; --twelfth) {
      leftUnrecorded = killedAfterRenaming(twelfth);
    }
  }
  // Where no kill fell there (a machine too loaded to time), the run on the changed board
  // below still holds; the fault-injection test fails every step of a run in turn.
  if (!leftUnrecorded) std::cerr << "no kill fell between a new name and the record's save\n";

  writeFile(dir / "ZANTOR.CFG", readFile(reference / "ZANTOR.CFG"));
  testing::ProgramResult last = testing::runProgram(dir.path());
  EXPECT_EQ(last.exitStatus, 0);
  EXPECT_EQ(last.errors.find("not zantor's"), std::string::npos) << last.errors;
  EXPECT_EQ(last.console.find("left as yours"), std::string::npos) << last.console;
  EXPECT_EQ(menuFiles(dir.path()), changedBoard);
}

// A large menu drawn by hand, handed over with --replace-own by runs killed at moments spread
// over the copy: it is never lost, and a kept copy is always whole.
TEST(KilledRuns, NeverLeaveATruncatedKeptCopy) {
  TempDir dir;
  testing::writeBoardForRun(dir.path());
  const fs::path menus = dir / "sbbs/text/menu";
  fs::create_directories(menus);
  std::string drawn;
  drawn.reserve(100 << 20);
  for (int line = 0; drawn.size() < (100u << 20); ++line) {
    drawn += "\1h\1y" + std::to_string(line) + " of our own groups, drawn by hand\r\n";
  }
  auto keptCopies = [&] {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(menus)) {
      if (entry.path().filename().string().starts_with("grps.asc.orig")) {
        copies.push_back(entry.path());
      }
    }
    return copies;
  };
  writeFile(menus / "grps.asc", drawn);
  const TimedRun first = runTimed(dir.path(), "-q --replace-own");
  ASSERT_EQ(first.exitStatus, 0);
  const auto took = first.took;
  ASSERT_EQ(keptCopies().size(), 1u);
  for (int tenth = 1; tenth <= 10; ++tenth) {
    for (const fs::path& copy : keptCopies()) fs::remove(copy);
    writeFile(menus / "grps.asc", drawn);
    const auto delay = static_cast<useconds_t>(took.count() * tenth / 12);
    runAndKill(dir.path(), delay, "--replace-own");
    const std::string now = readFile(menus / "grps.asc");
    const std::vector<fs::path> copies = keptCopies();
    EXPECT_LE(copies.size(), 1u);
    for (const fs::path& copy : copies) {
      EXPECT_TRUE(fs::file_size(copy) == drawn.size() && readFile(copy) == drawn)
          << copy << " is not whole after " << delay << " us";
    }
    if (now != drawn) {
      EXPECT_TRUE(now.ends_with("Menu created by Zantor! 1.0  \r\n")) << delay << " us";
      EXPECT_EQ(copies.size(), 1u) << "the hand-made menu is lost after " << delay << " us";
    }
  }
  // What the killed runs left under temporary names goes with the next run.
  ASSERT_EQ(testing::runProgram(dir.path(), "-q --replace-own").exitStatus, 0);
  for (const auto& entry : fs::directory_iterator(menus)) {
    EXPECT_FALSE(host::leftoverTarget(entry.path().filename().string()).has_value())
        << entry.path();
  }
}

// The real binary on the sample board, with one file replaced by a FIFO or by /dev/zero. The
// run must stop at once with an error naming the file; `timeout` ends a run that hangs.
TEST(SpecialFiles, AreRefusedWithoutWaiting) {
  struct Case {
    const char* file;  // relative to the working directory
    const char* named;
    bool ini = false;
    bool reason = true;  // "Failed to open <file> file." has none
  };
  const Case cases[] = {
      {"ZANTOR.CFG", "ZANTOR.CFG"},
      {"sbbs/ctrl/msgs.cnf", "Failed to open sbbs\\CTRL\\MSGS.CNF file.", false, false},
      {"sbbs/ctrl/msgs.ini", "sbbs\\CTRL\\MSGS.INI", true},
      {"sbbs/ctrl/more.ini", "sbbs\\CTRL\\more.ini", true},
      {"MSGGRP.CLR", "MSGGRP.CLR"},
      {"sbbs/data/text/info.ixt", "sbbs\\DATA\\TEXT\\INFO.IXT"},
      {"MSGGRP.ASC", "MSGGRP.ASC"},
  };
  for (const Case& c : cases) {
    for (bool fifo : {true, false}) {
      TempDir dir;
      bbs_builder::BbsDescription bbs = sampleBoard();
      if (c.ini) {
        bbs_builder::writeBbsIniTree(bbs, dir / "sbbs");
        writeFile(dir / "sbbs/ctrl/msgs.ini",
                  "!include more.ini\r\n" + readFile(dir / "sbbs/ctrl/msgs.ini"));
      } else {
        bbs_builder::writeBbsTree(bbs, dir / "sbbs");
      }
      fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
      writeFile(dir / "MSGGRP.ASC", "a head\r\n");
      const fs::path special = dir / c.file;
      fs::remove(special);
      if (fifo) {
        ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0) << c.file;
      } else {
        fs::create_symlink("/dev/zero", special);
      }
      const std::string command = "cd \"" + dir.path().string() + "\" && timeout 20 \"" +
                                  ZANTOR_BINARY + "\" >out.txt 2>&1";
      int status = testing::runCommand(command);
      const std::string out = readFile(dir / "out.txt");
      EXPECT_EQ(status, 1) << c.file << (fifo ? " (FIFO)" : " (/dev/zero)") << ": " << out;
      EXPECT_NE(out.find(c.named), std::string::npos) << c.file << ": " << out;
      if (c.reason) {
        EXPECT_NE(out.find("Not a regular file"), std::string::npos) << c.file << ": " << out;
      }
    }
  }
}

// A symbolic link where a menu goes is never followed: not to a FIFO, which would stop the run,
// nor to a file elsewhere, which keeps its bytes, owner and mode. The new menu replaces the link
// with a new file's mode, and one warning names the link and where it pointed.
TEST(SpecialFiles, LinksInPlaceOfMenusAreReplacedNotFollowed) {
  TempDir dir;
  bbs_builder::writeBbsTree(sampleBoard(), dir / "sbbs");
  fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
  const fs::path menus = dir / "sbbs/text/menu";
  fs::create_directories(menus);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  writeFile(dir / "victim", "the sysop's own file\r\n");
  ::chmod((dir / "victim").c_str(), 0600);
  ASSERT_EQ(::chown((dir / "victim").c_str(), 1234, 1234), 0);
  fs::create_symlink(dir / "fifo", menus / "grps.asc");
  fs::create_symlink(dir / "victim", menus / "subs1.asc");
  const std::string command = "cd \"" + dir.path().string() + "\" && timeout 20 \"" +
                              ZANTOR_BINARY + "\" >out.txt 2>err.txt";
  EXPECT_EQ(testing::runCommand(command), 0) << readFile(dir / "err.txt");
  const std::string errors = readFile(dir / "err.txt");
  for (const char* menu : {"grps.asc", "subs1.asc"}) {
    SCOPED_TRACE(menu);
    EXPECT_FALSE(fs::is_symlink(menus / menu));
    EXPECT_TRUE(readFile(menus / menu).ends_with("Menu created by Zantor! 1.0  \r\n"));
    struct stat made, fresh;
    ASSERT_EQ(::stat((menus / menu).c_str(), &made), 0);
    ASSERT_EQ(::stat((menus / "subs2.asc").c_str(), &fresh), 0);
    EXPECT_EQ(made.st_mode, fresh.st_mode);
    EXPECT_EQ(made.st_uid, fresh.st_uid);
  }
  EXPECT_NE(errors.find("zantor: warning: " + (menus / "grps.asc").string() +
                        " was a symbolic link to " + (dir / "fifo").string() + ";"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find((menus / "subs1.asc").string() + " was a symbolic link to " +
                        (dir / "victim").string()),
            std::string::npos)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_EQ(readFile(dir / "victim"), "the sysop's own file\r\n");
  struct stat victim;
  ASSERT_EQ(::stat((dir / "victim").c_str(), &victim), 0);
  EXPECT_EQ(victim.st_mode & 0777, 0600u);
  EXPECT_EQ(victim.st_uid, 1234u);
}

// A FIFO where a menu goes is not waited on to compare it with the new menu: a run stops there,
// as at a directory in the way, saying so, and leaves it (whoever made it may be waiting on
// it); a check reports it as a menu that would change. Once it is gone the menu is written.
TEST(SpecialFiles, InPlaceOfAMenuStopARunWithoutWaiting) {
  TempDir dir;
  bbs_builder::writeBbsTree(sampleBoard(), dir / "sbbs");
  fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
  const fs::path menu = dir / "sbbs/text/menu/grps.asc";
  fs::create_directories(menu.parent_path());
  ASSERT_EQ(::mkfifo(menu.c_str(), 0600), 0);
  for (const char* options : {"--check", ""}) {
    const std::string command = "cd \"" + dir.path().string() + "\" && timeout 20 \"" +
                                ZANTOR_BINARY + "\" " + options + " >out.txt 2>&1";
    const int status = testing::runCommand(command);
    const std::string out = readFile(dir / "out.txt");
    EXPECT_EQ(status, 1) << options << ": " << out;
    EXPECT_TRUE(fs::is_fifo(menu)) << options;
    EXPECT_EQ(out.find("A FIFO or a device stands at this file's name") != std::string::npos,
              *options == '\0')
        << options << ": " << out;
  }
  fs::remove(menu);
  EXPECT_EQ(testing::runCommand("cd \"" + dir.path().string() + "\" && \"" + ZANTOR_BINARY +
                                "\" -q >out.txt 2>&1"),
            0);
  EXPECT_TRUE(readFile(menu).ends_with("Menu created by Zantor! 1.0  \r\n"));
}

#endif

}  // namespace
}  // namespace zantor
