// The machine's own calls that put what a run wrote on the disk itself: a file's data, a
// directory's entries. Each touches only the files of the run: no call here writes back what
// other programs have pending on the same file system (as sync(2) and syncfs(2) would).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string>

#include "host/disk.h"
#include "host/native_file.h"

#if defined(_WIN32)
#include <io.h>

#include "host/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

void startFileWriteBack(std::FILE*) {}

DiskError waitFileWrittenBack(std::FILE* file) { return syncFileData(file); }

// Windows opens no handle of a folder to flush; its moves are made with
// MOVEFILE_WRITE_THROUGH, and its new names are written with the file system's own log.
DiskError syncDirectoryEntries(const fs::path&) { return {}; }

bool onJournaledFileSystem(const fs::path&) { return false; }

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

#if defined(__linux__)

// Only a start: a failure shows at the sync or the wait that follows.
void startFileWriteBack(std::FILE* file) {
  ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
}

DiskError waitFileWrittenBack(std::FILE* file) {
  constexpr unsigned all =
      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (::sync_file_range(::fileno(file), 0, 0, all) == 0) return {};
  // A system or a file that takes no such call: the file's own sync does more, not less.
  if (errno == ENOSYS || errno == ESPIPE || errno == EINVAL) return syncFileData(file);
  return DiskError::fromErrno(errno);
}

#else

void startFileWriteBack(std::FILE*) {}

DiskError waitFileWrittenBack(std::FILE* file) { return syncFileData(file); }

#endif

DiskError syncDirectoryEntries(const fs::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DiskError::fromErrno(errno);
  int done = ::fsync(fd);
  int error = errno;
  ::close(fd);
  // A file system that keeps no directories to sync says so; there is nothing to do then.
  if (done != 0 && error != EINVAL && error != ENOTSUP) return DiskError::fromErrno(error);
  return {};
}

#if defined(__linux__)

namespace {

// Whether the ext2/3/4 file system of the block device `device` keeps a journal: its journal
// thread is listed in /proc/fs/jbd2 as "<device name>-<journal inode>". An ext4 made without a
// journal has the same type; a sync of a directory there writes only that directory.
bool extWithJournal(dev_t device) {
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", ::major(device), ::minor(device));
  std::error_code failure;
  const fs::path target = fs::read_symlink(link, failure);
  if (failure) return false;
  const std::string prefix = target.filename().string() + "-";
  for (const auto& entry : fs::directory_iterator("/proc/fs/jbd2", failure)) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

// The file systems where one sync of a directory, after the names and after each new file's
// bytes were written back, puts those files on the disk: ext3 and ext4 with their journal and
// XFS with its log commit every record made before, the new files' with them, and flush the
// disk's cache first; tmpfs keeps nothing on a disk. Elsewhere (Btrfs and F2FS, whose sync of
// a directory logs that directory alone, network and FUSE file systems, whose sync of a file is
// what they pass on) each file is synced before its name.
bool onJournaledFileSystem(const fs::path& directory) {
  constexpr unsigned long extTypes = 0xEF53;                // ext2, ext3, ext4
  constexpr unsigned long journaledTypes[] = {0x58465342,   // XFS
                                              0x01021994};  // tmpfs
  struct statfs status;
  if (::statfs(directory.c_str(), &status) != 0) return false;
  const auto type = static_cast<unsigned long>(status.f_type);
  if (type == extTypes) {
    struct stat place;
    return ::stat(directory.c_str(), &place) == 0 && extWithJournal(place.st_dev);
  }
  return std::find(std::begin(journaledTypes), std::end(journaledTypes), type) !=
         std::end(journaledTypes);
}

#else

bool onJournaledFileSystem(const fs::path&) { return false; }

#endif

#endif

}  // namespace zantor::host
