// What puts the files a run commits on the disk itself: their bytes before their names, and
// the directories' entries before the run reports success. Only the run's own files are
// written back and synced; what other programs have pending on the disk is left to them.
//
// On Linux each new file's write-back is started with sync_file_range(SYNC_FILE_RANGE_WRITE)
// by the thread that finished it (finishWriting). Before its name is given it is waited for,
// on the worker at the end of its job (syncAhead) or at the commit: by fdatasync (its bytes and
// its own records), or, where Disk::syncsWithDirectory says the directory's sync makes it
// durable (ext3/ext4 with a journal, found in /proc/fs/jbd2; XFS; tmpfs), by sync_file_range
// with the wait flags (its bytes alone). linkat or rename names it, and each directory is
// synced with fsync after its last name, before the run reports success (which on those file
// systems commits the journal with the new files' records and flushes the disk's cache).
// Windows: FlushFileBuffers of each file, moves with write-through, no folder sync.

#include <algorithm>
#include <cerrno>

#include "host/file_system.h"

namespace zantor::host {

namespace fs = std::filesystem;

bool ReplacementFile::syncData() {
  if (synced_) return error_.empty();
  synced_ = true;
  if (!error_.empty()) return false;
  if (fileSystem_->injectFault(IoOp::sync)) {
    error_ = errorText(EIO);
    return false;
  }
  DiskError failure = byDirectory_ ? file_->waitWrittenBack() : file_->sync();
  if (failure) error_ = failure.reason;
  return !failure;
}

bool FileSystem::syncsWithDirectory(const fs::path& directory) {
  std::lock_guard<std::mutex> hold(syncLock_);
  for (const auto& [known, byDirectory] : syncsWithDirectory_) {
    if (known == directory.native()) return byDirectory;
  }
  const bool byDirectory = disk_.syncsWithDirectory(directory);
  syncsWithDirectory_.emplace_back(directory.native(), byDirectory);
  return byDirectory;
}

void FileSystem::noteNamedIn(const fs::path& directory) {
  if (std::find(namedDirectories_.begin(), namedDirectories_.end(), directory) ==
      namedDirectories_.end()) {
    namedDirectories_.push_back(directory);
  }
}

DiskError FileSystem::syncNamedDirectories(fs::path& failed) {
  std::vector<fs::path> directories;
  {
    std::unique_lock<std::shared_mutex> hold(state_);
    directories.swap(namedDirectories_);
  }
  for (const fs::path& directory : directories) {
    DiskError failure =
        injectFault(IoOp::sync) ? DiskError::fromErrno(EIO) : disk_.syncDirectory(directory);
    if (failure) {
      failed = directory;
      return failure;
    }
  }
  return {};
}

}  // namespace zantor::host
