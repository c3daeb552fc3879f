// Replacement files over a file that is already there: left alone when the bytes are the
// same, replaced whole (with the old file's owner and mode) when they differ.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/directory_lock.h"
#include "host/file_system.h"
#include "support/temp_dir.h"
#include "test_support/memory_disk.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Bytes that differ from block to block, `size` of them.
std::string pattern(std::size_t size, char salt = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 977 + salt);
  return bytes;
}

std::string withByteChanged(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}

constexpr std::size_t large = 200000;  // three write blocks and some

struct Case {
  const char* name;
  std::string old;  // what the file holds before
  std::string now;  // what is written
};

const Case cases[] = {
    {"same", "old menu\r\n", "old menu\r\n"},
    {"both empty", "", ""},
    {"same length, other bytes", "old menu\r\n", "new menu\r\n"},
    {"longer", "old menu\r\n", "old menu\r\nand more\r\n"},
    {"a prefix of the old", "old menu\r\nand more\r\n", "old menu\r\n"},
    {"empty now", "old menu\r\n", ""},
    {"large, same", pattern(large), pattern(large)},
    {"large, last byte differs", pattern(large), withByteChanged(pattern(large), large - 1)},
    {"large, first byte differs", pattern(large), withByteChanged(pattern(large), 0)},
    {"large, a block and a bit of the old", pattern(large), pattern(70000)},
    {"large, the old and a byte", pattern(large), pattern(large) + "x"},
};

class ReplacementOverOldFile : public ::testing::Test {
 protected:
  ReplacementOverOldFile() : files_(root_.path(), root_ / "work") {
    fs::create_directories(root_ / "work");
  }

  fs::path menu() const { return root_ / "work/GRPS.ASC"; }

  // Writes `now` in pieces that cross the blocks, and commits it.
  ReplacementFile write(const std::string& now, bool expectCommitted = true) {
    ReplacementFile file = files_.createReplacing("GRPS.ASC");
    EXPECT_TRUE(file.isOpen()) << file.error();
    for (std::size_t at = 0; at < now.size(); at += 1000) file.write(now.substr(at, 1000));
    EXPECT_EQ(file.commit(), expectCommitted) << file.error();
    return file;
  }

  // The old file, with a time stamp an hour back so that a new one shows.
  void writeOld(const std::string& bytes) {
    writeFile(menu(), bytes);
    fs::last_write_time(menu(), fs::last_write_time(menu()) - std::chrono::hours(1));
  }

  TempDir root_;
  FileSystem files_;
};

#if !defined(_WIN32)
struct stat statOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}
#endif

TEST_F(ReplacementOverOldFile, SameBytesLeaveTheFileOtherwiseItIsReplacedWhole) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOld(c.old);
    const fs::file_time_type oldTime = fs::last_write_time(menu());
#if !defined(_WIN32)
    const ino_t oldInode = statOf(menu()).st_ino;
#endif
    const bool same = c.old == c.now;
    ReplacementFile file = write(c.now);
    EXPECT_EQ(file.upToDate(), same);
    EXPECT_TRUE(readFile(menu()) == c.now);
    EXPECT_EQ(fs::last_write_time(menu()) == oldTime, same);
#if !defined(_WIN32)
    EXPECT_EQ(statOf(menu()).st_ino == oldInode, same);
#endif
    EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
  }
}

TEST_F(ReplacementOverOldFile, OnlyCheckingMakesNothing) {
  files_.setCheckOnly(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOld(c.old);
    const fs::file_time_type oldTime = fs::last_write_time(menu());
    ReplacementFile file = write(c.now);
    EXPECT_EQ(file.upToDate(), c.old == c.now);
    EXPECT_TRUE(readFile(menu()) == c.old);
    EXPECT_EQ(fs::last_write_time(menu()), oldTime);
    EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
  }
  fs::remove(menu());
  ReplacementFile file = write("a new menu");
  EXPECT_FALSE(file.upToDate());
  EXPECT_EQ(listDirectory(root_ / "work"), "");
}

