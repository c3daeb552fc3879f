#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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

  /// Every regular file with its bytes, by its path relative to `root`; files outside it are
  /// left out.
  std::map<std::string, std::string> files(const std::filesystem::path& root) const;

  DiskError list(const std::filesystem::path& directory,
                 std::vector<std::filesystem::path>& names) override;
  EntryKind kindOf(const std::filesystem::path& path) override;
  bool entryExists(const std::filesystem::path& path) override;
  std::unique_ptr<DiskFile> openForInput(const std::filesystem::path& path, DiskError& error,
                                         FileFacts* facts) override;
  std::unique_ptr<DiskFile> createNew(const std::filesystem::path& path, DiskError& error,
                                      bool& taken) override;
  std::unique_ptr<DiskFile> createUnnamed(const std::filesystem::path& directory) override;
  DiskError replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove(const std::filesystem::path& path) override;
  DiskError createDirectory(const std::filesystem::path& path) override;
  std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) override;

  struct Entry {
    EntryKind kind = EntryKind::regularFile;
    std::shared_ptr<std::string> bytes;  // of a regular file, shared with its writer
    bool denied = false;
    // Of a regular file, shared with its writer; the size is that of `bytes`.
    std::shared_ptr<FileFacts> facts;
  };

 private:
  friend class MemoryFile;
  // The key of a path: its lexically normal, '/'-separated form without a separator at the end.
  static std::string keyOf(const std::filesystem::path& path);
  static std::string parentOf(const std::string& key);
  // What holds a new entry at `key`: 0 when its directory is there, otherwise the error.
  DiskError placeFor(const std::string& key);

  std::map<std::string, Entry> entries_;
  std::set<std::string> readOnly_;  // the keys of directories that take no new entry
  bool unnamedFiles_ = true;
};

}  // namespace zantor::host
