#include "host/kept_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/file_system.h"
#include "host/text.h"

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

// Free names are looked for this far; a directory holding a thousand kept copies of one menu
// has something else wrong with it.
constexpr int keptNamesTried = 1000;

}  // namespace

std::string keptName(std::string_view target, int n) {
  std::string name(target);
  name += ".orig";
  if (n > 1) name += "." + std::to_string(n);
  return name;
}

// ---- ReplacementFile: the file there, kept -----------------------------------------------------

void ReplacementFile::judgeOld() {
  if (!rule_.isOwn || !old_ || judged_) return;
  judged_ = true;
  if (DiskError failure = old_->rewind()) {
    failReading(failure.reason);
    return;
  }
  if (!oldBuffer_) oldBuffer_ = fileSystem_->takeBuffer();
  FileFingerprint fingerprint;
  Sha256 hash;
  std::string& tail = fingerprint.tail;
  for (;;) {
    if (fileSystem_->injectFault(IoOp::read)) {
      failReading(errorText(EIO));
      return;
    }
    DiskError failure;
    const std::size_t got = old_->read(oldBuffer_.get(), bufferSize, failure);
    if (failure) {
      failReading(failure.reason);
      return;
    }
    hash.update(oldBuffer_.get(), got);
    fingerprint.size += got;
    tail.append(oldBuffer_.get(), got);
    if (tail.size() > ownTailSize) tail.erase(0, tail.size() - ownTailSize);
    if (got < bufferSize) break;
  }
  fingerprint.hash = hash.digest();
  const WrittenFiles& record = fileSystem_->writtenFiles_;
  const bool own =
      rule_.isOwn(record.records(directory_) ? record.found() : nullptr, targetName_, fingerprint);
  // The record no longer vouches for a file that is not the program's own any more.
  if (!own && hashing_) fileSystem_->writtenFiles_.noteRemoved(directory_, targetName_);
  if (rule_.foreign == ForeignFiles::keptBeside) {
    keepOld_ = !own;
  } else {
    leftInPlace_ = !own;
  }
}

std::string ReplacementFile::freeKeptName() const {
  for (int n = 1; n <= keptNamesTried; ++n) {
    std::string name = keptName(targetName_, n);
    if (!fileSystem_->disk_.entryExists(directory_ / nativeName(name))) return name;
  }
  return {};
}

// A copy, which every file system can make, with the old file's owner, mode and time stamps;
// the old file itself is then replaced as any other. The copy is written under a temporary
// name, synced, and only then moved to the first free kept name, so that a run killed on the
// way leaves no copy or a whole one (and a temporary file that the next run removes).
std::string ReplacementFile::keepOldFile() {
  Disk& disk = fileSystem_->disk_;
  DiskError failure;
  FileFacts facts;
  // What cannot be read of the file there is a failure to read it, as in the comparison.
  std::unique_ptr<DiskFile> from;
  if (!fileSystem_->injectFault(IoOp::open)) {
    from = disk.openForInput(targetPath(), failure, &facts, Links::notFollowed);
  }
  if (!from) {
    readFailed_ = true;
    return "cannot be kept: " + (failure ? failure.reason : errorText(EIO));
  }
  const std::string first = freeKeptName();
  if (first.empty()) {
    return "cannot be kept: " + keptName(targetName_, 1) + " to " +
           keptName(targetName_, keptNamesTried) + " are all taken";
  }
  fs::path temporary;
  std::unique_ptr<DiskFile> to;
  for (int attempt = 0; attempt < 100 && !to; ++attempt) {
    temporary = directory_ / nativeName("." + targetName_ + ".zt" +
                                        std::to_string(++fileSystem_->temporaryCounter_));
    bool taken = false;
    failure = DiskError{};
    to = disk.createNew(temporary, failure, taken);
    if (!to && !taken) break;
  }
  if (!to)
    return "cannot be kept as " + first + ": " + (failure ? failure.reason : errorText(EEXIST));
  to->takeOwnerAndMode(facts);
  std::string reason = copyInto(*from, *to);
  // On the disk before it is named, and named before the file it keeps is replaced.
  if (reason.empty()) {
    reason = fileSystem_->injectFault(IoOp::sync) ? errorText(EIO) : to->sync().reason;
  }
  DiskError closed = to->close();
  if (reason.empty() && closed) reason = closed.reason;
  // Time stamps that cannot be copied leave the copy's own: it is whole all the same.
  if (reason.empty()) disk.copyTimes(targetPath(), temporary);
  std::string name = first;
  for (int n = 1; reason.empty() && n <= keptNamesTried; ++n) {
    name = keptName(targetName_, n);
    bool taken = false;
    if (fileSystem_->injectFault(IoOp::rename)) {
      reason = errorText(EIO);
    } else if (DiskError moved = disk.moveToNew(temporary, directory_ / nativeName(name), taken)) {
      if (taken) continue;
      reason = moved.reason;
    } else {
      keptAs_ = name;
      break;
    }
  }
  if (keptAs_.empty()) {
    disk.remove(temporary);
    if (reason.empty()) return "cannot be kept: " + first + " and those after it are all taken";
    return "cannot be kept as " + name + ": " + reason;
  }
  fileSystem_->noteCreated(directory_, keptAs_);
  if (DiskError synced = fileSystem_->injectFault(IoOp::sync) ? DiskError{errorText(EIO)}
                                                              : disk.syncDirectory(directory_)) {
    return "cannot be kept as " + keptAs_ + ": " + synced.reason;
  }
  return {};
}

std::string ReplacementFile::copyInto(DiskFile& from, DiskFile& to) {
  std::unique_ptr<char[]> block = fileSystem_->takeBuffer();
  std::string reason;
  for (bool more = true; more && reason.empty();) {
    if (fileSystem_->injectFault(IoOp::read)) {
      reason = errorText(EIO);
      readFailed_ = true;
      break;
    }
    DiskError failure;
    const std::size_t got = from.read(block.get(), bufferSize, failure);
    more = got == bufferSize;
    if (failure) {
      reason = failure.reason;
      readFailed_ = true;
    } else if (got > 0 && fileSystem_->injectFault(IoOp::write)) {
      reason = errorText(ENOSPC);
    } else if (got > 0) {
      reason = to.write(block.get(), got).reason;
    }
  }
  fileSystem_->giveBack(block);
  return reason;
}

}  // namespace zantor::host
