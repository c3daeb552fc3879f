// The machine's own calls for the lock file of a menu directory: flock(2) where there is one,
// LockFileEx on Windows.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

// The holder's number as it is kept: always the same length, so that runs that share the lock
// and write at once leave one whole number.
constexpr std::size_t holderSize = 20;

std::string holderText(long processId) {
  char text[holderSize + 1];
  std::snprintf(text, sizeof text, "%-19ld\n", processId);
  return std::string(text, holderSize);
}

std::optional<long> holderOf(const char* text, std::size_t size) {
  std::string kept(text, size);
  char* end = nullptr;
  long number = std::strtol(kept.c_str(), &end, 10);
  if (end == kept.c_str() || number <= 0) return std::nullopt;
  return number;
}

#if defined(_WIN32)

// A lock on one byte far beyond the file's end: Windows locks are kept by the system for every
// reader, and the holder's number at the start must stay readable.
constexpr DWORD lockedOffsetHigh = 0x40000000;

class NativeLock final : public DiskLock {
 public:
  explicit NativeLock(HANDLE handle) : handle_(handle) {}
  ~NativeLock() override {
    if (locked_) {
      OVERLAPPED at{};
      at.OffsetHigh = lockedOffsetHigh;
      UnlockFileEx(handle_, 0, 1, 0, &at);
    }
    CloseHandle(handle_);
  }
  NativeLock(const NativeLock&) = delete;
  NativeLock& operator=(const NativeLock&) = delete;

  LockAttempt tryLock(bool exclusive) override {
    OVERLAPPED at{};
    at.OffsetHigh = lockedOffsetHigh;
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

  void writeHolder(long processId) override {
    const std::string text = holderText(processId);
    OVERLAPPED at{};
    DWORD written = 0;
    WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, &at);
  }

  std::optional<long> holder() override {
    char text[holderSize];
    OVERLAPPED at{};
    DWORD got = 0;
    if (!ReadFile(handle_, text, holderSize, &got, &at)) return std::nullopt;
    return holderOf(text, got);
  }

 private:
  HANDLE handle_;
  bool locked_ = false;
};

}  // namespace

std::unique_ptr<DiskLock> openLockFile(const fs::path& path, DiskError& error) {
  constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A folder that may only be read: a check still takes its lock on a file that is there.
  if (handle == INVALID_HANDLE_VALUE) {
    handle = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    error = DiskError{windowsErrorText(GetLastError())};
    return nullptr;
  }
  return std::make_unique<NativeLock>(handle);
}

long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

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

  void writeHolder(long processId) override {
    const std::string text = holderText(processId);
    [[maybe_unused]] ssize_t ignored = ::pwrite(fd_, text.data(), text.size(), 0);
  }

  std::optional<long> holder() override {
    char text[holderSize];
    ssize_t got = ::pread(fd_, text, holderSize, 0);
    if (got <= 0) return std::nullopt;
    return holderOf(text, static_cast<std::size_t>(got));
  }

 private:
  int fd_;
};

}  // namespace

// Neither a link followed nor a FIFO waited for: the lock file is a regular file of its own.
std::unique_ptr<DiskLock> openLockFile(const fs::path& path, DiskError& error) {
  constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
  // A directory that may only be read: a check still takes its lock on a file that is there.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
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

long currentProcessId() { return static_cast<long>(::getpid()); }

#endif

}  // namespace zantor::host
