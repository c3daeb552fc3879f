/*
 * Simulates a file system in one map from normalised path to entry. Opening and creating hand out
 * MemoryFile objects that share an entry's bytes, facts and times by pointer, so an open file goes
 * on working after its entry is moved or removed. Writes and syncs stamp a common counter, and
 * when a link or move gives a file a name, the stamps tell whether its bytes were synced first.
 * MemoryLock objects keep their shared state in a table on the disk. Files and locks refer back to
 * the disk, which must outlive them.
 */
#include "test_support/memory_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/native_file.h"

namespace zantor::host {

namespace fs = std::filesystem;

// An open file of a MemoryDisk: reading from the bytes the file held when it was opened, or
// writing into the bytes that it shares with its entry (none until an unnamed file is linked).
class MemoryFile final : public DiskFile {
 public:
  // Copies the entry's pointers and keeps no reference to the entry itself, which is why
  // createUnnamed can pass a temporary one.
  MemoryFile(MemoryDisk& disk, const MemoryDisk::Entry& entry, bool reading)
      : disk_(disk),
        bytes_(entry.bytes),
        facts_(entry.facts),
        times_(entry.times),
        reading_(reading) {}

  std::size_t read(char* buffer, std::size_t size, DiskError& error) override {
    if (!reading_) {
      error = DiskError::fromErrno(EBADF);
      return 0;
    }
    // Bytes are only ever appended, so position_ cannot pass the size and the subtraction cannot
    // wrap. Ten bytes read through a buffer of 4 come as 4, 4, 2 and then 0, which is the end and
    // not an error.
    std::size_t n = std::min(size, bytes_->size() - position_);
    std::memcpy(buffer, bytes_->data() + position_, n);
    position_ += n;
    return n;
  }

  DiskError rewind() override {
    if (!reading_) return DiskError::fromErrno(EBADF);
    position_ = 0;
    return {};
  }

  // The size in `facts` is left out: factsOf takes it from the bytes. The entry shares these
  // facts, so the change shows there at once.
  void takeOwnerAndMode(const FileFacts& facts) override {
    facts_->mode = facts.mode;
    facts_->owner = facts.owner;
    facts_->group = facts.group;
  }

  DiskError write(const char* bytes, std::size_t size) override {
    if (reading_) return DiskError::fromErrno(EBADF);
    bytes_->append(bytes, size);
    // The clock is raised before it is read, so the first stamp is 1 and 0 is left to mean "not
    // yet".
    times_->written = ++disk_.clock_;
    return {};
  }

  DiskError sync() override {
    times_->synced = ++disk_.clock_;
    ++disk_.syncCounts_.files;
    return {};
  }

  // Counted but not stamped: a write-back that was merely started does not make the bytes count as
  // synced.
  void startWriteBack() override { ++disk_.syncCounts_.writeBacksStarted; }

  DiskError waitWrittenBack() override {
    // Kept apart from `synced`, because noteNamed accepts this stamp only while syncWithDirectory_
    // is set.
    times_->writtenBack = ++disk_.clock_;
    ++disk_.syncCounts_.writeBacks;
    return {};
  }

  DiskError close() override { return {}; }

  // `taken` is set only once the parent directory has passed placeFor; an error before that leaves
  // it as the caller had it.
  DiskError link(const fs::path& path, bool& taken) override {
    std::string key = MemoryDisk::keyOf(path);
    if (DiskError error = disk_.placeFor(key)) return error;
    taken = disk_.entries_.count(key) != 0;
    if (taken) return DiskError::fromErrno(EEXIST);
    // The entry gets this file's own pointers, so bytes written after the link still appear under
    // the new name.
    disk_.entries_[key] = MemoryDisk::Entry{EntryKind::regularFile, bytes_, false, facts_, times_};
    disk_.noteNamed(key, *times_);
    return {};
  }