// Every read of the old file fails in turn, as the compare or the copy of the bytes that
// matched meets it: each time the commit fails as a read, and the old file stays.
TEST_F(ReplacementOverOldFile, ReadFaultWhileComparingKeepsTheOldFile) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool committed = false;
    for (int failing = 1; !committed; ++failing) {
      SCOPED_TRACE(failing);
      writeOld(c.old);
      int reads = 0;
      files_.setFaultHook([&](IoOp op) { return op == IoOp::read && ++reads == failing; });
      ReplacementFile file = files_.createReplacing("GRPS.ASC");
      for (std::size_t at = 0; at < c.now.size(); at += 1000) file.write(c.now.substr(at, 1000));
      committed = file.commit();
      if (!committed) {
        EXPECT_TRUE(file.readFailed()) << file.error();
        EXPECT_TRUE(readFile(menu()) == c.old);
      } else {
        EXPECT_TRUE(readFile(menu()) == c.now);
      }
      EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
      ASSERT_LT(failing, 10);
    }
  }
  files_.setFaultHook({});
}

// The same on a disk in memory, with unnamed files and without: the bytes compared, the old
// file's mode, owner and group taken by its replacement, nothing made when only checking, and
// a read fault while comparing leaving the old file.
TEST(ReplacementOnMemoryDisk, ComparesKeepsOwnerAndModeAndChecks) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed files" : "named temporary files");
    MemoryDisk disk;
    disk.makeUnnamedFiles(unnamed);
    disk.addDirectory("/work");
    const fs::path menu = "/work/GRPS.ASC";
    auto write = [&](FileSystem& files, const std::string& now) {
      ReplacementFile file = files.createReplacing("GRPS.ASC");
      for (std::size_t at = 0; at < now.size(); at += 1000) file.write(now.substr(at, 1000));
      bool committed = file.commit();
      return std::make_pair(committed, file.upToDate());
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const bool same = c.old == c.now;
      for (bool checkOnly : {false, true}) {
        disk.addFile(menu, c.old);
        disk.setOwnerAndMode(menu, 0640, 1234, 5678);
        FileSystem files("/", "/work", disk);
        files.setCheckOnly(checkOnly);
        EXPECT_EQ(write(files, c.now), std::make_pair(true, same));
        EXPECT_EQ(disk.files("/work"),
                  (std::map<std::string, std::string>{{"GRPS.ASC", checkOnly ? c.old : c.now}}));
        const FileFacts facts = disk.factsOf(menu).value_or(FileFacts{});
        EXPECT_EQ(facts.mode, 0640u);
        EXPECT_EQ(facts.owner, 1234);
        EXPECT_EQ(facts.group, 5678);
      }
      for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_LT(failing, 10);
        disk.addFile(menu, c.old);
        FileSystem files("/", "/work", disk);
        int reads = 0;
        files.setFaultHook([&](IoOp op) { return op == IoOp::read && ++reads == failing; });
        const bool committed = write(files, c.now).first;
        EXPECT_EQ(disk.files("/work"),
                  (std::map<std::string, std::string>{{"GRPS.ASC", committed ? c.now : c.old}}));
        if (committed) break;
      }
    }
    // A new menu has the mode of any new file; a check leaves no file and no leftover gone.
    disk.remove(menu);
    disk.addFile("/work/.GRPS.ASC.zt7", "left over");
    FileSystem checking("/", "/work", disk);
    checking.setCheckOnly(true);
    EXPECT_EQ(write(checking, "a new menu"), std::make_pair(true, false));
    EXPECT_EQ(disk.files("/work"),
              (std::map<std::string, std::string>{{".GRPS.ASC.zt7", "left over"}}));
    FileSystem files("/", "/work", disk);
    LockOutcome lock = lockDirectory(files, "", true, std::chrono::milliseconds(0), {});
    ASSERT_TRUE(lock.lock.held());
    EXPECT_EQ(write(files, "a new menu"), std::make_pair(true, false));
    files.removeLeftovers();
    EXPECT_EQ(disk.files("/work"),
              (std::map<std::string, std::string>{{"GRPS.ASC", "a new menu"}}));
    EXPECT_EQ(disk.factsOf(menu).value_or(FileFacts{}).mode, 0644u);
  }
}

#if !defined(_WIN32)

