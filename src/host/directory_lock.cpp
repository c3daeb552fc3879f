/*
 * Takes, holds and gives up the one lock per directory that keeps runs apart, and recognises the
 * temporary names that killed runs leave. lockDirectory resolves the prefix through the
 * FileSystem, has its Disk open a lock and tries it until it is taken or the wait is over. A lock
 * taken moves into a DirectoryLock, which lists the directory in the FileSystem for as long as it
 * holds the lock. That list is shared state, changed only under the FileSystem's state_ mutex.
 */
#include "host/directory_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "host/file_system.h"
#include "host/text.h"

namespace zantor::host {

namespace fs = std::filesystem;

// Keeps a pointer to `files` and calls it again on release, so the FileSystem must outlive this
// object.
DirectoryLock::DirectoryLock(FileSystem& files, fs::path directory, std::unique_ptr<DiskLock> lock)
    : files_(&files), directory_(std::move(directory)), lock_(std::move(lock)) {
  files_->setLocked(directory_, true);
}

// The listing passes on untouched; with files_ null, the moved-from object's destructor unlists
// nothing.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : files_(std::exchange(other.files_, nullptr)),
      directory_(std::move(other.directory_)),
      lock_(std::move(other.lock_)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    // Gives up the lock held so far while files_ and directory_ still name it; overwritten first,
    // its directory would stay listed as locked.
    release();
    files_ = std::exchange(other.files_, nullptr);
    directory_ = std::move(other.directory_);
    lock_ = std::move(other.lock_);
  }
  return *this;
}

DirectoryLock::~DirectoryLock() { release(); }

void DirectoryLock::release() {
  // Unlisted before the lock is dropped, so the FileSystem never counts the directory as its own
  // once another run can take it.
  if (files_ && lock_) files_->setLocked(directory_, false);
  lock_.reset();
  files_ = nullptr;
}

// Gives the file name a temporary name was made for, as a view into `name`: ".MAIN.ASC.zt12" has
// its mark at 9 and gives "MAIN.ASC". The last ".zt" counts, so a target may contain one itself.
std::optional<std::string_view> leftoverTarget(std::string_view name) {
  // "." <target> ".zt" <digits>.
  const std::size_t mark = name.rfind(".zt");
  // A mark below 2 leaves no target ("..zt1"); a mark at the very end leaves no digits, which
  // all_of below would let pass.
  if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2 ||
      mark + 3 == name.size()) {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(mark + 3);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return name.substr(1, mark - 1);
}

std::optional<fs::path> FileSystem::directoryFor(std::string_view dosPrefix) {
  std::unique_lock<std::shared_mutex> hold(state_);
  // The directory of a name put after the prefix, as every menu's name is.
  auto parent = resolveParent(std::string(dosPrefix) + "X");
  if (!parent || disk_.kindOf(parent->first) != EntryKind::directory) return std::nullopt;
  return parent->first;
}

// Listed once however often it is marked, and a single unmarking removes it: marks are not
// counted. Paths are compared as spelled.
void FileSystem::setLocked(const fs::path& directory, bool locked) {
  std::unique_lock<std::shared_mutex> hold(state_);
  auto found = std::find(lockedDirectories_.begin(), lockedDirectories_.end(), directory);
  if (locked && found == lockedDirectories_.end()) lockedDirectories_.push_back(directory);
  if (!locked && found != lockedDirectories_.end()) lockedDirectories_.erase(found);
}

// Does not take state_ itself, so the caller must hold it while another thread might call
// setLocked.
bool FileSystem::isLocked(const fs::path& directory) const {
  return std::find(lockedDirectories_.begin(), lockedDirectories_.end(), directory) !=
         lockedDirectories_.end();
}

namespace {

PlantedLockFile plantedAt(Disk& disk, const fs::path& path) {
  if (!disk.entryExists(path)) return PlantedLockFile::none;
  // Asked before kindOf, which follows links and would report a link to a regular file as that
  // file.
  if (disk.linkTarget(path)) return PlantedLockFile::symbolicLink;
  switch (disk.kindOf(path)) {
    case EntryKind::regularFile:
    case EntryKind::none:
      return PlantedLockFile::none;
    case EntryKind::directory:
      return PlantedLockFile::directory;
    case EntryKind::other:
      break;
  }
  return PlantedLockFile::other;
}

void noLock(LockOutcome& outcome, const DiskError& failure, bool onLockFile) {
  outcome.state = LockOutcome::State::notLockable;
  // A failure without a reason still gets a text, that of ENOLCK.
  outcome.problem = failure ? failure.reason : errorText(ENOLCK);
  outcome.onLockFile = onLockFile;
  outcome.denied = failure.denied;
  outcome.readOnly = failure.readOnly;
}

}  // namespace

LockOutcome lockDirectory(FileSystem& files, std::string_view dosPrefix, bool exclusive,
                          std::chrono::milliseconds wait,
                          const std::function<void(const LockOutcome&)>& waiting) {
  LockOutcome outcome;
  std::optional<fs::path> directory = files.directoryFor(dosPrefix);
  if (!directory) return outcome;
  outcome.directory = narrowName(*directory).value_or(directory->string());
  Disk& disk = files.disk();
  const fs::path lockPath = *directory / nativeName(lockFileName);
  outcome.lockFile = narrowName(lockPath).value_or(lockPath.string());
  outcome.planted = plantedAt(disk, lockPath);
  DiskError failure;
  std::unique_ptr<DiskLock> lock = disk.openDirectoryLock(*directory, lockFileName, failure);
  if (!lock) {
    noLock(outcome, failure, false);
    return outcome;
  }
  bool onLockFile = false;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (bool told = false;;) {
    // Cleared on each turn, so that a reason reported comes from the latest attempt.
    failure = DiskError{};
    switch (lock->tryLock(exclusive, failure)) {
      case LockAttempt::taken:
        outcome.state = LockOutcome::State::taken;
        outcome.lock = DirectoryLock(files, *directory, std::move(lock));
        return outcome;
      case LockAttempt::unsupported:
        // A file system that locks no directory: the lock file in it, as every run there
        // takes it. A check makes none: before the first run there is nothing to keep it from.
        if (!onLockFile) {
          onLockFile = true;
          outcome.planted = PlantedLockFile::none;  // the lock file's own failure tells of it
          lock = disk.openLock(lockPath, exclusive, failure);
          if (!lock && !exclusive && failure.missing) return outcome;
          if (!lock) {
            noLock(outcome, failure, true);
            outcome.foreignLockFile =
                disk.entryExists(lockPath) && !disk.isOwnRegularFile(lockPath);
            return outcome;
          }
          // Tries the lock file at once, without a sleep; onLockFile is now set, so a second
          // `unsupported` ends as a failure.
          continue;
        }
        [[fallthrough]];
      case LockAttempt::failed:
        noLock(outcome, failure, onLockFile);
        return outcome;
      case LockAttempt::heldByAnother:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!told) {
      // Asked for once, before the callback, and kept in the outcome even if the lock is taken
      // later.
      outcome.holder = lock->holder();
      if (waiting) waiting(outcome);
      told = true;
    }
    // Checked after the attempt, so a wait of 0 still makes one try.
    if (now >= deadline) {
      outcome.state = LockOutcome::State::timedOut;
      return outcome;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // With a wait of 120 ms the tries come at about 0, 50, 100 and 120 ms.
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
  }
}

}  // namespace zantor::host
