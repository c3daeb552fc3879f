#pragma once

// One run at a time per menu directory: a lock file of the program's own there, held for the
// length of a run (exclusive) or of a check (shared, with other checks).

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

/// The lock file's name: a hidden name that the BBS never shows as a menu. It is empty, and
/// stays in the directory between runs (removing it would let two runs lock two files of one
/// name).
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

/// What taking a directory's lock came to.
struct LockOutcome {
  enum class State {
    taken,
    timedOut,     ///< another run held it for the whole wait
    noDirectory,  ///< the directory is not there (the run finds that out itself), or a
                  ///< check finds no lock file, which only runs make
    notLockable,  ///< the lock file can be neither made nor opened, or takes no lock
  };
  State state = State::noDirectory;
  DirectoryLock lock;
  std::string directory;       ///< the directory as this machine names it
  std::optional<long> holder;  ///< the process that holds the lock, as far as it is known
  std::string problem;         ///< why it is not lockable
  bool mayNotWrite = false;    ///< that reason is that nothing may be written there
};

/// Takes the lock of the directory that names put after the DOS prefix `dosPrefix` go into
/// (the menu directory setting), exclusive or shared. While another run holds it in a way
/// that excludes this one, `waiting` is called once, and the lock is tried again until it is
/// taken or `wait` has passed.
LockOutcome lockDirectory(FileSystem& files, std::string_view dosPrefix, bool exclusive,
                          std::chrono::milliseconds wait,
                          const std::function<void(const LockOutcome&)>& waiting);

}  // namespace zantor::host
