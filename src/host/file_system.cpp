#include "host/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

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
#include <unistd.h>
#endif

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t blockSize = 64 * 1024;

std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string errorText(int error) { return std::strerror(error); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasLowerCase(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Orders names by their lower-case form, as memcmp orders bytes.
int compareFolded(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string upperCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Whether the directory holds an entry of this exact name, as a listing would show it: a
// dangling link counts.
bool entryExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

#if defined(_WIN32)
// Windows folds the case of names itself, so its listings keep every name.
constexpr bool listingsMayLeaveNamesOut = false;
#else
constexpr bool listingsMayLeaveNamesOut = true;
#endif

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

std::FILE* openForInput(const fs::path& path) { return _wfopen(path.c_str(), L"rb"); }

// The C runtime's fopen ignores "x"; _O_EXCL is what makes the creation exclusive.
std::FILE* createNew(const fs::path& path) {
  int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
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

std::FILE* openForInput(const fs::path& path) { return std::fopen(path.c_str(), "rb"); }

std::FILE* createNew(const fs::path& path) { return std::fopen(path.c_str(), "wbx"); }

// rename(2) replaces the target in one step, also while others have it open.
std::string replaceFile(const fs::path& from, const fs::path& to) {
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
std::FILE* createUnnamed(const fs::path& directory) {
  static const bool procFds = ::access("/proc/self/fd", F_OK) == 0;
  if (!procFds) return nullptr;
  int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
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

std::FILE* createUnnamed(const fs::path&) { return nullptr; }
int linkUnnamed(std::FILE*, const fs::path&) { return ENOTSUP; }

#endif

}  // namespace

// ---- InputFile ------------------------------------------------------------------------------

InputFile::InputFile(InputFile&& other) noexcept { *this = std::move(other); }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    fileSystem_ = other.fileSystem_;
    missing_ = other.missing_;
    error_ = std::move(other.error_);
    buffer_ = std::move(other.buffer_);
    position_ = std::exchange(other.position_, 0);
    filled_ = std::exchange(other.filled_, 0);
    ended_ = std::exchange(other.ended_, false);
  }
  return *this;
}

InputFile::~InputFile() {
  if (file_) std::fclose(file_);
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size && file_ && error_.empty()) {
    if (position_ == filled_) {
      if (ended_) break;
      if (fileSystem_->injectFault(IoOp::read)) {
        error_ = errorText(EIO);
        break;
      }
      filled_ = std::fread(buffer_.get(), 1, blockSize, file_);
      position_ = 0;
      // fread stops short only at the end of the file or on an error: no need to ask again.
      ended_ = filled_ < blockSize;
      if (filled_ == 0) {
        if (std::ferror(file_)) error_ = errorText(errno ? errno : EIO);
        break;
      }
    }
    std::size_t n = std::min(size - done, filled_ - position_);
    std::memcpy(buffer + done, buffer_.get() + position_, n);
    position_ += n;
    done += n;
  }
  return done;
}

// ---- ReplacementFile --------------------------------------------------------------------------

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept { *this = std::move(other); }

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::exchange(other.file_, nullptr);
    fileSystem_ = other.fileSystem_;
    directory_ = std::move(other.directory_);
    targetName_ = std::move(other.targetName_);
    temporaryPath_ = std::move(other.temporaryPath_);
    unnamed_ = other.unnamed_;
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
    error_ = std::move(other.error_);
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  if (unnamed_) return;  // gone with its last descriptor
  std::error_code ignored;
  fs::remove(temporaryPath_, ignored);
}

void ReplacementFile::writeLong(std::string_view bytes) {
  if (!file_ || !error_.empty()) return;
  while (!bytes.empty()) {
    if (used_ == bufferSize && !flush()) return;
    std::size_t n = std::min(bytes.size(), bufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void ReplacementFile::writeLongText(std::string_view text) {
  if (!file_ || !error_.empty()) return;
  const char* in = text.data();
  const char* end = in + text.size();
  while (in != end) {
    if (bufferSize - used_ < 2 && !flush()) return;
    // Room for every character, even if each is a line end.
    const char* stop = in + std::min<std::size_t>((bufferSize - used_) / 2, end - in);
    char* out = buffer_.get() + used_;
    for (; in != stop; ++in) {
      if (*in == '\n') *out++ = '\r';
      *out++ = *in;
    }
    used_ = static_cast<std::size_t>(out - buffer_.get());
  }
}

bool ReplacementFile::flush() {
  if (used_ == 0 || !error_.empty()) return error_.empty();
  if (fileSystem_->injectFault(IoOp::write)) {
    error_ = errorText(ENOSPC);
    return false;
  }
  if (std::fwrite(buffer_.get(), 1, used_, file_) != used_) {
    error_ = errorText(errno ? errno : EIO);
    return false;
  }
  used_ = 0;
  return true;
}

std::string ReplacementFile::nameUnnamed() {
  fs::path target = directory_ / nativeName(targetName_);
  int error = linkUnnamed(file_, target);
  if (error != EEXIST) return error == 0 ? std::string() : errorText(error);
  // The target exists: a temporary name beside it, then the move over it in one step.
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    temporaryPath_ = directory_ / nativeName("." + targetName_ + ".zt" +
                                             std::to_string(++fileSystem_->temporaryCounter_));
    error = linkUnnamed(file_, temporaryPath_);
  }
  if (error != 0) return errorText(error);
  std::string failure = replaceFile(temporaryPath_, target);
  if (!failure.empty()) {
    std::error_code ignored;
    fs::remove(temporaryPath_, ignored);
  }
  return failure;
}

bool ReplacementFile::commitUnnamed() {
  // An unnamed file is named while it is still open; closing it first would drop it.
  if (error_.empty() && fileSystem_->injectFault(IoOp::close)) error_ = errorText(EIO);
  if (error_.empty()) {
    error_ = fileSystem_->injectFault(IoOp::rename) ? errorText(EIO) : nameUnnamed();
  }
  std::FILE* file = std::exchange(file_, nullptr);
  if (std::fclose(file) != 0 && error_.empty()) error_ = errorText(errno ? errno : EIO);
  if (!error_.empty()) return false;
  fileSystem_->noteCreated(directory_, targetName_);
  return true;
}

bool ReplacementFile::commit() {
  if (!file_) {
    if (error_.empty()) error_ = "not open";
    return false;
  }
  flush();
  if (unnamed_) return commitUnnamed();
  std::FILE* file = std::exchange(file_, nullptr);
  bool closeFailed = fileSystem_->injectFault(IoOp::close);
  if (std::fclose(file) != 0 && !closeFailed) {
    closeFailed = true;
    if (error_.empty()) error_ = errorText(errno ? errno : EIO);
  }
  if (closeFailed && error_.empty()) error_ = errorText(EIO);
  if (error_.empty()) {
    if (fileSystem_->injectFault(IoOp::rename)) {
      error_ = errorText(EIO);
    } else {
      error_ = replaceFile(temporaryPath_, directory_ / nativeName(targetName_));
    }
  }
  if (!error_.empty()) {
    std::error_code ignored;
    fs::remove(temporaryPath_, ignored);
    return false;
  }
  fileSystem_->noteCreated(directory_, targetName_);
  return true;
}

// ---- FileSystem -------------------------------------------------------------------------------

FileSystem::FileSystem(fs::path driveRoot, fs::path workDirectory)
    : driveRoot_(std::move(driveRoot)), workDirectory_(std::move(workDirectory)) {}

FileSystem FileSystem::forThisMachine() {
  std::error_code ignored;
  fs::path here = fs::current_path(ignored);
#if defined(_WIN32)
  fs::path driveRoot;  // "C:\\SBBS\\" is the C: drive's
#else
  fs::path driveRoot("/");
#endif
  return FileSystem(std::move(driveRoot), here.empty() ? fs::path(".") : here);
}

FileSystem::Listing& FileSystem::listing(const fs::path& directory, ListingUse use) {
  auto found = listings_.find(directory.native());
  if (found != listings_.end() && (found->second.complete || use == ListingUse::placement)) {
    return found->second;
  }
  Listing listing;
  listing.complete = use == ListingUse::lookup || !listingsMayLeaveNamesOut;
  std::error_code failure;
  fs::directory_iterator it(directory, failure);
  listing.exists = !failure;
  for (fs::directory_iterator end; !failure && it != end; it.increment(failure)) {
    std::optional<std::string> name = narrowName(it->path().filename());
    if (!name || (!listing.complete && !hasLowerCase(*name))) continue;
    listing.names.push_back(std::move(*name));
  }
  std::sort(listing.names.begin(), listing.names.end(),
            [](const std::string& a, const std::string& b) {
              int order = compareFolded(a, b);
              return order != 0 ? order < 0 : a < b;
            });
  listing.names.shrink_to_fit();
  if (found != listings_.end()) {
    found->second = std::move(listing);
    return found->second;
  }
  return listings_.emplace(directory.native(), std::move(listing)).first->second;
}

FileSystem::Spellings FileSystem::spellings(const Listing& listing, std::string_view name) {
  Spellings out;
  auto [from, to] = std::equal_range(
      listing.names.begin(), listing.names.end(), name,
      [](std::string_view a, std::string_view b) { return compareFolded(a, b) < 0; });
  if (from != to) {
    out.first = *from;
    out.exact = std::find(from, to, name) != to;
  }
  if (!listing.created.empty()) {
    auto created = listing.created.find(folded(name));
    if (created != listing.created.end() && !created->second.empty()) {
      const std::string& front = created->second.front();
      if (out.first.empty() || front < out.first) out.first = front;
      out.exact = out.exact || std::find(created->second.begin(), created->second.end(), name) !=
                                   created->second.end();
    }
  }
  return out;
}

std::optional<std::string> FileSystem::match(const fs::path& directory, const std::string& name) {
  Spellings found = spellings(listing(directory, ListingUse::lookup), name);
  if (found.exact) return name;
  if (found.first.empty()) {
#if defined(_WIN32)
    // Windows itself finds what the listing cannot match: an 8.3 short name (PROGRA~1),
    // a name whose case differs outside A to Z.
    std::error_code ignored;
    if (fs::exists(directory / nativeName(name), ignored)) return name;
#endif
    return std::nullopt;
  }
  return std::string(found.first);
}

// A directory that menus are written into may hold tens of thousands of them, all in upper
// case, and nothing is ever looked up in it for reading: its listing keeps only the names
// with a lower-case letter, and the rules of match() still give the same name. Of all the
// spellings of a name, the one in upper case is the first in byte order; any other holds a
// lower-case letter and so is in the listing. So a name in upper case with no other spelling
// listed is the answer whether or not it exists, and the disk is asked only when the listing
// holds another spelling: whether the exact one (or, for a name with a lower-case letter, the
// upper-case one) exists.
std::string FileSystem::placementName(const fs::path& directory, const std::string& name) {
  const Listing& entries = listing(directory, ListingUse::placement);
  if (entries.complete) return match(directory, name).value_or(name);
  Spellings others = spellings(entries, name);
  if (hasLowerCase(name)) {
    if (others.exact) return name;
    std::string upper = upperCase(name);
    if (entryExists(directory / nativeName(upper))) return upper;
  } else if (others.first.empty() || entryExists(directory / nativeName(name))) {
    return name;
  }
  return others.first.empty() ? name : std::string(others.first);
}

void FileSystem::noteCreated(const fs::path& directory, const std::string& name) {
  auto found = listings_.find(directory.native());
  if (found == listings_.end()) return;  // listed afresh when first needed
  Listing& entries = found->second;
  if (!entries.complete && !hasLowerCase(name)) return;  // see placementName
  if (spellings(entries, name).exact) return;
  std::vector<std::string>& names = entries.created[folded(name)];
  names.insert(std::lower_bound(names.begin(), names.end(), name), name);
  // A new name may now be the one that a path's component leads to.
  resolvedDirectories_.clear();
}

std::optional<std::pair<fs::path, std::string>> FileSystem::resolveParent(
    std::string_view dosPath) {
  fs::path at;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    // "C:SBBS" counts as "C:\\SBBS" here: there is no current directory per drive.
    at = driveRoot_.empty() ? nativeName(std::string(rest.substr(0, 2)) + "\\") : driveRoot_;
    rest.remove_prefix(2);
  } else if (driveRoot_.empty() && rest.size() > 2 && isSeparator(rest[0]) &&
             isSeparator(rest[1]) && !isSeparator(rest[2])) {
    // \\server\share: the share is the root; a server cannot be listed for its shares.
    std::size_t server = rest.find_first_of("\\/", 2);
    std::size_t share = server == std::string_view::npos ? std::string_view::npos
                                                         : rest.find_first_of("\\/", server + 1);
    std::string root(rest.substr(0, share));
    std::replace(root.begin(), root.end(), '/', '\\');
    at = nativeName(root + "\\");
    rest.remove_prefix(share == std::string_view::npos ? rest.size() : share);
  } else if (!rest.empty() && isSeparator(rest.front())) {
    at = fs::path("/");
  } else {
    at = workDirectory_;
  }

  // The last component: empty when the path ends in a separator.
  std::size_t lastStart = rest.size();
  while (lastStart > 0 && !isSeparator(rest[lastStart - 1])) --lastStart;
  std::string last(rest.substr(lastStart));
  // Every menu of a run lies in the same directory: the way there is found once.
  std::string directoryPart(dosPath.substr(0, dosPath.size() - last.size()));
  auto known = resolvedDirectories_.find(directoryPart);
  if (known != resolvedDirectories_.end()) return std::make_pair(known->second, std::move(last));

  std::string_view components = rest.substr(0, lastStart);
  while (!components.empty()) {
    std::size_t end = 0;
    while (end < components.size() && !isSeparator(components[end])) ++end;
    std::string component(components.substr(0, end));
    components.remove_prefix(end < components.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      at = at.parent_path();
      continue;
    }
    std::optional<std::string> name = match(at, component);
    if (!name) return std::nullopt;
    at /= nativeName(*name);
  }
  resolvedDirectories_.emplace(std::move(directoryPart), at);
  return std::make_pair(std::move(at), std::move(last));
}

std::optional<fs::path> FileSystem::findExisting(std::string_view dosPath) {
  auto parent = resolveParent(dosPath);
  if (!parent) return std::nullopt;
  auto& [directory, last] = *parent;
  if (last.empty() || last == ".") return directory;
  if (last == "..") return directory.parent_path();
  std::optional<std::string> name = match(directory, last);
  if (!name) return std::nullopt;
  return directory / nativeName(*name);
}

std::optional<std::pair<fs::path, std::string>> FileSystem::resolvePlace(std::string_view dosPath) {
  auto parent = resolveParent(dosPath);
  if (!parent) return std::nullopt;
  auto& [directory, last] = *parent;
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  if (!listing(directory, ListingUse::placement).exists) return std::nullopt;
  last = placementName(directory, last);
  return parent;
}

std::optional<fs::path> FileSystem::placeFor(std::string_view dosPath) {
  auto place = resolvePlace(dosPath);
  if (!place) return std::nullopt;
  return place->first / nativeName(place->second);
}

InputFile FileSystem::openForReading(std::string_view dosPath) {
  InputFile file;
  file.fileSystem_ = this;
  std::optional<fs::path> path = findExisting(dosPath);
  if (!path) {
    file.missing_ = true;
    file.error_ = errorText(ENOENT);
    return file;
  }
  if (injectFault(IoOp::open)) {
    file.error_ = errorText(EIO);
    return file;
  }
  std::error_code failure;
  if (fs::is_directory(*path, failure)) {
    file.error_ = errorText(EISDIR);
    return file;
  }
  file.file_ = openForInput(*path);
  if (!file.file_) {
    file.missing_ = errno == ENOENT;
    file.error_ = errorText(errno);
    return file;
  }
  std::setvbuf(file.file_, nullptr, _IONBF, 0);
  file.buffer_.reset(new char[blockSize]);  // filled by the reads; not worth clearing first
  return file;
}

ReplacementFile FileSystem::createReplacing(std::string_view dosPath) {
  ReplacementFile file;
  file.fileSystem_ = this;
  auto place = resolvePlace(dosPath);
  if (!place) {
    file.error_ = errorText(ENOENT);
    return file;
  }
  if (injectFault(IoOp::open)) {
    file.error_ = errorText(EIO);
    return file;
  }
  file.directory_ = std::move(place->first);
  file.targetName_ = std::move(place->second);
  file.file_ = createUnnamed(file.directory_);
  file.unnamed_ = file.file_ != nullptr;
  // A hidden name beside the target, so that the move over it stays on one file system.
  for (int attempt = 0; attempt < 100 && !file.file_; ++attempt) {
    file.temporaryPath_ = file.directory_ / nativeName("." + file.targetName_ + ".zt" +
                                                       std::to_string(++temporaryCounter_));
    file.file_ = createNew(file.temporaryPath_);
    if (!file.file_ && errno != EEXIST) break;
  }
  if (!file.file_) {
    file.error_ = errorText(errno);
    return file;
  }
  std::setvbuf(file.file_, nullptr, _IONBF, 0);
  file.buffer_.reset(new char[ReplacementFile::bufferSize]);
  return file;
}

}  // namespace zantor::host