// A menu replaced keeps the permission bits of the old one; a new menu has those of any new
// file (0666 without the bits of the umask).
TEST_F(ReplacementOverOldFile, ReplacedFileKeepsItsModeNewFileTakesTheUmask) {
  const mode_t oldMask = ::umask(027);
  for (mode_t mode : {0600, 0640, 0664, 0444}) {
    SCOPED_TRACE(mode);
    writeOld("old menu");
    ASSERT_EQ(::chmod(menu().c_str(), mode), 0);
    write("new menu, other length");
    EXPECT_EQ(statOf(menu()).st_mode & 07777, mode);
  }
  fs::remove(menu());
  write("a new menu");
  EXPECT_EQ(statOf(menu()).st_mode & 07777, 0640u);
  ::umask(oldMask);
}

TEST_F(ReplacementOverOldFile, ReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
  writeOld("old menu");
  ASSERT_EQ(::chown(menu().c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(menu().c_str(), 0664), 0);
  write("new menu, other length");
  const struct stat info = statOf(menu());
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
}

#endif

}  // namespace
}  // namespace zantor::host

namespace zantor::host {
namespace {

// A run that only checks hands each file's bytes on, all of them, whichever way they were
// written and whether or not the file there held them already; a run that writes too.
TEST(FinishedFileSink, TakesEveryByteOfEachCommittedFile) {
  MemoryDisk disk;
  disk.addDirectory("/work");
  const std::string longText(200000, 'x');
  disk.addFile("/work/same.asc", "A\r\nB");
  for (bool checkOnly : {true, false}) {
    SCOPED_TRACE(checkOnly ? "check only" : "writing");
    FileSystem files("/", "/work", disk);
    files.setCheckOnly(checkOnly);
    std::vector<FinishedFile> finished;
    files.setFinishedFileSink([&](FinishedFile& file) { finished.push_back(std::move(file)); });
    ReplacementFile same = files.createReplacing("SAME.ASC");
    same.writeText("A\nB");
    ASSERT_TRUE(same.commit());
    ReplacementFile fresh = files.createReplacing("NEW.RIP");
    fresh.write("!|");
    fresh.writeText(longText);
    fresh.write("\r\n");
    ASSERT_TRUE(fresh.commit());
    ReplacementFile dropped = files.createReplacing("GONE.ASC");
    dropped.write("never committed");
    ASSERT_EQ(finished.size(), 2U);
    EXPECT_EQ(finished[0].name, "same.asc");
    EXPECT_EQ(finished[0].bytes, "A\r\nB");
    EXPECT_TRUE(finished[0].upToDate);
    EXPECT_EQ(finished[1].name, "NEW.RIP");
    EXPECT_EQ(finished[1].bytes, "!|" + longText + "\r\n");
    EXPECT_FALSE(finished[1].upToDate);
    EXPECT_EQ(disk.files("/work").count("NEW.RIP"), checkOnly ? 0U : 1U);
  }
}

TEST(MadeDirectories, MissingOnesOnTheWayAreMadeNoneWhenOnlyChecking) {
  MemoryDisk disk;
  disk.addDirectory("/work");
  disk.addFile("/work/file", "x");
  FileSystem checking("/", "/work", disk);
  checking.setCheckOnly(true);
  EXPECT_FALSE(checking.makeDirectory("a\\b\\"));
  EXPECT_EQ(disk.kindOf("/work/a"), EntryKind::none);
  FileSystem files("/", "/work", disk);
  EXPECT_FALSE(files.makeDirectory("a\\b\\"));
  EXPECT_EQ(disk.kindOf("/work/a/b"), EntryKind::directory);
  EXPECT_FALSE(files.makeDirectory("A/B"));  // found without regard to case
  ReplacementFile page = files.createReplacing("a\\b\\index.html");
  page.write("<p>");
  ASSERT_TRUE(page.commit());
  EXPECT_EQ(disk.files("/work/a/b"), (std::map<std::string, std::string>{{"index.html", "<p>"}}));
  EXPECT_TRUE(files.makeDirectory("file\\sub"));
  EXPECT_TRUE(files.makeDirectory("file"));
  files.removeFile("a/b/INDEX.HTML");
  EXPECT_EQ(disk.kindOf("/work/a/b/index.html"), EntryKind::none);
}

}  // namespace
}  // namespace zantor::host
