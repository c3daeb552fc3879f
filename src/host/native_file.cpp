#include "host/native_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "host/disk.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "host/windows_api.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// An open C file, closed when dropped.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

#if !defined(_WIN32)
struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
#endif

}  // namespace

#if defined(_WIN32)

// The C runtime's fopen ignores "x"; _O_EXCL is what makes the creation exclusive.
static FileHandle createNewFile(const fs::path& path) {
  int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FileHandle file(_fdopen(fd, "wb"));
  if (!file) {
    int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
}

// Opens a file for reading; a FIFO or a device is refused (the reason in `error`).
static FileHandle openInput(const fs::path& path, DiskError& error, FileFacts* facts, Links links) {
  std::error_code ignored;
  if (links == Links::notFollowed && fs::is_symlink(fs::symlink_status(path, ignored))) {
    error = DiskError{errorText(ELOOP)};
    return nullptr;
  }
  // Windows refuses to open a directory as "access denied", which it is not.
  if (fs::is_directory(path, ignored)) {
    error = DiskError{errorText(EISDIR)};
    return nullptr;
  }
  FileHandle file(_wfopen(path.c_str(), L"rb"));
  if (!file) {
    error = DiskError::fromErrno(errno);
    return nullptr;
  }
  struct _stat64 status;
  if (_fstat64(_fileno(file.get()), &status) != 0) {
    error = DiskError::fromErrno(errno);
    return nullptr;
  }
  if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    error = DiskError{(status.st_mode & _S_IFMT) == _S_IFDIR ? errorText(EISDIR) : notARegularFile};
    return nullptr;
  }
  if (facts) *facts = FileFacts{static_cast<std::uint64_t>(status.st_size)};
  return file;
}

// A new file takes the access rules of its folder, which is what a replaced menu had too.
static void giveOwnerAndMode(std::FILE*, const FileFacts&) {}

// Moves `from` over `to`. A file that another program has open (the BBS showing this very
// menu to a caller) cannot be replaced until it is closed; a caller's read takes moments,
// so the move is tried again for about a second before it counts as failed.
static std::string replaceFile(const fs::path& from, const fs::path& to) {
  constexpr int attempts = 20;
  constexpr DWORD pauseMilliseconds = 50;
  DWORD error = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) Sleep(pauseMilliseconds);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return std::string();
    }
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
        error != ERROR_LOCK_VIOLATION) {
      break;
    }
  }
  return windowsErrorText(error);
}

#else

static FileHandle createNewFile(const fs::path& path) {
  return FileHandle(std::fopen(path.c_str(), "wbx"));
}

// Opens a file for reading without waiting for a writer (a FIFO would wait for ever), then
// refuses anything that is not a regular file: a FIFO, a device, a socket, a directory. The
// descriptor stays non-blocking, which a regular file's reads do not heed. -1 on failure.
static int openInput(const fs::path& path, DiskError& error, FileFacts* facts, Links links) {
  const int noFollow = links == Links::notFollowed ? O_NOFOLLOW : 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow);
  if (fd < 0) {
    error = DiskError::fromErrno(errno);
    return -1;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) {
    error = DiskError::fromErrno(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    error = DiskError{S_ISDIR(status.st_mode) ? errorText(EISDIR) : notARegularFile};
    ::close(fd);
    return -1;
  }
  if (facts) {
    *facts = FileFacts{static_cast<std::uint64_t>(status.st_size),
                       static_cast<unsigned>(status.st_mode & 0777),
                       static_cast<long>(status.st_uid), static_cast<long>(status.st_gid)};
  }
  return fd;
}

// The owner first: a change of owner may clear permission bits. Only root may give a file to
// another user; any user may give it a group of their own. What is refused stays as made.
static void giveOwnerAndMode(std::FILE* file, const FileFacts& facts) {
  int fd = ::fileno(file);
  struct stat now;
  if (facts.owner < 0 || facts.group < 0 || ::fstat(fd, &now) != 0) return;
  auto owner = static_cast<uid_t>(facts.owner);
  auto group = static_cast<gid_t>(facts.group);
  if (now.st_uid != owner || now.st_gid != group) {
    if (::fchown(fd, owner, group) != 0 && now.st_gid != group) {
      [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), group);
    }
  }
  if ((now.st_mode & 0777) != facts.mode) {
    [[maybe_unused]] int ignored = ::fchmod(fd, static_cast<mode_t>(facts.mode));
  }
}

