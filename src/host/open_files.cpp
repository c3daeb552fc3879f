#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "host/file_system.h"

namespace zantor::host {

namespace fs = std::filesystem;

// ---- Blocks ---------------------------------------------------------------------------------

std::unique_ptr<char[]> FileSystem::takeBuffer() {
  {
    std::lock_guard<std::mutex> hold(spareLock_);
    if (!spareBuffers_.empty()) {
      std::unique_ptr<char[]> buffer = std::move(spareBuffers_.back());
      spareBuffers_.pop_back();
      return buffer;
    }
  }
  // Allocated outside the lock, and not initialised: whoever takes a block must fill it before
  // reading from it.
  return std::unique_ptr<char[]>(new char[ReplacementFile::bufferSize]);
}

void FileSystem::giveBack(std::unique_ptr<char[]>& buffer) {
  // Each file holds two blocks at most: the run's own thread has four files open at once,
  // each of its eight worker threads two.
  if (buffer) {
    std::lock_guard<std::mutex> hold(spareLock_);
    // The limit is the sum of those counts: 4 files * 2 blocks + 8 threads * 2 files * 2 blocks =
    // 40.
    if (spareBuffers_.size() < 40) spareBuffers_.push_back(std::move(buffer));
  }
  // Frees the block when the list was full; otherwise the pointer is already null. Either way the
  // caller no longer has it, and giving it back twice does no harm.
  buffer.reset();
}

void FileSystem::releaseSpareBuffers() {
  std::lock_guard<std::mutex> hold(spareLock_);
  spareBuffers_.clear();
}

// ---- ReplacementFile --------------------------------------------------------------------------

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    fileSystem_ = other.fileSystem_;
    directory_ = std::move(other.directory_);
    targetName_ = std::move(other.targetName_);
    otherSpellings_ = std::move(other.otherSpellings_);
    temporaryPath_ = std::move(other.temporaryPath_);
    unnamed_ = other.unnamed_;
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
    error_ = std::move(other.error_);
    old_ = std::move(other.old_);
    oldFacts_ = other.oldFacts_;
    oldBuffer_ = std::move(other.oldBuffer_);
    rule_ = other.rule_;
    judged_ = other.judged_;
    keepOld_ = other.keepOld_;
    leftInPlace_ = other.leftInPlace_;
    hashing_ = other.hashing_;
    hash_ = other.hash_;
    digest_ = std::move(other.digest_);
    hashed_ = other.hashed_;
    keptAs_ = std::move(other.keptAs_);
    matched_ = other.matched_;
    open_ = std::exchange(other.open_, false);
    differs_ = other.differs_;
    finished_ = other.finished_;
    checkOnly_ = other.checkOnly_;
    upToDate_ = other.upToDate_;
    readFailed_ = other.readFailed_;
    replacedLink_ = std::move(other.replacedLink_);
    synced_ = other.synced_;
    byDirectory_ = other.byDirectory_;
    keepsBytes_ = other.keepsBytes_;
    kept_ = std::move(other.kept_);
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { discard(); }

std::filesystem::path ReplacementFile::targetPath() const {
  return directory_ / nativeName(targetName_);
}

std::string ReplacementFile::targetText() const { return besideText(targetName_); }

std::string ReplacementFile::besideText(std::string_view name) const {
  fs::path path = directory_ / nativeName(name);
  return narrowName(path).value_or(path.string());
}

// Drops what was not committed and leaves the target alone. commit leaves file_ null, so the
// destructor then removes nothing.
void ReplacementFile::discard() {
  open_ = false;
  old_.reset();
  if (!file_) return;
  // Closed before the removal, because Windows does not remove a file that is still open here. The
  // result does not matter for bytes thrown away.
  file_->close();
  file_.reset();
  if (unnamed_) return;  // gone with its last descriptor
  fileSystem_->disk_.remove(temporaryPath_);
}

void ReplacementFile::writeLong(std::string_view bytes) {
  if (!open_ || !error_.empty()) return;
  while (!bytes.empty()) {
    // A block that is exactly full waits until more bytes follow. A successful flush leaves used_
    // at 0, so the copy below always has room.
    if (used_ == bufferSize && !flush()) return;
    std::size_t n = std::min(bytes.size(), bufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void ReplacementFile::writeLongText(std::string_view text) {
  if (!open_ || !error_.empty()) return;
  const char* in = text.data();
  const char* end = in + text.size();
  while (in != end) {
    // With 7 bytes free, a round takes at most 3 characters, which fill 6 bytes if all are line
    // ends. With fewer than 2 free it could take none, and the loop would not move on.
    if (bufferSize - used_ < 2 && !flush()) return;
    // Room for every character, even if each is a line end.
    const char* stop = in + std::min<std::size_t>((bufferSize - used_) / 2, end - in);
    // The lines between line ends are copied whole.
    char* out = buffer_.get() + used_;
    while (in != stop) {
      const auto* lineEnd =
          static_cast<const char*>(std::memchr(in, '\n', static_cast<std::size_t>(stop - in)));
      const char* through = lineEnd ? lineEnd : stop;
      std::memcpy(out, in, static_cast<std::size_t>(through - in));
      out += through - in;
      in = through;
      if (lineEnd) {
        *out++ = '\r';
        *out++ = '\n';
        ++in;
      }
    }
    used_ = static_cast<std::size_t>(out - buffer_.get());
  }
}

void ReplacementFile::failReading(const std::string& reason) {
  error_ = reason;
  readFailed_ = true;
}

bool ReplacementFile::matchesOld(bool last) {
  if (differs_) return false;
  // Same length first: most changed menus differ in it, and need no read at all.
  std::uint64_t through = matched_ + used_;
  if (!old_ || through > oldFacts_.size || (last && through != oldFacts_.size)) {
    differs_ = true;
    judgeOld();
    return false;
  }
  if (used_ == 0) return true;
  if (!oldBuffer_) oldBuffer_ = fileSystem_->takeBuffer();
  if (fileSystem_->injectFault(IoOp::read)) {
    failReading(errorText(EIO));
    return false;
  }
  DiskError failure;
  std::size_t got = old_->read(oldBuffer_.get(), used_, failure);
  if (failure) {
    failReading(failure.reason);
    return false;
  }
  differs_ = got != used_ || std::memcmp(oldBuffer_.get(), buffer_.get(), used_) != 0;
  if (differs_) judgeOld();
  return !differs_;
}

// Needs oldBuffer_, which the comparison took before matched_ could grow. The block that differed
// is not counted in matched_; it is still in buffer_, and flush writes it afterwards.
bool ReplacementFile::copyMatchedBytes() {
  if (DiskError failure = old_->rewind()) {
    failReading(failure.reason);
    return false;
  }
  for (std::uint64_t left = matched_; left > 0;) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, bufferSize));
    if (fileSystem_->injectFault(IoOp::read)) {
      failReading(errorText(EIO));
      return false;
    }
    DiskError failure;
    std::size_t got = old_->read(oldBuffer_.get(), n, failure);
    if (failure || got != n) {
      // Shorter than when it was compared: changed by someone else meanwhile.
      failReading(failure ? failure.reason : errorText(EIO));
      return false;
    }
    if (fileSystem_->injectFault(IoOp::write)) {
      error_ = errorText(ENOSPC);
      return false;
    }
    if (DiskError written = file_->write(oldBuffer_.get(), n)) {
      error_ = written.reason;
      return false;
    }
    left -= n;
  }
  return true;
}

bool ReplacementFile::startNewFile() {
  Disk& disk = fileSystem_->disk_;
  file_ = disk.createUnnamed(directory_);
  unnamed_ = file_ != nullptr;
  // A hidden name beside the target, so that the move over it stays on one file system.
  DiskError failure;
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    temporaryPath_ = directory_ / nativeName("." + targetName_ + ".zt" +
                                             std::to_string(++fileSystem_->temporaryCounter_));
    bool taken = false;
    failure = DiskError{};
    file_ = disk.createNew(temporaryPath_, failure, taken);
    if (!file_ && !taken) break;
  }
  if (!file_) {
    error_ = failure ? failure.reason : errorText(EEXIST);
    return false;
  }
  byDirectory_ = fileSystem_->syncsWithDirectory(directory_);
  if (old_) {
    file_->takeOwnerAndMode(oldFacts_);
    if (matched_ > 0 && !copyMatchedBytes()) return false;
    old_.reset();
    fileSystem_->giveBack(oldBuffer_);
  }
  return true;
}

