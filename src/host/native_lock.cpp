// The machine's own calls for the lock of a menu directory: flock(2) on the directory itself
// (or on a lock file where its file system locks no directory), and on Windows a lock file
// opened with sharing denied, or the directory's handle.

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)

DiskError windowsError(DWORD code) {
  return DiskError{
      windowsErrorText(code), code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND,
      code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT, code == ERROR_WRITE_PROTECT};
}

// Whether an open handle is of a regular file: not a folder, nor a link or a junction that
// someone put at the lock file's name.
bool isPlainFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A lock held by an open handle, taken by the sharing it denies: closed, it is released.
class SharingLock final : public DiskLock {
 public:
  SharingLock(fs::path directory, fs::path lockFile)
      : directory_(std::move(directory)), lockFile_(std::move(lockFile)) {}
  ~SharingLock() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  SharingLock(const SharingLock&) = delete;
  SharingLock& operator=(const SharingLock&) = delete;

  LockAttempt tryLock(bool exclusive, DiskError& error) override {
    if (handle_ != INVALID_HANDLE_VALUE) return LockAttempt::taken;
    // The lock file: one writer alone, or readers beside each other.
    HANDLE handle = CreateFileW(
        lockFile_.c_str(), exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        exclusive ? 0 : FILE_SHARE_READ, nullptr, exclusive ? OPEN_ALWAYS : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE && isPlainFile(handle)) {
      handle_ = handle;
      return LockAttempt::taken;
    }
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
      return LockAttempt::heldByAnother;
    }
    // A folder that may only be read, a check before the first run, something planted at the
    // name: the folder's own handle. Opened for deleting and not sharing that, it excludes
    // every other such handle; listings and the files in it are not disturbed.
    handle = CreateFileW(directory_.c_str(),
                         exclusive ? DELETE | FILE_READ_ATTRIBUTES : FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = handle;
      return LockAttempt::taken;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return LockAttempt::heldByAnother;
    error = windowsError(code);
    return LockAttempt::failed;
  }

  // Windows tells no holder of an open handle.
  std::optional<long> holder() override { return std::nullopt; }

 private:
  fs::path directory_;
  fs::path lockFile_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<DiskLock> openLockFile(const fs::path& path, bool create, DiskError& error) {
  // The same lock as the directory's, on a file of that name beside it; a check does not make
  // the file.
  if (!create && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    error = windowsError(GetLastError());
    return nullptr;
  }
  return std::make_unique<SharingLock>(path.parent_path(), path);
}

std::unique_ptr<DiskLock> openDirectoryLockOf(const fs::path& directory, std::string_view lockName,
                                              DiskError&) {
  return std::make_unique<SharingLock>(directory, directory / nativeName(lockName));
}

#else

class FlockLock final : public DiskLock {
 public:
  explicit FlockLock(int fd) : fd_(fd) {}
  ~FlockLock() override { ::close(fd_); }  // which releases the lock
  FlockLock(const FlockLock&) = delete;
  FlockLock& operator=(const FlockLock&) = delete;

  LockAttempt tryLock(bool exclusive, DiskError& error) override {
    for (;;) {
      if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return LockAttempt::taken;
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return LockAttempt::heldByAnother;
      // No locks on this file system, or none on a directory opened to read (NFS takes the
      // lock as a lock of bytes, which needs a file opened to write).
      error = DiskError::fromErrno(errno);
      return LockAttempt::unsupported;
    }
  }

  // Linux lists every lock with its holder and its file in /proc/locks:
  // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF".
  std::optional<long> holder() override {
    struct stat status;
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(status.st_dev),
                  ::minor(status.st_dev), static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string id, kind, advisory, mode, pid, at;
      fields >> id >> kind;
      if (kind == "->") continue;  // a process waiting for the lock
      fields >> advisory >> mode >> pid >> at;
      if (kind != "FLOCK" || at != file) continue;
      long number = std::strtol(pid.c_str(), nullptr, 10);
      if (number > 0 && number != static_cast<long>(::getpid())) return number;
    }
    return std::nullopt;
  }

 private:
  int fd_;
};

}  // namespace

// Neither a link followed nor a FIFO waited for: the lock file is a regular file of its own.
std::unique_ptr<DiskLock> openLockFile(const fs::path& path, bool create, DiskError& error) {
  constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = create ? ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644) : -1;
  // A check, or a directory that may only be read: the lock on a file that is there.
  if (fd < 0 && (!create || errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int creating = errno;
    fd = ::open(path.c_str(), O_RDONLY | flags);
    // Not there to open either: why it could not be made.
    if (fd < 0 && errno == ENOENT && create) errno = creating;
  }
  if (fd < 0) {
    const int failure = errno;
    error = DiskError::fromErrno(failure);
    if (failure == ELOOP) error = DiskError{notARegularFile};  // a link, refused by O_NOFOLLOW
    return nullptr;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = DiskError{notARegularFile};
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FlockLock>(fd);
}

// The directory itself: a user who may list it may open it, and nothing can be put in its
// place while the run holds it open.
std::unique_ptr<DiskLock> openDirectoryLockOf(const fs::path& directory, std::string_view,
                                              DiskError& error) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = DiskError::fromErrno(errno);
    return nullptr;
  }
  return std::make_unique<FlockLock>(fd);
}

#endif

}  // namespace zantor::host
