#include "host/directory_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "host/file_system.h"
#include "support/temp_dir.h"
#include "test_support/memory_disk.h"

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A run and a check on a disk in memory, by the directory's own lock and, where the file
// system locks no directory, by the lock file: which may hold the lock beside which.
TEST(DirectoryLock, OneRunAtATimeAndChecksBesideEachOther) {
  struct Case {
    bool firstExclusive;
    bool secondExclusive;
    bool secondTakes;
  };
  const Case cases[] = {
      {true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
  for (bool directoryLocks : {true, false}) {
    for (const Case& c : cases) {
      MemoryDisk disk;
      disk.lockDirectories(directoryLocks);
      disk.addFile("/bbs/menu/.zantor.lock", "");  // as an earlier run left it
      FileSystem first("/", "/bbs", disk);
      FileSystem second("/", "/bbs", disk);
      disk.setProcessId(4242);
      LockOutcome held = lockDirectory(first, "menu\\", c.firstExclusive, milliseconds(0), {});
      ASSERT_EQ(held.state, LockOutcome::State::taken) << held.problem;
      disk.setProcessId(7);
      std::vector<std::optional<long>> told;
      LockOutcome outcome =
          lockDirectory(second, "menu\\", c.secondExclusive, milliseconds(120),
                        [&](const LockOutcome& waiting) { told.push_back(waiting.holder); });
      SCOPED_TRACE(::testing::Message() << directoryLocks << c.firstExclusive << c.secondExclusive);
      EXPECT_EQ(outcome.state,
                c.secondTakes ? LockOutcome::State::taken : LockOutcome::State::timedOut);
      EXPECT_EQ(outcome.lock.held(), c.secondTakes);
      // Told once, however often it tried, with the holder and the directory.
      EXPECT_EQ(told, c.secondTakes ? std::vector<std::optional<long>>{}
                                    : std::vector<std::optional<long>>{4242});
      EXPECT_EQ(outcome.directory, (fs::path("/") / "bbs" / "menu").string());
      // Released, it is free.
      held.lock = DirectoryLock();
      if (!c.secondTakes) {
        EXPECT_TRUE(lockDirectory(second, "menu\\", true, milliseconds(0), {}).lock.held());
      }
    }
  }
}

// The directory's own lock needs no file, and what stands at the lock file's name does not
// turn it off: it is told and left alone. Where the file system locks no directory, the lock
// file is made by a run (never by a check), and where it cannot be had the reason is given.
TEST(DirectoryLock, NothingPlantedTurnsTheLockOff) {
  MemoryDisk disk;
  disk.addDirectory("/bbs/menu");
  FileSystem files("/", "/bbs", disk);
  EXPECT_EQ(lockDirectory(files, "nowhere\\", true, milliseconds(0), {}).state,
            LockOutcome::State::noDirectory);
  LockOutcome run = lockDirectory(files, "menu\\", true, milliseconds(0), {});
  EXPECT_EQ(run.state, LockOutcome::State::taken);
  EXPECT_EQ(run.planted, PlantedLockFile::none);
  EXPECT_TRUE(disk.files("/bbs/menu").empty());
  run.lock = DirectoryLock();
  for (bool asDirectory : {false, true}) {
    MemoryDisk planted;
    if (asDirectory) {
      planted.addDirectory("/bbs/menu/.zantor.lock");
    } else {
      planted.addSpecial("/bbs/menu/.zantor.lock");
    }
    FileSystem first("/", "/bbs", planted);
    FileSystem second("/", "/bbs", planted);
    LockOutcome held = lockDirectory(first, "menu\\", true, milliseconds(0), {});
    EXPECT_EQ(held.state, LockOutcome::State::taken) << held.problem;
    EXPECT_EQ(held.planted, asDirectory ? PlantedLockFile::directory : PlantedLockFile::other);
    EXPECT_EQ(held.lockFile, (fs::path("/") / "bbs" / "menu" / ".zantor.lock").string());
    EXPECT_EQ(lockDirectory(second, "menu\\", true, milliseconds(0), {}).state,
              LockOutcome::State::timedOut);
  }

  disk.lockDirectories(false);
  LockOutcome check = lockDirectory(files, "menu\\", false, milliseconds(0), {});
  EXPECT_EQ(check.state, LockOutcome::State::noDirectory);
  EXPECT_TRUE(disk.files("/bbs/menu").empty());
  run = lockDirectory(files, "menu\\", true, milliseconds(0), {});
  EXPECT_EQ(run.state, LockOutcome::State::taken);
  EXPECT_EQ(disk.files("/bbs/menu"), (std::map<std::string, std::string>{{".zantor.lock", ""}}));
  run.lock = DirectoryLock();
  EXPECT_EQ(lockDirectory(files, "menu\\", false, milliseconds(0), {}).state,
            LockOutcome::State::taken);
  // A directory this user may not write in: no lock, and that is why.
  MemoryDisk readOnly;
  readOnly.lockDirectories(false);
  readOnly.addDirectory("/bbs/menu");
  readOnly.denyWrites("/bbs/menu");
  FileSystem readOnlyFiles("/", "/bbs", readOnly);
  LockOutcome denied = lockDirectory(readOnlyFiles, "menu\\", true, milliseconds(0), {});
  EXPECT_EQ(denied.state, LockOutcome::State::notLockable);
  EXPECT_TRUE(denied.denied);
  EXPECT_TRUE(denied.onLockFile);
  // Something else in its place: no lock, and why.
  disk.remove("/bbs/menu/.zantor.lock");
  disk.addSpecial("/bbs/menu/.zantor.lock");
  LockOutcome special = lockDirectory(files, "menu\\", true, milliseconds(0), {});
  EXPECT_EQ(special.state, LockOutcome::State::notLockable);
  EXPECT_EQ(special.problem, notARegularFile);
  EXPECT_FALSE(special.denied);
}

// On the machine's disk: two holders in one process exclude each other as two processes do,
// with a dangling link or a FIFO at the lock file's name too; the lock is released when
// dropped, and a waiter then takes it.
TEST(DirectoryLock, OnTheMachinesDiskAWaiterTakesItOnceReleased) {
  testing::TempDir dir;
  fs::create_directories(dir / "menu");
  std::vector<PlantedLockFile> plants = {PlantedLockFile::none};
#if !defined(_WIN32)
  plants.push_back(PlantedLockFile::symbolicLink);
  plants.push_back(PlantedLockFile::other);
#endif
  for (PlantedLockFile plant : plants) {
    SCOPED_TRACE(static_cast<int>(plant));
    const fs::path lockPath = dir / "menu" / ".zantor.lock";
    std::error_code ignored;
    fs::remove(lockPath, ignored);
#if !defined(_WIN32)
    if (plant == PlantedLockFile::symbolicLink) fs::create_symlink(dir / "nowhere", lockPath);
    if (plant == PlantedLockFile::other) {
      ASSERT_EQ(::mkfifo(lockPath.c_str(), 0644), 0);
    }
#endif
    FileSystem first(dir.path(), dir.path());
    FileSystem second(dir.path(), dir.path());
    LockOutcome held = lockDirectory(first, "menu\\", true, milliseconds(0), {});
    ASSERT_EQ(held.state, LockOutcome::State::taken) << held.problem;
    EXPECT_EQ(held.planted, plant);
    EXPECT_EQ(lockDirectory(second, "menu\\", false, milliseconds(60), {}).state,
              LockOutcome::State::timedOut);
    held.lock = DirectoryLock();
    EXPECT_EQ(lockDirectory(second, "menu\\", false, milliseconds(0), {}).state,
              LockOutcome::State::taken);
    // Left as it was; Windows locks a file of its own.
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(lockPath)), plant == PlantedLockFile::symbolicLink);
#if defined(_WIN32)
    EXPECT_TRUE(fs::is_regular_file(lockPath));
#else
    EXPECT_EQ(fs::exists(fs::symlink_status(lockPath)), plant != PlantedLockFile::none);
#endif
  }
}

}  // namespace
}  // namespace zantor::host
