#include "host/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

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

std::FILE* openNative(const fs::path& path, const char* mode) {
  return std::fopen(path.string().c_str(), mode);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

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
      if (fileSystem_->injectFault(IoOp::read)) {
        error_ = errorText(EIO);
        break;
      }
      filled_ = std::fread(buffer_.get(), 1, blockSize, file_);
      position_ = 0;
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
    buffer_ = std::move(other.buffer_);
    error_ = std::move(other.error_);
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  fs::remove(temporaryPath_, ignored);
}

void ReplacementFile::write(std::string_view bytes) {
  if (!file_ || !error_.empty()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= blockSize) flush();
}

void ReplacementFile::writeText(std::string_view text) {
  if (!file_ || !error_.empty()) return;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      buffer_.append(text.substr(start, i - start));
      buffer_.append("\r\n");
      start = i + 1;
    }
  }
  buffer_.append(text.substr(start));
  if (buffer_.size() >= blockSize) flush();
}

bool ReplacementFile::flush() {
  if (buffer_.empty() || !error_.empty()) return error_.empty();
  if (fileSystem_->injectFault(IoOp::write)) {
    error_ = errorText(ENOSPC);
    return false;
  }
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    error_ = errorText(errno ? errno : EIO);
    return false;
  }
  buffer_.clear();
  return true;
}

bool ReplacementFile::commit() {
  if (!file_) {
    if (error_.empty()) error_ = "not open";
    return false;
  }
  flush();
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
      std::error_code failure;
      fs::rename(temporaryPath_, directory_ / targetName_, failure);
      if (failure) error_ = failure.message();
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
  return FileSystem("/", here.empty() ? fs::path(".") : here);
}

const FileSystem::Listing& FileSystem::listing(const fs::path& directory) {
  std::string key = directory.string();
  auto found = listings_.find(key);
  if (found != listings_.end()) return found->second;
  Listing listing;
  std::error_code failure;
  for (fs::directory_iterator it(directory, failure), end; !failure && it != end;
       it.increment(failure)) {
    std::string name = it->path().filename().string();
    listing.byFoldedName[folded(name)].push_back(name);
  }
  for (auto& [name, names] : listing.byFoldedName) std::sort(names.begin(), names.end());
  return listings_.emplace(std::move(key), std::move(listing)).first->second;
}

std::optional<std::string> FileSystem::match(const fs::path& directory, const std::string& name) {
  const Listing& entries = listing(directory);
  auto found = entries.byFoldedName.find(folded(name));
  if (found == entries.byFoldedName.end() || found->second.empty()) return std::nullopt;
  const std::vector<std::string>& names = found->second;
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  return names.front();
}

void FileSystem::noteCreated(const fs::path& directory, const std::string& name) {
  auto found = listings_.find(directory.string());
  if (found == listings_.end()) return;  // listed afresh when first needed
  std::vector<std::string>& names = found->second.byFoldedName[folded(name)];
  auto place = std::lower_bound(names.begin(), names.end(), name);
  if (place == names.end() || *place != name) names.insert(place, name);
}

std::optional<std::pair<fs::path, std::string>> FileSystem::resolveParent(
    std::string_view dosPath) {
  fs::path at;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    at = driveRoot_;
    rest.remove_prefix(2);
  } else if (!rest.empty() && isSeparator(rest.front())) {
    at = fs::path("/");
  } else {
    at = workDirectory_;
  }

  std::vector<std::string> components;
  std::string current;
  for (char c : rest) {
    if (isSeparator(c)) {
      if (!current.empty()) components.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  std::string last = std::move(current);  // empty when the path ends in a separator

  for (const std::string& component : components) {
    if (component == ".") continue;
    if (component == "..") {
      at = at.parent_path();
      continue;
    }
    std::optional<std::string> name = match(at, component);
    if (!name) return std::nullopt;
    at /= *name;
  }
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
  return directory / *name;
}

std::optional<fs::path> FileSystem::placeFor(std::string_view dosPath) {
  auto parent = resolveParent(dosPath);
  if (!parent) return std::nullopt;
  auto& [directory, last] = *parent;
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  std::error_code failure;
  if (!fs::is_directory(directory, failure)) return std::nullopt;
  std::optional<std::string> name = match(directory, last);
  return directory / (name ? *name : last);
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
  file.file_ = openNative(*path, "rb");
  if (!file.file_) {
    file.missing_ = errno == ENOENT;
    file.error_ = errorText(errno);
    return file;
  }
  std::setvbuf(file.file_, nullptr, _IONBF, 0);
  file.buffer_ = std::make_unique<char[]>(blockSize);
  return file;
}

ReplacementFile FileSystem::createReplacing(std::string_view dosPath) {
  ReplacementFile file;
  file.fileSystem_ = this;
  std::optional<fs::path> target = placeFor(dosPath);
  if (!target) {
    file.error_ = errorText(ENOENT);
    return file;
  }
  if (injectFault(IoOp::open)) {
    file.error_ = errorText(EIO);
    return file;
  }
  file.directory_ = target->parent_path();
  file.targetName_ = target->filename().string();
  // A hidden name beside the target, so that the move over it stays on one file system.
  for (int attempt = 0; attempt < 100 && !file.file_; ++attempt) {
    file.temporaryPath_ = file.directory_ / ("." + file.targetName_ + ".zt" +
                                             std::to_string(++temporaryCounter_));
    file.file_ = openNative(file.temporaryPath_, "wbx");
    if (!file.file_ && errno != EEXIST) break;
  }
  if (!file.file_) {
    file.error_ = errorText(errno);
    return file;
  }
  std::setvbuf(file.file_, nullptr, _IONBF, 0);
  file.buffer_.reserve(blockSize + 4096);
  return file;
}

}  // namespace zantor::host
