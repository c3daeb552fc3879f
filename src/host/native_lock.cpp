// The machine's own calls for the lock file of a menu directory: flock(2) where there is one,
// LockFileEx on Windows.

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

class NativeLock final : public DiskLock {
 public:
  explicit NativeLock(HANDLE handle) : handle_(handle) {}
  ~NativeLock() override {
    if (locked_) {
      OVERLAPPED at{};
      UnlockFileEx(handle_, 0, 1, 0, &at);
    }
    CloseHandle(handle_);
  }
  NativeLock(const NativeLock&) = delete;
  NativeLock& operator=(const NativeLock&) = delete;

  LockAttempt tryLock(bool exclusive) override {
    OVERLAPPED at{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(handle_, flags, 0, 1, 0, &at)) {
      locked_ = true;
      return LockAttempt::taken;
    }
    DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      return LockAttempt::heldByAnother;
    }
    return LockAttempt::unsupported;
  }

  // Windows tells no holder of a byte range.
  std::optional<long> holder() override { return std::nullopt; }

 private:
  HANDLE handle_;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<DiskLock> openLockFile(const fs::path& path, bool create, DiskError& error) {
  constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (create) {
    handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // A check, or a folder that may only be read: the lock on a file that is there.
  if (handle == INVALID_HANDLE_VALUE) {
    handle = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    error = DiskError{windowsErrorText(code),
                      code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND,
                      code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT};
    return nullptr;
  }
  return std::make_unique<NativeLock>(handle);
}

#else

class NativeLock final : public DiskLock {
 public:
  explicit NativeLock(int fd) : fd_(fd) {}
  ~NativeLock() override { ::close(fd_); }  // which releases the lock
  NativeLock(const NativeLock&) = delete;
  NativeLock& operator=(const NativeLock&) = delete;

  LockAttempt tryLock(bool exclusive) override {
    for (;;) {
      if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return LockAttempt::taken;
      if (errno == EINTR) continue;
      return errno == EWOULDBLOCK ? LockAttempt::heldByAnother : LockAttempt::unsupported;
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
    fd = ::open(path.c_str(), O_RDONLY | flags);
  }
  if (fd < 0) {
    error = DiskError::fromErrno(errno);
    return nullptr;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = DiskError{notARegularFile};
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<NativeLock>(fd);
}

#endif

}  // namespace zantor::host
