// Files committed are on the disk before their names: each file's write-back started when it is
// finished, its bytes synced (or, where the directory's sync makes them durable, written back)
// before the name points to them, and the directories synced once the names are given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/file_system.h"
#include "test_support/memory_disk.h"

namespace zantor::host {
namespace {

namespace fs = std::filesystem;

class FileSync : public ::testing::TestWithParam<bool> {
 protected:
  FileSync() : files_("/", "/work", disk_) {
    disk_.addDirectory("/work/menu");
    disk_.addFile("/work/menu/OLD.ASC", "the old menu\r\n");
    disk_.addFile("/work/menu/SAME.ASC", "the same\r\n");
    disk_.syncWithDirectory(GetParam());
  }

  ReplacementFile written(const std::string& name, const std::string& bytes) {
    ReplacementFile file = files_.createReplacing("menu/" + name);
    EXPECT_TRUE(file.isOpen()) << file.error();
    file.write(bytes);
    return file;
  }

  MemoryDisk disk_;
  FileSystem files_;
};

INSTANTIATE_TEST_SUITE_P(SyncOrWriteBack, FileSync, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ByDirectory" : "EachFile"; });

TEST_P(FileSync, BytesBeforeTheNameAndTheDirectoryAfterIt) {
  ReplacementFile fresh = written("NEW.ASC", "a new menu\r\n");
  ReplacementFile replacing = written("OLD.ASC", "the new menu\r\n");
  ReplacementFile same = written("SAME.ASC", "the same\r\n");
  // Finished ahead of their commits, as on the worker threads.
  fresh.finishWriting();
  replacing.finishWriting();
  same.finishWriting();
  ASSERT_TRUE(fresh.commit()) << fresh.error();
  ASSERT_TRUE(replacing.commit()) << replacing.error();
  ASSERT_TRUE(same.commit()) << same.error();
  EXPECT_TRUE(same.upToDate());
  EXPECT_TRUE(disk_.namedBeforeSync().empty()) << disk_.namedBeforeSync().front();
  // Two files made, one left alone: it costs nothing.
  const MemoryDisk::SyncCounts& counts = disk_.syncCounts();
  EXPECT_EQ(counts.writeBacksStarted, 2u);
  EXPECT_EQ(counts.files, GetParam() ? 0u : 2u);
  EXPECT_EQ(counts.writeBacks, GetParam() ? 2u : 0u);
  EXPECT_EQ(disk_.directoriesNotSynced().count("/work/menu"), 1u);

  fs::path failed;
  EXPECT_FALSE(files_.syncNamedDirectories(failed));
  EXPECT_TRUE(disk_.directoriesNotSynced().empty());
  EXPECT_EQ(counts.directories, 1u);
  // Nothing named since: nothing to sync.
  EXPECT_FALSE(files_.syncNamedDirectories(failed));
  EXPECT_EQ(counts.directories, 1u);
}

// A file's write-back alone, without the directory's sync to follow, is no sync: the disk's
// model counts such a name as one given too early, so the check above can fail.
TEST(FileSyncModel, AWriteBackIsNoSyncWhereTheDirectoryDoesNotMakeItDurable) {
  MemoryDisk disk;
  disk.addDirectory("/m");
  std::unique_ptr<DiskFile> file = disk.createUnnamed("/m");
  ASSERT_TRUE(file);
  ASSERT_FALSE(file->write("menu", 4));
  ASSERT_FALSE(file->waitWrittenBack());
  bool taken = false;
  ASSERT_FALSE(file->link("/m/A.ASC", taken));
  EXPECT_EQ(disk.namedBeforeSync(), std::vector<std::string>{"/m/A.ASC"});
}

// A failed sync leaves the target as it was, and says why; so does a failed directory sync.
TEST_P(FileSync, AFailedSyncNamesNothing) {
  files_.setFaultHook([](IoOp op) { return op == IoOp::sync; });
  ReplacementFile file = written("OLD.ASC", "the new menu\r\n");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), errorText(EIO));
  EXPECT_EQ(disk_.files("/work/menu").at("OLD.ASC"), "the old menu\r\n");
  EXPECT_EQ(disk_.files("/work/menu").size(), 2u);

  files_.setFaultHook({});
  ReplacementFile again = written("OLD.ASC", "the new menu\r\n");
  ASSERT_TRUE(again.commit()) << again.error();
  files_.setFaultHook([](IoOp op) { return op == IoOp::sync; });
  fs::path failed;
  DiskError failure = files_.syncNamedDirectories(failed);
  EXPECT_EQ(failure.reason, errorText(EIO));
  EXPECT_EQ(failed, fs::path("/work/menu"));
}

}  // namespace
}  // namespace zantor::host