// rename(2) replaces the target in one step, also while others have it open.
static std::string replaceFile(const fs::path& from, const fs::path& to) {
  std::error_code failure;
  fs::rename(from, to, failure);
  return failure ? failure.message() : std::string();
}

#endif

#if defined(__linux__) && defined(O_TMPFILE)

// A file without a name in `directory`, named by linkUnnamed once it is complete. A new menu
// then costs the directory one entry instead of a temporary entry and a rename, and a run
// that dies leaves nothing behind. Not every file system makes such files, and naming one
// without privileges takes /proc: otherwise null, and a named temporary file does instead.
static FileHandle createUnnamedFile(const fs::path& directory) {
  static const bool procFds = ::access("/proc/self/fd", F_OK) == 0;
  if (!procFds) return nullptr;
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FileHandle file(::fdopen(fd, "wb"));
  if (!file) ::close(fd);
  return file;
}

// Gives the unnamed file a name; fails with EEXIST when that name is taken.
static int linkUnnamed(std::FILE* file, const fs::path& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", ::fileno(file));
  return ::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

#else

static FileHandle createUnnamedFile(const fs::path&) { return nullptr; }
static int linkUnnamed(std::FILE*, const fs::path&) { return ENOTSUP; }

#endif

namespace {

class NativeFile final : public DiskFile {
 public:
  explicit NativeFile(FileHandle file) : file_(std::move(file)) {
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);  // the layer above buffers
  }

  std::size_t read(char* buffer, std::size_t size, DiskError& error) override {
    std::size_t n = std::fread(buffer, 1, size, file_.get());
    if (n < size && std::ferror(file_.get())) error = DiskError::fromErrno(errno);
    return n;
  }

  DiskError rewind() override {
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0) return DiskError::fromErrno(errno);
    return {};
  }

  void takeOwnerAndMode(const FileFacts& facts) override { giveOwnerAndMode(file_.get(), facts); }

  DiskError write(const char* bytes, std::size_t size) override {
    if (std::fwrite(bytes, 1, size, file_.get()) != size) return DiskError::fromErrno(errno);
    return {};
  }

  DiskError sync() override { return syncFileData(file_.get()); }
  void startWriteBack() override { startFileWriteBack(file_.get()); }
  DiskError waitWrittenBack() override { return waitFileWrittenBack(file_.get()); }

  DiskError close() override {
    if (std::fclose(file_.release()) != 0) return DiskError::fromErrno(errno);
    return {};
  }

  DiskError link(const fs::path& path, bool& taken) override {
    int error = linkUnnamed(file_.get(), path);
    taken = error == EEXIST;
    return error == 0 ? DiskError{} : DiskError::fromErrno(error);
  }

 private:
  FileHandle file_;
};

#if !defined(_WIN32)
// A file opened for reading, read straight from its descriptor: a re-run reads every menu it
// compares, and a C stream around each would cost system calls of its own.
class InputDescriptor final : public DiskFile {
 public:
  explicit InputDescriptor(int fd) : fd_(fd) {}
  ~InputDescriptor() override {
    if (fd_ >= 0) ::close(fd_);
  }
  InputDescriptor(const InputDescriptor&) = delete;
  InputDescriptor& operator=(const InputDescriptor&) = delete;

  std::size_t read(char* buffer, std::size_t size, DiskError& error) override {
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::read(fd_, buffer + done, size - done);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = DiskError::fromErrno(errno);
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  DiskError rewind() override {
    if (::lseek(fd_, 0, SEEK_SET) != 0) return DiskError::fromErrno(errno);
    return {};
  }

  void takeOwnerAndMode(const FileFacts&) override {}

  DiskError write(const char*, std::size_t) override { return DiskError::fromErrno(EBADF); }

  DiskError sync() override { return {}; }  // nothing written

  DiskError close() override {
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return DiskError::fromErrno(errno);
    return {};
  }

  DiskError link(const fs::path&, bool& taken) override {
    taken = false;
    return DiskError::fromErrno(ENOTSUP);
  }

 private:
  int fd_;
};
#endif

class NativeDisk final : public Disk {
 public:
  DiskError list(const fs::path& directory, std::vector<fs::path>& names) override {
#if !defined(_WIN32)
    // A menu directory holds thousands of files: read the names as they stand, without the
    // full path of each that a directory iterator makes.
    std::unique_ptr<DIR, DirectoryCloser> listed(::opendir(directory.c_str()));
    if (!listed) return DiskError::fromErrno(errno);
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(listed.get());
      if (!entry) break;
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    return errno == 0 ? DiskError{} : DiskError::fromErrno(errno);
#else
    std::error_code failure;
    fs::directory_iterator it(directory, failure);
    for (fs::directory_iterator end; !failure && it != end; it.increment(failure)) {
      names.push_back(it->path().filename());
    }
    if (!failure) return {};
    return DiskError{failure.message(), failure == std::errc::no_such_file_or_directory};
#endif
  }

