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
  fingerprint.hash = hash.hexDigest();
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

// A copy, which every file system can make, with the old file's owner and mode; the old file
// itself is then replaced as any other.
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
  for (int n = 1; n <= keptNamesTried; ++n) {
    const std::string name = keptName(targetName_, n);
    const fs::path path = directory_ / nativeName(name);
    bool taken = false;
    std::unique_ptr<DiskFile> to = disk.createNew(path, failure, taken);
    if (!to && taken) continue;
    if (!to) return "cannot be kept as " + name + ": " + failure.reason;
    to->takeOwnerAndMode(facts);
    std::string reason = copyInto(*from, *to);
    // On the disk before the file it keeps is replaced.
    if (reason.empty()) {
      reason = fileSystem_->injectFault(IoOp::sync) ? errorText(EIO) : to->sync().reason;
    }
    DiskError closed = to->close();
    if (reason.empty() && closed) reason = closed.reason;
    if (!reason.empty()) {
      disk.remove(path);
      return "cannot be kept as " + name + ": " + reason;
    }
    keptAs_ = name;
    fileSystem_->noteCreated(directory_, name);
    return {};
  }
  return "cannot be kept: " + keptName(targetName_, 1) + " to " +
         keptName(targetName_, keptNamesTried) + " are all taken";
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