bool ReplacementFile::flush(bool last) {
  if (!error_.empty()) return false;
  if (keepsBytes_) kept_.append(buffer_.get(), used_);
  if (hashing_) {
    hash_.update(buffer_.get(), used_);
    hashed_ += used_;
  }
  if (!file_) {
    if (used_ == 0 && !last) return true;
    if (matchesOld(last)) {
      matched_ += used_;
      used_ = 0;
      return true;
    }
    if (!error_.empty()) return false;
    // Someone else's file stays: nothing is made in its place.
    if (checkOnly_ || leftInPlace_) {
      used_ = 0;
      return true;
    }
    if (!startNewFile()) return false;
  }
  if (used_ == 0) return true;
  if (fileSystem_->injectFault(IoOp::write)) {
    error_ = errorText(ENOSPC);
    return false;
  }
  if (DiskError failure = file_->write(buffer_.get(), used_)) {
    error_ = failure.reason;
    return false;
  }
  used_ = 0;
  return true;
}

// A link never replaces an existing name, so a new target takes one step and an existing one needs
// the detour. Returns an empty text on success.
std::string ReplacementFile::nameUnnamed() {
  fs::path target = directory_ / nativeName(targetName_);
  bool taken = false;
  DiskError error = file_->link(target, taken);
  if (!taken) return error.reason;
  // The target exists: a temporary name beside it, then the move over it in one step.
  for (int attempt = 0; attempt < 100 && taken; ++attempt) {
    temporaryPath_ = directory_ / nativeName("." + targetName_ + ".zt" +
                                             std::to_string(++fileSystem_->temporaryCounter_));
    taken = false;
    error = file_->link(temporaryPath_, taken);
  }
  if (error) return error.reason;
  DiskError failure = fileSystem_->disk_.replace(temporaryPath_, target);
  if (failure) fileSystem_->disk_.remove(temporaryPath_);
  return failure.reason;
}