  EntryKind kindOf(const fs::path& path) override {
    std::error_code ignored;
    fs::file_status status = fs::status(path, ignored);
    if (fs::is_regular_file(status)) return EntryKind::regularFile;
    if (fs::is_directory(status)) return EntryKind::directory;
    return fs::exists(status) ? EntryKind::other : EntryKind::none;
  }

  bool entryExists(const fs::path& path) override {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
  }

  std::unique_ptr<DiskFile> openForInput(const fs::path& path, DiskError& error, FileFacts* facts,
                                         Links links) override {
#if defined(_WIN32)
    FileHandle file = openInput(path, error, facts, links);
    if (!file) return nullptr;
    return std::make_unique<NativeFile>(std::move(file));
#else
    int fd = openInput(path, error, facts, links);
    if (fd < 0) return nullptr;
    return std::make_unique<InputDescriptor>(fd);
#endif
  }

  std::unique_ptr<DiskFile> createNew(const fs::path& path, DiskError& error,
                                      bool& taken) override {
    FileHandle file = createNewFile(path);
    if (!file) {
      taken = errno == EEXIST;
      error = DiskError::fromErrno(errno);
      return nullptr;
    }
    return std::make_unique<NativeFile>(std::move(file));
  }

  std::unique_ptr<DiskFile> createUnnamed(const fs::path& directory) override {
    FileHandle file = createUnnamedFile(directory);
    if (!file) return nullptr;
    return std::make_unique<NativeFile>(std::move(file));
  }

  DiskError replace(const fs::path& from, const fs::path& to) override {
    std::string failure = replaceFile(from, to);
    return DiskError{failure};
  }
  DiskError moveToNew(const fs::path& from, const fs::path& to, bool& taken) override {
    return moveToNewName(from, to, taken);
  }
  DiskError copyTimes(const fs::path& from, const fs::path& to) override {
    return copyFileTimes(from, to);
  }

  std::optional<std::string> linkTarget(const fs::path& path) override {
    std::error_code failure;
    if (!fs::is_symlink(fs::symlink_status(path, failure))) return std::nullopt;
    fs::path target = fs::read_symlink(path, failure);
    if (failure) return std::string();
    return narrowName(target).value_or(target.string());
  }

  bool isOwnRegularFile(const fs::path& path) override {
#if defined(_WIN32)
    // A file's owner on Windows is a matter of its access rules, which a user who may write
    // in the folder may change anyway.
    std::error_code ignored;
    return fs::is_regular_file(fs::symlink_status(path, ignored));
#else
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
#endif
  }

  DiskError syncDirectory(const fs::path& directory) override {
    return syncDirectoryEntries(directory);
  }

  bool syncsWithDirectory(const fs::path& directory) override {
    return onJournaledFileSystem(directory);
  }

  std::unique_ptr<DiskLock> openLock(const fs::path& path, bool create, DiskError& error) override {
    return openLockFile(path, create, error);
  }

  std::unique_ptr<DiskLock> openDirectoryLock(const fs::path& directory, std::string_view lockName,
                                              DiskError& error) override {
    return openDirectoryLockOf(directory, lockName, error);
  }

  void remove(const fs::path& path) override {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  DiskError createDirectory(const fs::path& path) override {
    std::error_code failure;
    if (fs::create_directory(path, failure)) return {};
    return failure ? DiskError{failure.message(), false} : DiskError::fromErrno(EEXIST);
  }

  std::optional<fs::path> canonical(const fs::path& path) override {
    std::error_code failure;
    fs::path found = fs::canonical(path, failure);
    if (failure) return std::nullopt;
    return found;
  }
};

}  // namespace

Disk& Disk::machine() {
  static NativeDisk disk;
  return disk;
}

}  // namespace zantor::host
