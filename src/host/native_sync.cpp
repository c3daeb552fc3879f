// The machine's own calls that put what a run wrote on the disk itself: a file's data, a
// directory's entries, a whole file system.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include <io.h>

#include "host/windows_api.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/vfs.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

#if defined(_WIN32)

DiskError syncFileData(std::FILE* file) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
    return DiskError{windowsErrorText(GetLastError())};
  }
  return {};
}

// Windows opens no handle of a folder to flush; its moves are made with
// MOVEFILE_WRITE_THROUGH, and its new names are written with the file system's own log.
DiskError syncDirectoryEntries(const fs::path&) { return {}; }

bool onLocalDiskFileSystem(const fs::path&) { return false; }

DiskError syncFileSystemOf(const fs::path&) { return DiskError::fromErrno(ENOTSUP); }

#else

// The data alone, and what is needed to read it back: the file's time stamps can wait.
DiskError syncFileData(std::FILE* file) {
#if defined(__linux__)
  int done = ::fdatasync(::fileno(file));
#else
  int done = ::fsync(::fileno(file));
#endif
  return done == 0 ? DiskError{} : DiskError::fromErrno(errno);
}

namespace {

// A directory opened to sync it or its file system; -1 with errno on failure.
int openDirectory(const fs::path& directory) {
  return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

DiskError syncDirectoryEntries(const fs::path& directory) {
  int fd = openDirectory(directory);
  if (fd < 0) return DiskError::fromErrno(errno);
  int done = ::fsync(fd);
  int error = errno;
  ::close(fd);
  // A file system that keeps no directories to sync says so; there is nothing to do then.
  if (done != 0 && error != EINVAL && error != ENOTSUP) return DiskError::fromErrno(error);
  return {};
}

#if defined(__linux__)

// The local disk file systems, where syncfs(2) writes every file's data and waits for it;
// on a network or FUSE file system it may not reach where the files are kept, while a file's
// own sync is passed on.
bool onLocalDiskFileSystem(const fs::path& directory) {
  constexpr unsigned long localDiskTypes[] = {0xEF53,       // ext2, ext3, ext4
                                              0x58465342,   // XFS
                                              0x9123683E,   // Btrfs
                                              0xF2F52010,   // F2FS
                                              0x01021994};  // tmpfs
  struct statfs status;
  if (::statfs(directory.c_str(), &status) != 0) return false;
  const auto type = static_cast<unsigned long>(status.f_type);
  return std::find(std::begin(localDiskTypes), std::end(localDiskTypes), type) !=
         std::end(localDiskTypes);
}

DiskError syncFileSystemOf(const fs::path& directory) {
  int fd = openDirectory(directory);
  if (fd < 0) return DiskError::fromErrno(errno);
  int done = ::syncfs(fd);
  int error = errno;
  ::close(fd);
  return done == 0 ? DiskError{} : DiskError::fromErrno(error);
}

#else

bool onLocalDiskFileSystem(const fs::path&) { return false; }

DiskError syncFileSystemOf(const fs::path&) { return DiskError::fromErrno(ENOTSUP); }

#endif

#endif

}  // namespace zantor::host