bool ReplacementFile::commitUnnamed() {
  // An unnamed file is named while it is still open; closing it first would drop it.
  if (error_.empty() && fileSystem_->injectFault(IoOp::close)) error_ = errorText(EIO);
  if (error_.empty()) {
    error_ = fileSystem_->injectFault(IoOp::rename) ? errorText(EIO) : nameUnnamed();
  }
  DiskError closed = file_->close();
  file_.reset();
  if (closed && error_.empty()) error_ = closed.reason;
  if (!error_.empty()) return false;
  fileSystem_->noteCreated(directory_, targetName_);
  noteWritten();
  return true;
}

WrittenEntry ReplacementFile::writtenEntry() {
  if (!digest_) digest_ = hash_.digest();
  return {hashed_, *digest_};
}

void ReplacementFile::noteWritten() {
  if (hashing_) fileSystem_->writtenFiles_.noteWritten(directory_, targetName_, writtenEntry());
}

void ReplacementFile::journalWritten() {
  if (!hashing_ || !error_.empty()) return;
  error_ = fileSystem_->writtenFiles_
               .journal(fileSystem_->disk_, directory_, targetName_, writtenEntry())
               .reason;
}

void ReplacementFile::finishWriting() {
  if (!open_ || finished_) return;
  finished_ = true;
  flush(true);
  fileSystem_->giveBack(buffer_);
  fileSystem_->giveBack(oldBuffer_);
  // Nothing was made: the old file has been read to its end, or only a check was asked for.
  if (!file_) {
    old_.reset();
    return;
  }
  // The disk starts on the bytes here, on the thread that wrote them, while the workers go on
  // with the next files: the wait before the name (syncData, at the commit) then finds them
  // written, and costs little more than the file's own records.
  if (error_.empty()) file_->startWriteBack();
}

