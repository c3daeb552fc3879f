// What puts the files a run commits on the disk itself: their bytes before their names, and
// the directories' entries before the run reports success.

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
  DiskError failure = wholeSync_ ? fileSystem_->syncFinished(*this) : file_->sync();
  if (failure) error_ = failure.reason;
  return !failure;
}

std::size_t FileSystem::syncStateOf(const fs::path& directory) {
  std::lock_guard<std::mutex> hold(syncLock_);
  auto found = std::find_if(syncStates_.begin(), syncStates_.end(),
                            [&](const SyncState& state) { return state.directory == directory; });
  if (found != syncStates_.end()) return static_cast<std::size_t>(found - syncStates_.begin());
  syncStates_.push_back({directory.native(), disk_.syncsWholeFileSystem(directory)});
  return syncStates_.size() - 1;
}

bool FileSystem::syncsWholeFileSystem(std::size_t state) {
  std::lock_guard<std::mutex> hold(syncLock_);
  return syncStates_[state].whole;
}

std::uint64_t FileSystem::noteFinished(std::size_t state) {
  std::lock_guard<std::mutex> hold(syncLock_);
  return ++syncStates_[state].finished;
}

// The worker threads finish group menus ahead of the commits, so that one sync of the file
// system at the first commit that needs it takes the files of several menus; on the local
// disk file systems that costs far less than a sync of each file, which waits for the
// journal once per file. A file finished alone is synced by itself, which writes only it.
DiskError FileSystem::syncFinished(const ReplacementFile& file) {
  std::unique_lock<std::mutex> hold(syncLock_);
  const SyncState& state = syncStates_[file.syncState_];
  if (file.finishedAt_ <= state.synced) return {};
  const std::uint64_t finished = state.finished;
  const bool alone = finished == file.finishedAt_ && file.finishedAt_ == state.synced + 1;
  // The workers go on finishing files meanwhile.
  hold.unlock();
  DiskError failure = alone ? file.file_->sync() : disk_.syncFileSystem(file.directory_);
  hold.lock();
  SyncState& after = syncStates_[file.syncState_];
  if (!failure) after.synced = std::max(after.synced, finished);
  return failure;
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
