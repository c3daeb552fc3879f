// The machine's calls for a file moved to a name that must be free, and for the time stamps
// a copy takes from its original.

#include <cerrno>
#include <system_error>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

#if defined(_WIN32)

// Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
DiskError moveToNewName(const fs::path& from, const fs::path& to, bool& taken) {
  taken = false;
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return DiskError{windowsErrorText(error)};
}

DiskError copyFileTimes(const fs::path& from, const fs::path& to) {
  std::error_code failure;
  const fs::file_time_type written = fs::last_write_time(from, failure);
  if (!failure) fs::last_write_time(to, written, failure);
  return failure ? DiskError{failure.message()} : DiskError{};
}

#else

// rename(2) with RENAME_NOREPLACE refuses a taken name in one step; where the file system does
// not know the flag, a second name made with link(2), which refuses a taken name too, and the
// first removed.
DiskError moveToNewName(const fs::path& from, const fs::path& to, bool& taken) {
  taken = false;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    taken = errno == EEXIST;
    return DiskError::fromErrno(errno);
  }
#endif
  if (::link(from.c_str(), to.c_str()) != 0) {
    taken = errno == EEXIST;
    return DiskError::fromErrno(errno);
  }
  if (::unlink(from.c_str()) != 0) return DiskError::fromErrno(errno);
  return {};
}

DiskError copyFileTimes(const fs::path& from, const fs::path& to) {
  struct stat status;
  if (::stat(from.c_str(), &status) != 0) return DiskError::fromErrno(errno);
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) return DiskError::fromErrno(errno);
  return {};
}

#endif

}  // namespace zantor::host
