#include "host/native_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

std::string errorText(int error) { return std::strerror(error); }

bool entryExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

#if defined(_WIN32)

// Names from the BBS world are bytes. Windows reads such bytes in the ANSI code page (as
// fopen would), and so does this layer, both ways, so that a name read from a directory
// compares equal to the same name written in ZANTOR.CFG. MinGW's std::filesystem reads narrow
// names as Latin-1 but writes them as UTF-8, so its own conversions cannot be used.
fs::path nativeName(std::string_view name) {
  if (name.empty()) return fs::path();
  int size = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  return fs::path(std::move(wide));
}

// Empty when the name has a character that the ANSI code page cannot write: no name from
// the BBS world can then be this one.
std::optional<std::string> narrowName(const fs::path& name) {
  const std::wstring& wide = name.native();
  if (wide.empty()) return std::string();
  BOOL lossy = FALSE;
  bool utf8 = GetACP() == CP_UTF8;  // takes neither the flag nor the default-character test
  DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL* lossyOut = utf8 ? nullptr : &lossy;
  int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, lossyOut);
  if (size <= 0 || lossy) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), length, bytes.data(), size, nullptr, lossyOut);
  return bytes;
}

namespace {

// The system's own text for an error, without the closing full stop that the messages add.
std::string windowsErrorText(DWORD error) {
  char* text = nullptr;
  DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = size > 0 && text ? std::string(text, size) : std::string();
  if (text) LocalFree(text);
  while (!out.empty() &&
         (out.back() == '.' || out.back() == ' ' || out.back() == '\r' || out.back() == '\n')) {
    out.pop_back();
  }
  return out.empty() ? "Windows error " + std::to_string(error) : out;
}

}  // namespace

FileHandle openForInput(const fs::path& path) { return FileHandle(_wfopen(path.c_str(), L"rb")); }

// The C runtime's fopen ignores "x"; _O_EXCL is what makes the creation exclusive.
FileHandle createNew(const fs::path& path) {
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

// Moves `from` over `to`. A file that another program has open (the BBS showing this very
// menu to a caller) cannot be replaced until it is closed; a caller's read takes moments,
// so the move is tried again for about a second before it counts as failed.
std::string replaceFile(const fs::path& from, const fs::path& to) {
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

fs::path nativeName(std::string_view name) { return fs::path(std::string(name)); }

std::optional<std::string> narrowName(const fs::path& name) { return name.string(); }

FileHandle openForInput(const fs::path& path) { return FileHandle(std::fopen(path.c_str(), "rb")); }

FileHandle createNew(const fs::path& path) { return FileHandle(std::fopen(path.c_str(), "wbx")); }

// rename(2) replaces the target in one step, also while others have it open.
std::string replaceFile(const fs::path& from, const fs::path& to) {
  std::error_code failure;
  fs::rename(from, to, failure);
  return failure ? failure.message() : std::string();
}

#endif

#if defined(_WIN32)

InputDescriptor& InputDescriptor::operator=(InputDescriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void InputDescriptor::reset() {
  if (fd_ >= 0) _close(std::exchange(fd_, -1));
}

long long InputDescriptor::read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    unsigned step = static_cast<unsigned>(std::min<std::size_t>(size - done, 1u << 30));
    int n = _read(fd_, buffer + done, step);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

bool InputDescriptor::rewind() { return _lseeki64(fd_, 0, SEEK_SET) == 0; }

InputDescriptor openRegularForInput(const fs::path& path, FileFacts& facts) {
  facts = FileFacts();
  InputDescriptor file(_wopen(path.c_str(), _O_RDONLY | _O_BINARY));
  if (!file) return file;
  struct _stat64 info;
  if (_fstat64(file.fd_, &info) != 0) return InputDescriptor();
  facts.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
  facts.size = static_cast<std::uint64_t>(info.st_size);
  if (!facts.regular) return InputDescriptor();
  return file;
}

// A new file takes the access rules of its folder, which is what a replaced menu had too.
void takeOwnerAndMode(std::FILE*, const FileFacts&) {}

#else

InputDescriptor& InputDescriptor::operator=(InputDescriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void InputDescriptor::reset() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

long long InputDescriptor::read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd_, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

bool InputDescriptor::rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

InputDescriptor openRegularForInput(const fs::path& path, FileFacts& facts) {
  facts = FileFacts();
  InputDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file) return file;
  struct stat info;
  if (::fstat(file.fd_, &info) != 0) return InputDescriptor();
  facts.regular = S_ISREG(info.st_mode);
  if (!facts.regular) return InputDescriptor();
  facts.size = static_cast<std::uint64_t>(info.st_size);
  facts.mode = static_cast<unsigned>(info.st_mode & 0777);
  facts.owner = static_cast<long>(info.st_uid);
  facts.group = static_cast<long>(info.st_gid);
  return file;
}

// The owner first: a change of owner may clear permission bits. Only root may give a file to
// another user; any user may give it a group of their own. What is refused stays as made.
void takeOwnerAndMode(std::FILE* file, const FileFacts& facts) {
  int fd = ::fileno(file);
  struct stat now;
  if (::fstat(fd, &now) != 0) return;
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

#endif

#if defined(__linux__) && defined(O_TMPFILE)

// A file without a name in `directory`, named by linkUnnamed once it is complete. A new menu
// then costs the directory one entry instead of a temporary entry and a rename, and a run
// that dies leaves nothing behind. Not every file system makes such files, and naming one
// without privileges takes /proc: otherwise null, and a named temporary file does instead.
FileHandle createUnnamed(const fs::path& directory) {
  static const bool procFds = ::access("/proc/self/fd", F_OK) == 0;
  if (!procFds) return nullptr;
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FileHandle file(::fdopen(fd, "wb"));
  if (!file) ::close(fd);
  return file;
}

// Gives the unnamed file a name; fails with EEXIST when that name is taken.
int linkUnnamed(std::FILE* file, const fs::path& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", ::fileno(file));
  return ::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

#else

FileHandle createUnnamed(const fs::path&) { return nullptr; }
int linkUnnamed(std::FILE*, const fs::path&) { return ENOTSUP; }

#endif

}  // namespace zantor::host