 private:
  MemoryDisk& disk_;
  std::shared_ptr<std::string> bytes_;
  std::shared_ptr<FileFacts> facts_;
  std::shared_ptr<MemoryDisk::DataTimes> times_;
  bool reading_;
  std::size_t position_ = 0;
};

namespace {

// The entry of a new regular file.
MemoryDisk::Entry newFile(std::string_view bytes = {}) {
  // `times` is left to its default, a fresh set of zero stamps for each file. Bytes passed in here
  // therefore do not count as written and need no sync before the file is moved.
  return MemoryDisk::Entry{EntryKind::regularFile, std::make_shared<std::string>(bytes), false,
                           std::make_shared<FileFacts>(FileFacts{0, 0644})};
}

}  // namespace

// The root must exist from the start: placeFor looks up the parent of a new key, and for "/a" that
// is "/".
MemoryDisk::MemoryDisk() { entries_["/"] = Entry{EntryKind::directory, nullptr, false, nullptr}; }

namespace {

// Whether `path` is already in its lexically normal form: absolute, without empty, "." or ".."
// components (one separator at the end aside). Most paths a run asks about are.
bool isNormal(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (std::size_t from = 1; from < path.size();) {
    // For the last component find gives npos, which min turns into the end of the path.
    std::size_t end = std::min(path.find('/', from), path.size());
    std::string_view component = path.substr(from, end - from);
    // An empty component passes only at the very end. "/a//b" is refused at its second slash,
    // while "/a//" passes and keyOf strips both slashes.
    if ((component.empty() && end != path.size() - 1) || component == "." || component == "..") {
      return false;
    }
    from = end + 1;
  }
  return true;
}

}  // namespace

// Different spellings of a path must meet in one key: "/a/./b/" and "/a/b" both give "/a/b". The
// work is on the text alone; no entry is looked up.
std::string MemoryDisk::keyOf(const fs::path& path) {
  std::string key = path.generic_string();
  if (!isNormal(key)) key = path.lexically_normal().generic_string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::string MemoryDisk::parentOf(const std::string& key) {
  std::size_t slash = key.rfind('/');
  // "/a/b" gives "/a" and "/a" gives "/". The root is its own parent, so code that climbs must
  // stop there itself.
  return slash == 0 || slash == std::string::npos ? "/" : key.substr(0, slash);
}

// Judges the direct parent and nothing else. Whether `key` itself is taken, and whether the
// directory is in readOnly_, is left to the callers.
DiskError MemoryDisk::placeFor(const std::string& key) {
  auto parent = entries_.find(parentOf(key));
  if (parent == entries_.end()) return DiskError::fromErrno(ENOENT);
  if (parent->second.kind != EntryKind::directory) return DiskError::fromErrno(ENOTDIR);
  if (parent->second.denied) return DiskError::fromErrno(EACCES);
  return {};
}

void MemoryDisk::addDirectory(const fs::path& path) {
  std::string key = keyOf(path);
  // Parents come first, and the test for "/" ends the recursion, since the root's parent is the
  // root again.
  if (key != "/") addDirectory(parentOf(key));
  // try_emplace leaves an existing entry as it is, so a directory that was denied stays denied.
  entries_.try_emplace(key, Entry{EntryKind::directory, nullptr, false, nullptr});
}

void MemoryDisk::addFile(const fs::path& path, std::string_view bytes) {
  std::string key = keyOf(path);
  addDirectory(parentOf(key));
  // A new entry with new bytes replaces the old one: a denied mark is lost, and a file already
  // open keeps the old bytes.
  entries_[key] = newFile(bytes);
}

void MemoryDisk::setOwnerAndMode(const fs::path& path, unsigned mode, long owner, long group) {
  auto found = entries_.find(keyOf(path));
  // Only regular files have facts; for other kinds the pointer is null, so the kind is tested
  // before it is followed.
  if (found == entries_.end() || found->second.kind != EntryKind::regularFile) return;
  *found->second.facts = FileFacts{0, mode, owner, group};
}

std::optional<FileFacts> MemoryDisk::factsOf(const fs::path& path) const {
  auto found = entries_.find(keyOf(path));
  if (found == entries_.end() || found->second.kind != EntryKind::regularFile) return std::nullopt;
  FileFacts facts = *found->second.facts;
  // The stored size is not kept up to date by writes, so it is filled in here, on a copy.
  facts.size = found->second.bytes->size();
  return facts;
}

void MemoryDisk::addSpecial(const fs::path& path) {
  std::string key = keyOf(path);
  addDirectory(parentOf(key));
  entries_[key] = Entry{EntryKind::other, nullptr, false, nullptr};
}

void MemoryDisk::deny(const fs::path& path) {
  auto found = entries_.find(keyOf(path));
  if (found != entries_.end()) found->second.denied = true;
}

// The mark is kept by path and not in the entry, so the directory need not exist yet.
void MemoryDisk::denyWrites(const fs::path& directory) { readOnly_.insert(keyOf(directory)); }

// Settings, the clock, sync records and lock holders stay; entries and read-only marks go. The
// root is put back because placeFor depends on it.
void MemoryDisk::clear() {
  entries_.clear();
  readOnly_.clear();
  entries_["/"] = Entry{EntryKind::directory, nullptr, false, nullptr};
}

std::map<std::string, std::string> MemoryDisk::files(const fs::path& root) const {
  std::string prefix = keyOf(root);
  // The slash keeps "/ab/x" out when the root is "/a". Under "/a" the file "/a/b/c" is then listed
  // as "b/c".
  if (prefix != "/") prefix += '/';
  std::map<std::string, std::string> out;
  for (const auto& [key, entry] : entries_) {
    if (entry.kind != EntryKind::regularFile || key.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    out.emplace(key.substr(prefix.size()), *entry.bytes);
  }
  return out;
}

DiskError MemoryDisk::list(const fs::path& directory, std::vector<fs::path>& names) {
  std::string key = keyOf(directory);
  auto found = entries_.find(key);
  if (found == entries_.end()) return DiskError::fromErrno(ENOENT);
  if (found->second.kind != EntryKind::directory) return DiskError::fromErrno(ENOTDIR);
  if (found->second.denied) return DiskError::fromErrno(EACCES);
  std::string prefix = key == "/" ? key : key + '/';
  // The map is sorted, so the keys that begin with the prefix lie together and the loop can stop
  // at the first that does not.
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string_view name = std::string_view(it->first).substr(prefix.size());
    // For "/a", "/a/b" yields "b", while "/a/b/c" leaves "b/c" and is dropped as lying deeper. The
    // name is empty when the root meets its own key.
    if (!name.empty() && name.find('/') == std::string_view::npos) {
      names.emplace_back(std::string(name));
    }
  }
  return {};
}

EntryKind MemoryDisk::kindOf(const fs::path& path) {
  auto found = entries_.find(keyOf(path));
  return found == entries_.end() ? EntryKind::none : found->second.kind;
}

bool MemoryDisk::entryExists(const fs::path& path) { return kindOf(path) != EntryKind::none; }

std::unique_ptr<DiskFile> MemoryDisk::openForInput(const fs::path& path, DiskError& error,
                                                   FileFacts* facts, Links) {
  std::string key = keyOf(path);
  // The assignment also clears an error left from an earlier call when the parent is in order.
  if ((error = placeFor(key))) return nullptr;
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    error = DiskError::fromErrno(ENOENT);
  } else if (found->second.denied) {
    error = DiskError::fromErrno(EACCES);
  } else if (found->second.kind == EntryKind::directory) {
    error = DiskError::fromErrno(EISDIR);
  } else if (found->second.kind != EntryKind::regularFile) {
    error = DiskError{notARegularFile};
  } else {
    // factsOf cannot come back empty here, as the branches above leave only regular files.
    if (facts) *facts = *factsOf(path);
    return std::make_unique<MemoryFile>(*this, found->second, true);
  }
  return nullptr;
}

std::unique_ptr<DiskFile> MemoryDisk::createNew(const fs::path& path, DiskError& error,
                                                bool& taken) {
  std::string key = keyOf(path);
  if ((error = placeFor(key))) return nullptr;
  // Tested before the name is looked up, so in a read-only directory even an existing name gives
  // EACCES and `taken` is not set.
  if (readOnly_.count(parentOf(key))) {
    error = DiskError::fromErrno(EACCES);
    return nullptr;
  }
  taken = entries_.count(key) != 0;
  if (taken) {
    error = DiskError::fromErrno(EEXIST);
    return nullptr;
  }
  // This name is not passed to noteNamed, which hears only of links and moves.
  const Entry& entry = entries_[key] = newFile();
  return std::make_unique<MemoryFile>(*this, entry, false);
}

// Null covers both a disk without unnamed files and a directory that takes none; no error tells
// them apart. Until it is linked, the bytes belong to the returned file alone.
std::unique_ptr<DiskFile> MemoryDisk::createUnnamed(const fs::path& directory) {
  if (!unnamedFiles_) return nullptr;
  auto found = entries_.find(keyOf(directory));
  if (found == entries_.end() || found->second.kind != EntryKind::directory ||
      found->second.denied || readOnly_.count(found->first)) {
    return nullptr;
  }
  return std::make_unique<MemoryFile>(*this, newFile(), false);
}

DiskError MemoryDisk::moveToNew(const fs::path& from, const fs::path& to, bool& taken) {
  // replace would overwrite the target, so an existing one has to be refused first, even when the
  // source is missing.
  taken = entries_.count(keyOf(to)) > 0;
  if (taken) return DiskError::fromErrno(EEXIST);
  return replace(from, to);
}

DiskError MemoryDisk::replace(const fs::path& from, const fs::path& to) {
  std::string source = keyOf(from);
  std::string target = keyOf(to);
  auto found = entries_.find(source);
  if (found == entries_.end()) return DiskError::fromErrno(ENOENT);
  if (DiskError error = placeFor(target)) return error;
  if (readOnly_.count(parentOf(target))) return DiskError::fromErrno(EACCES);
  auto old = entries_.find(target);
  if (old != entries_.end() && old->second.kind == EntryKind::directory) {
    return DiskError::fromErrno(EISDIR);
  }
  // A move onto itself succeeds and records no new name.
  if (source == target) return {};
  // Copied before the erase, which destroys what `found` points to.
  Entry moved = found->second;
  entries_.erase(found);
  // Must come before the std::move below, which empties moved.times.
  if (moved.kind == EntryKind::regularFile) noteNamed(target, *moved.times);
  entries_[target] = std::move(moved);
  return {};
}

void MemoryDisk::remove(const fs::path& path) {
  auto found = entries_.find(keyOf(path));
  // A missing path or a directory is passed over silently.
  if (found != entries_.end() && found->second.kind != EntryKind::directory) entries_.erase(found);
}

void MemoryDisk::noteNamed(const std::string& key, const DataTimes& times) {
  // Bytes written at 3 and written back at 4 count as synced at 4 if the directory sync covers
  // them, otherwise at 0, and the name is listed. A write at 5 after a sync at 4 is listed either
  // way.
  const std::uint64_t synced =
      std::max(times.synced, syncWithDirectory_ ? times.writtenBack : std::uint64_t{0});
  if (times.written != 0 && synced < times.written) namedBeforeSync_.push_back(key);
  // Noted even when the bytes were synced, because the name itself lasts only once syncDirectory
  // has been called.
  directoriesNotSynced_.insert(parentOf(key));
}

std::optional<std::string> MemoryDisk::linkTarget(const fs::path&) { return std::nullopt; }

bool MemoryDisk::isOwnRegularFile(const fs::path& path) {
  std::optional<FileFacts> facts = factsOf(path);
  return facts && facts->owner == user_;
}

DiskError MemoryDisk::syncDirectory(const fs::path& directory) {
  std::string key = keyOf(directory);
  // Anything but a directory, a regular file included, gives ENOENT.
  if (kindOf(directory) != EntryKind::directory) return DiskError::fromErrno(ENOENT);
  directoriesNotSynced_.erase(key);
  ++syncCounts_.directories;
  return {};
}

bool MemoryDisk::syncsWithDirectory(const fs::path&) { return syncWithDirectory_; }

// A lock of a MemoryDisk's lock file, released when dropped.
class MemoryLock final : public DiskLock {
 public:
  MemoryLock(MemoryDisk& disk, std::string key, bool supported = true)
      : disk_(disk), key_(std::move(key)), supported_(supported) {}
  ~MemoryLock() override {
    // A lock that was refused or not tried holds no share, and must not lower the count of those
    // that do.
    if (!held_) return;
    MemoryDisk::LockHolders& holders = disk_.locks_[key_];
    if (--holders.count == 0) holders.exclusive = false;
  }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

