#pragma once

// One run at a time per menu directory: a lock of the directory itself, held for the length of
// a run (exclusive) or of a check (shared, with other checks). It cannot be planted, nor made
// unreadable by another user: where no lock can be had the run stops instead of going on
// unlocked. On Linux the directory is opened (O_DIRECTORY) and locked with flock; on Windows
// .zantor.lock there is opened with sharing denied, or, where that file cannot be made, the
// folder's handle is opened for deleting without sharing that. The lock file .zantor.lock
// stands in only where a file system locks no directory; a link, directory or FIFO at that
// name is told of once and left alone. Under this lock alone are the leftovers of killed runs
// removed: at the end of a run, only the temporary names of the files it wrote.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/disk.h"

namespace zantor::host {

class FileSystem;

/// The lock file's name: a hidden name that the BBS never shows as a menu. Windows locks it (see
/// Disk::openDirectoryLock), and so does Linux where the file system locks no directory. It is
/// empty, and stays in the directory between runs (removing it would let two runs lock two
/// files of one name).
inline constexpr std::string_view lockFileName = ".zantor.lock";

/// A directory's lock held by this run; released when dropped. While it is held the run may
/// remove what killed runs left in the directory (see FileSystem::createReplacing).
class DirectoryLock {
 public:
  DirectoryLock() = default;
  /// Holds `lock`, taken, as the lock of `directory`.
  DirectoryLock(FileSystem& files, std::filesystem::path directory, std::unique_ptr<DiskLock> lock);
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  ~DirectoryLock();

  bool held() const { return lock_ != nullptr; }

 private:
  void release();

  FileSystem* files_ = nullptr;
  std::filesystem::path directory_;
  std::unique_ptr<DiskLock> lock_;
};

/// What stands at the lock file's name where it is not a regular file: left alone.
enum class PlantedLockFile { none, symbolicLink, directory, other };

/// What taking a directory's lock came to.
struct LockOutcome {
  enum class State {
    taken,
    timedOut,     ///< another run held it for the whole wait
    noDirectory,  ///< the directory is not there (the run finds that out itself), or a
                  ///< check finds no lock file where one is needed, which only runs make
    notLockable,  ///< no lock can be had at all: see `problem`
  };
  State state = State::noDirectory;
  DirectoryLock lock;
  std::string directory;       ///< the directory as this machine names it
  std::optional<long> holder;  ///< the process that holds the lock, as far as it is known
  std::string lockFile;        ///< the lock file's path, as this machine names it
  PlantedLockFile planted = PlantedLockFile::none;  ///< what stands at the lock file's name
  std::string problem;                              ///< why it is not lockable
  bool onLockFile = false;       ///< the problem is the lock file's, not the directory's
  bool denied = false;           ///< this user may not open it
  bool readOnly = false;         ///< it stands on a file system mounted read-only
  bool foreignLockFile = false;  ///< the lock file is there, but not this user's own file
};

/// Takes the lock of the directory that names put after the DOS prefix `dosPrefix` go into
/// (the menu directory setting), exclusive or shared. While another run holds it in a way
/// that excludes this one, `waiting` is called once, and the lock is tried again until it is
/// taken or `wait` has passed.
LockOutcome lockDirectory(FileSystem& files, std::string_view dosPrefix, bool exclusive,
                          std::chrono::milliseconds wait,
                          const std::function<void(const LockOutcome&)>& waiting);

}  // namespace zantor::host
