#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/disk.h"

namespace zantor::host {

/// A disk held in memory: directories, regular files, and entries of the kinds that a test
/// cannot make on a real disk when it runs as root (a directory that may not be listed, a
/// file that may not be read) or that would stop it (a FIFO, a device). Paths are absolute,
/// '/'-separated; there are no links.
class MemoryDisk final : public Disk {
 public:
  MemoryDisk();

  /// Adds a directory and the directories that lead to it.
  void addDirectory(const std::filesystem::path& path);
  /// Adds a regular file with these bytes, and its directories; replaces one already there.
  void addFile(const std::filesystem::path& path, std::string_view bytes);
  /// Adds an entry that is neither a file nor a directory: a FIFO, a device.
  void addSpecial(const std::filesystem::path& path);
  /// Makes an existing entry refuse listing or reading, as one without permission would.
  void deny(const std::filesystem::path& path);
  /// Makes an existing directory refuse new entries (a file created or moved there) as one
  /// without write permission would; it is still listed and its files read.
  void denyWrites(const std::filesystem::path& directory);
  /// Gives an existing file these permission bits and owner and group numbers (a new file has
  /// 0644 and none).
  void setOwnerAndMode(const std::filesystem::path& path, unsigned mode, long owner, long group);
  /// The facts of an existing regular file; empty when there is none.
  std::optional<FileFacts> factsOf(const std::filesystem::path& path) const;
  /// Removes everything but the root.
  void clear();
  /// Whether createUnnamed makes files (the default), as a Linux disk does; without them a
  /// file is written under a temporary name and moved over its target.
  void makeUnnamedFiles(bool make) { unnamedFiles_ = make; }

  /// Whether syncsWithDirectory says so (it does not by default): a file whose bytes were
  /// written back (waitWrittenBack) before its name then counts as synced.
  void syncWithDirectory(bool byDirectory) { syncWithDirectory_ = byDirectory; }
  /// Whether a directory's own lock is taken (it is by default), or unsupported, as on a file
  /// system that locks no directory; the lock file is used then.
  void lockDirectories(bool lock) { directoryLocks_ = lock; }
  /// The user whose regular files isOwnRegularFile tells, by number (-1, a new file's, unless
  /// set), and the number of the process that a lock taken from now on tells as its holder.
  void setUser(long owner) { user_ = owner; }
  void setProcessId(long processId) { processId_ = processId; }

  /// The paths of the names given (by a link or a move) to a file whose bytes written were not
  /// synced before, in order.
  const std::vector<std::string>& namedBeforeSync() const { return namedBeforeSync_; }
  /// The directories where a name was given since they were last synced.
  const std::set<std::string>& directoriesNotSynced() const { return directoriesNotSynced_; }
  /// How many syncs of a file, write-backs started and waited for, and syncs of a directory
  /// there were.
  struct SyncCounts {
    std::size_t files = 0, writeBacksStarted = 0, writeBacks = 0, directories = 0;
  };
  const SyncCounts& syncCounts() const { return syncCounts_; }

  /// Every regular file with its bytes, by its path relative to `root`; files outside it are
  /// left out.
  std::map<std::string, std::string> files(const std::filesystem::path& root) const;

  DiskError list(const std::filesystem::path& directory,
                 std::vector<std::filesystem::path>& names) override;
  EntryKind kindOf(const std::filesystem::path& path) override;
  bool entryExists(const std::filesystem::path& path) override;
  std::unique_ptr<DiskFile> openForInput(const std::filesystem::path& path, DiskError& error,
                                         FileFacts* facts, Links links) override;
  std::optional<std::string> linkTarget(const std::filesystem::path& path) override;
  bool isOwnRegularFile(const std::filesystem::path& path) override;
  DiskError syncDirectory(const std::filesystem::path& directory) override;
  bool syncsWithDirectory(const std::filesystem::path& directory) override;
  std::unique_ptr<DiskLock> openDirectoryLock(const std::filesystem::path& directory,
                                              std::string_view lockName, DiskError& error) override;
  std::unique_ptr<DiskLock> openLock(const std::filesystem::path& path, bool create,
                                     DiskError& error) override;
  std::unique_ptr<DiskFile> createNew(const std::filesystem::path& path, DiskError& error,
                                      bool& taken) override;
  std::unique_ptr<DiskFile> createUnnamed(const std::filesystem::path& directory) override;
  DiskError replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  DiskError moveToNew(const std::filesystem::path& from, const std::filesystem::path& to,
                      bool& taken) override;
  /// The disk keeps no time stamps: nothing to copy.
  DiskError copyTimes(const std::filesystem::path&, const std::filesystem::path&) override {
    return {};
  }
  void remove(const std::filesystem::path& path) override;
  DiskError createDirectory(const std::filesystem::path& path) override;
  std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) override;

  // When a regular file's bytes were last written and last synced, on the disk's clock.
  struct DataTimes {
    std::uint64_t written = 0;
    std::uint64_t synced = 0;
    std::uint64_t writtenBack = 0;
  };

  struct Entry {
    EntryKind kind = EntryKind::regularFile;
    std::shared_ptr<std::string> bytes;  // of a regular file, shared with its writer
    bool denied = false;
    // Of a regular file, shared with its writer; the size is that of `bytes`.
    std::shared_ptr<FileFacts> facts;
    std::shared_ptr<DataTimes> times = std::make_shared<DataTimes>();  // of a regular file
  };

 private:
  friend class MemoryFile;
  friend class MemoryLock;
  // The key of a path: its lexically normal, '/'-separated form without a separator at the end.
  static std::string keyOf(const std::filesystem::path& path);
  static std::string parentOf(const std::string& key);
  // What holds a new entry at `key`: 0 when its directory is there, otherwise the error.
  DiskError placeFor(const std::string& key);

  // Notes a name given at `key` to a file with these times.
  void noteNamed(const std::string& key, const DataTimes& times);

  // Who holds the lock of a lock file: one exclusive holder or several shared ones.
  struct LockHolders {
    bool exclusive = false;
    std::size_t count = 0;
    long processId = 0;  // of the last to take it
  };

  std::map<std::string, Entry> entries_;
  std::set<std::string> readOnly_;  // the keys of directories that take no new entry
  bool unnamedFiles_ = true;
  bool syncWithDirectory_ = false;
  bool directoryLocks_ = true;
  long user_ = -1;
  long processId_ = 4242;
  std::uint64_t clock_ = 0;
  std::vector<std::string> namedBeforeSync_;
  std::set<std::string> directoriesNotSynced_;
  SyncCounts syncCounts_;
  std::map<std::string, LockHolders> locks_;
};

}  // namespace zantor::host