  LockAttempt tryLock(bool exclusive, DiskError& error) override {
    if (!supported_) {
      error = DiskError::fromErrno(ENOLCK);
      return LockAttempt::unsupported;
    }
    MemoryDisk::LockHolders& holders = disk_.locks_[key_];
    // Shared locks add up, while an exclusive one needs a count of 0: with two shared holders it
    // is refused until both are dropped. A second try on a lock already held is refused as well.
    if (held_ || (holders.count > 0 && (exclusive || holders.exclusive))) {
      return LockAttempt::heldByAnother;
    }
    holders.exclusive = exclusive;
    holders.processId = disk_.processId_;
    ++holders.count;
    held_ = true;
    return LockAttempt::taken;
  }

  std::optional<long> holder() override {
    const MemoryDisk::LockHolders& holders = disk_.locks_[key_];
    // Empty when nobody holds the lock or when this object does. Among several shared holders it
    // is the last to take it that is told.
    if (holders.count == 0 || held_) return std::nullopt;
    return holders.processId;
  }

 private:
  MemoryDisk& disk_;
  std::string key_;
  bool supported_;
  bool held_ = false;
};

std::unique_ptr<DiskLock> MemoryDisk::openLock(const fs::path& path, bool create,
                                               DiskError& error) {
  std::string key = keyOf(path);
  if ((error = placeFor(key))) return nullptr;
  auto found = entries_.find(key);
  if (found == entries_.end() && !create) {
    error = DiskError::fromErrno(ENOENT);
    return nullptr;
  }
  // Only making the lock file needs a writable directory; one that is already there can still be
  // opened.
  if (found == entries_.end() && readOnly_.count(parentOf(key))) {
    error = DiskError::fromErrno(EACCES);
    return nullptr;
  }
  if (found == entries_.end()) {
    // The lock file is an ordinary empty file: files() lists it, and it stays when the lock is
    // dropped.
    entries_[key] = newFile();
  } else if (found->second.kind != EntryKind::regularFile) {
    error = DiskError{notARegularFile};
    return nullptr;
  } else if (found->second.denied) {
    error = DiskError::fromErrno(EACCES);
    return nullptr;
  }
  // Nothing is locked yet; that takes a call of tryLock.
  return std::make_unique<MemoryLock>(*this, std::move(key));
}

std::unique_ptr<DiskLock> MemoryDisk::openDirectoryLock(const fs::path& directory, std::string_view,
                                                        DiskError& error) {
  // A disk that locks no directories still returns a lock here, and its tryLock then answers
  // `unsupported`.
  if (kindOf(directory) != EntryKind::directory) {
    error = DiskError::fromErrno(ENOENT);
    return nullptr;
  }
  // Under a key no file has, apart from the lock file's.
  return std::make_unique<MemoryLock>(*this, keyOf(directory) + "/", directoryLocks_);
}

DiskError MemoryDisk::createDirectory(const fs::path& path) {
  std::string key = keyOf(path);
  // Unlike addDirectory, this makes one level and fails with ENOENT when the parent is missing.
  if (DiskError error = placeFor(key)) return error;
  if (entries_.count(key)) return DiskError::fromErrno(EEXIST);
  entries_[key] = Entry{EntryKind::directory, nullptr, false, nullptr};
  return {};
}

// With no links on this disk, the normalised key of an existing entry is already its canonical
// path.
std::optional<fs::path> MemoryDisk::canonical(const fs::path& path) {
  std::string key = keyOf(path);
  if (!entries_.count(key)) return std::nullopt;
  return fs::path(key);
}

}  // namespace zantor::host