bool ReplacementFile::commit() {
  const bool keeps = keepsBytes_ && open_;
  if (!commitFile()) return false;
  if (keeps && fileSystem_->finishedFileSink_) {
    FinishedFile finished{targetName_, std::move(kept_), upToDate_, leftInPlace_};
    fileSystem_->finishedFileSink_(finished);
  }
  return true;
}

bool ReplacementFile::commitFile() {
  if (!open_) {
    if (error_.empty()) error_ = "not open";
    return false;
  }
  finishWriting();
  if (!file_) {
    // Nothing was made: the target holds these bytes, is someone else's, or only a check was
    // asked for.
    bool done = error_.empty();
    upToDate_ = done && !differs_;
    if (done && differs_ && keepOld_) keptAs_ = freeKeptName();
    if (done && !leftInPlace_ && !checkOnly_) noteWritten();
    discard();
    return done;
  }
  open_ = false;
  old_.reset();
  // The file there goes only once it is kept.
  if (keepOld_ && error_.empty()) error_ = keepOldFile();
  // The bytes are on the disk before the name points to them, and known as the program's.
  syncData();
  journalWritten();
  if (unnamed_) return commitUnnamed();
  bool closeFailed = fileSystem_->injectFault(IoOp::close);
  DiskError closed = file_->close();
  file_.reset();
  if (closed && !closeFailed) {
    closeFailed = true;
    if (error_.empty()) error_ = closed.reason;
  }
  if (closeFailed && error_.empty()) error_ = errorText(EIO);
  if (error_.empty()) {
    if (fileSystem_->injectFault(IoOp::rename)) {
      error_ = errorText(EIO);
    } else {
      error_ =
          fileSystem_->disk_.replace(temporaryPath_, directory_ / nativeName(targetName_)).reason;
    }
  }
  if (!error_.empty()) {
    fileSystem_->disk_.remove(temporaryPath_);
    return false;
  }
  fileSystem_->noteCreated(directory_, targetName_);
  noteWritten();
  return true;
}

DiskError FileSystem::makeDirectory(std::string_view dosPath) {
  std::string path(dosPath);
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  // The root, or a drive's: there already. A file system that only checks makes nothing.
  if (path.empty() || path.back() == ':' || checkOnly_) return {};
  Found found = lookUp(path);
  if (found.path) {
    return disk_.kindOf(*found.path) == EntryKind::directory ? DiskError{}
                                                             : DiskError::fromErrno(ENOTDIR);
  }
  if (!found.error.missing) return found.error;
  const std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) {
    if (DiskError failure = makeDirectory(path.substr(0, cut + 1))) return failure;
  }
  DiskError failure;
  std::optional<std::pair<fs::path, std::string>> place;
  {
    std::unique_lock<std::shared_mutex> hold(state_);
    place = resolveParent(path, &failure);
  }
  if (!place) return failure ? failure : DiskError::fromErrno(ENOENT);
  if (injectFault(IoOp::open)) return DiskError::fromErrno(EIO);
  if ((failure = disk_.createDirectory(place->first / nativeName(place->second)))) return failure;
  noteCreated(place->first, place->second);
  return {};
}

void FileSystem::removeFile(std::string_view dosPath) {
  if (checkOnly_) return;
  std::optional<fs::path> found = findExisting(dosPath);
  if (!found || disk_.kindOf(*found) != EntryKind::regularFile) return;
  disk_.remove(*found);
  // Gone from the directory's listing too; and the directory is synced, as for a new name,
  // before the run says it is done.
  std::unique_lock<std::shared_mutex> hold(state_);
  noteNamedIn(found->parent_path());
  auto listed = listings_.find(found->parent_path().native());
  if (listed == listings_.end()) return;
  const std::string name = narrowName(found->filename()).value_or(found->filename().string());
  std::vector<std::string>& names = listed->second.names;
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
  auto created = listed->second.created.find(asciiLowerCase(name));
  if (created != listed->second.created.end()) {
    std::vector<std::string>& spellings = created->second;
    spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  }
}

}  // namespace zantor::host
