#include "host/file_system.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "host/directory_lock.h"
#include "host/name_spellings.h"
#include "host/text.h"

namespace zantor::host {

namespace fs = std::filesystem;

namespace {

// A path whose last component is a plain name: the text before that name, by which the way to
// its directory is kept (see resolveParent), and the name.
struct WayKey {
  std::string_view before;
  std::string_view name;
};

std::optional<WayKey> wayKeyOf(std::string_view dosPath) {
  const std::size_t separator = dosPath.find_last_of("\\/");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view name = dosPath.substr(separator + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return WayKey{dosPath.substr(0, separator + 1), name};
}

}  // namespace

// ---- FileSystem -------------------------------------------------------------------------------

FileSystem::FileSystem(fs::path driveRoot, fs::path workDirectory, Disk& disk)
    : driveRoot_(std::move(driveRoot)),
      workDirectory_(std::move(workDirectory)),
      disk_(disk),
      kind_(driveRoot_.empty() ? HostKind::windows : HostKind::linuxLike) {}

FileSystem FileSystem::forThisMachine() {
  std::error_code ignored;
  fs::path here = fs::current_path(ignored);
  // On Windows "C:\\SBBS\\" is the C: drive's; elsewhere a drive letter stands for the root.
  fs::path driveRoot = thisHostKind == HostKind::windows ? fs::path() : fs::path("/");
  return FileSystem(std::move(driveRoot), here.empty() ? fs::path(".") : here);
}

FileSystem::Listing& FileSystem::listing(const fs::path& directory, ListingUse use) {
  auto found = listings_.find(directory.native());
  if (found != listings_.end() && (found->second.complete || use == ListingUse::placement)) {
    return found->second;
  }
  Listing listing;
  listing.complete = use == ListingUse::lookup || !listingsMayLeaveNamesOut;
  std::vector<fs::path> entries;
  listing.error = disk_.list(directory, entries);
  listing.exists = !listing.error;
  if (!listing.exists) entries.clear();
  // The lock file of a run (see directory_lock.h) is made before the directory is listed.
  listing.wasEmpty = entries.empty() || (entries.size() == 1 && entries[0] == lockFileName);
  // Sorted by the lower-case form made once for each name, not at every comparison.
  std::vector<std::pair<std::string, std::string>> sorted;
  sorted.reserve(entries.size());
  for (const fs::path& entry : entries) {
    std::optional<std::string> name = narrowName(entry);
    if (!name || (!listing.complete && !hasLowerCase(*name))) continue;
    std::string lower = asciiLowerCase(*name);
    sorted.emplace_back(std::move(lower), std::move(*name));
  }
  std::sort(sorted.begin(), sorted.end());
  {
    std::lock_guard<std::mutex> hold(targetsLock_);
    std::vector<std::string>& leftovers = leftovers_[directory.native()];
    leftovers.clear();
    for (const auto& [lower, name] : sorted) {
      if (leftoverTarget(name)) leftovers.push_back(name);
    }
  }
  listing.names.reserve(sorted.size());
  for (auto& [lower, name] : sorted) listing.names.push_back(std::move(name));
  if (found != listings_.end()) {
    found->second = std::move(listing);
    return found->second;
  }
  return listings_.emplace(directory.native(), std::move(listing)).first->second;
}

std::optional<std::string> FileSystem::match(const fs::path& directory, const std::string& name,
                                             DiskError* error) {
  const Listing& entries = listing(directory, ListingUse::lookup);
  if (!entries.exists) {
    if (error) *error = entries.error;
    return std::nullopt;
  }
  return matchIn(entries, directory, name, error);
}

bool FileSystem::mayHoldOlderFile(const fs::path& directory) const {
  auto found = listings_.find(directory.native());
  return found == listings_.end() || !found->second.exists || !found->second.wasEmpty;
}

void FileSystem::noteCreated(const fs::path& directory, const std::string& name) {
  std::unique_lock<std::shared_mutex> hold(state_);
  noteNamedIn(directory);
  auto found = listings_.find(directory.native());
  if (found == listings_.end()) return;  // listed afresh when first needed
  Listing& entries = found->second;
  if (!entries.complete && !hasLowerCase(name)) return;  // see placementName
  if (spellings(entries, name).exact) return;
  std::vector<std::string>& names = entries.created[asciiLowerCase(name)];
  names.insert(std::lower_bound(names.begin(), names.end(), name), name);
  // A new name may now be the one that a path's component in this directory leads to: the
  // ways that went through it are found again. The way to the directory itself stands.
  const NativeString& inside = directory.native();
  for (auto it = resolvedDirectories_.begin(); it != resolvedDirectories_.end();) {
    const NativeString& way = it->second.native();
    const bool through =
        (way.size() > inside.size() && way.compare(0, inside.size(), inside) == 0) ||
        it->first.find("..") != std::string::npos;
    it = through ? resolvedDirectories_.erase(it) : std::next(it);
  }
}

fs::path FileSystem::startOf(const DosPath& path) const {
  switch (path.start) {
    case PathStart::drive:
      return kind_ == HostKind::windows ? nativeName(path.root + "\\") : driveRoot_;
    case PathStart::share:
      return nativeName(path.root + "\\");
    case PathStart::machineRoot:
      return fs::path("/");
    case PathStart::workDirectory:
      break;
  }
  return workDirectory_;
}

std::optional<std::pair<fs::path, std::string>> FileSystem::resolveParent(std::string_view dosPath,
                                                                          DiskError* error) {
  // Every menu of a run lies in the same directory: the way there is found once, and known
  // again by the text before the name. A plain name after the last separator is the path's
  // name whatever comes before it, except after a server of a share (\\SERVER\NAME), whose
  // paths are never kept.
  const std::optional<WayKey> way = wayKeyOf(dosPath);
  std::string key;
  if (way) {
    key = way->before;
    auto known = resolvedDirectories_.find(key);
    if (known != resolvedDirectories_.end()) {
      return std::make_pair(known->second, std::string(way->name));
    }
  }

  DosPath path = parseDosPath(dosPath, kind_);
  fs::path at = startOf(path);
  for (const std::string& step : path.directories) {
    if (step == "..") {
      at = at.parent_path();
      continue;
    }
    std::optional<std::string> name = match(at, step, error);
    if (!name) return std::nullopt;
    at /= nativeName(*name);
  }
  if (way && path.name == way->name) resolvedDirectories_.emplace(std::move(key), at);
  return std::make_pair(std::move(at), std::move(path.name));
}

FileSystem::Found FileSystem::lookUp(std::string_view dosPath) {
  std::unique_lock<std::shared_mutex> hold(state_);
  return lookUpHeld(dosPath);
}

FileSystem::Found FileSystem::lookUpHeld(std::string_view dosPath) {
  Found found;
  auto parent = resolveParent(dosPath, &found.error);
  if (!parent) return found;
  auto& [directory, last] = *parent;
  if (last.empty()) {
    found.path = directory;
    return found;
  }
  std::optional<std::string> name = match(directory, last, &found.error);
  if (name) found.path = directory / nativeName(*name);
  return found;
}

const std::vector<std::string>& FileSystem::namesIn(std::string_view dosDirectory) {
  static const std::vector<std::string> none;
  std::unique_lock<std::shared_mutex> hold(state_);
  std::optional<fs::path> directory = lookUpHeld(dosDirectory).path;
  if (!directory) return none;
  const Listing& entries = listing(*directory, ListingUse::lookup);
  return entries.exists ? entries.names : none;
}

std::optional<fs::path> FileSystem::findExisting(std::string_view dosPath) {
  return lookUp(dosPath).path;
}

std::optional<std::pair<fs::path, std::string>> FileSystem::resolvePlace(
    std::string_view dosPath, NewName newName, DiskError* error, std::vector<std::string>* others) {
  auto parent = resolveParent(dosPath, error);
  if (!parent) return std::nullopt;
  auto& [directory, last] = *parent;
  if (last.empty()) {
    if (error) *error = DiskError{errorText(EISDIR)};
    return std::nullopt;
  }
  Listing& entries = listing(directory, ListingUse::placement);
  if (!entries.exists) {
    if (error) *error = entries.error;
    return std::nullopt;
  }
  last = placementName(directory, last, newName, others);
  return parent;
}

void FileSystem::noteTarget(const fs::path& directory, const std::string& name) {
  std::lock_guard<std::mutex> hold(targetsLock_);
  auto found = leftovers_.find(directory.native());
  if (found == leftovers_.end()) return;
  std::vector<std::string>& leftovers = found->second;
  auto ofTarget =
      std::stable_partition(leftovers.begin(), leftovers.end(), [&](const std::string& left) {
        return !equalsIgnoringAsciiCase(*leftoverTarget(left), name);
      });
  for (auto at = ofTarget; at != leftovers.end(); ++at) {
    leftoversOfTargets_.push_back(directory / nativeName(*at));
  }
  leftovers.erase(ofTarget, leftovers.end());
}

// A run that was killed between creating a temporary file and moving it over its target
// leaves it behind; no later run would reuse such a name. Only the temporary names of what this
// run wrote go, and only this user's files: a name like one of them that is no file of a
// target (.notes.asc.zt1) is someone else's, and in a directory that others may write in,
// theirs may look the same. A run that does not hold the lock of the directory may meet
// another's files in flight there.
void FileSystem::removeLeftovers() {
  if (checkOnly_) return;
  std::unique_lock<std::shared_mutex> hold(state_);
  std::lock_guard<std::mutex> holdTargets(targetsLock_);
  for (const fs::path& leftover : leftoversOfTargets_) {
    if (!isLocked(leftover.parent_path()) || !disk_.isOwnRegularFile(leftover)) continue;
    disk_.remove(leftover);
    auto found = listings_.find(leftover.parent_path().native());
    if (found == listings_.end() || disk_.entryExists(leftover)) continue;
    std::vector<std::string>& names = found->second.names;
    const std::optional<std::string> name = narrowName(leftover.filename());
    if (name) names.erase(std::remove(names.begin(), names.end(), *name), names.end());
  }
  leftoversOfTargets_.clear();
}

std::optional<std::pair<fs::path, std::string>> FileSystem::knownPlace(
    std::string_view dosPath, NewName newName, std::vector<std::string>* others) const {
  // As resolvePlace goes when the way to the directory is known by the text before a plain
  // name (see resolveParent), and the directory is listed whole and cleared of leftovers.
  const std::optional<WayKey> key = wayKeyOf(dosPath);
  if (!key) return std::nullopt;
  auto way = resolvedDirectories_.find(std::string(key->before));
  if (way == resolvedDirectories_.end()) return std::nullopt;
  auto found = listings_.find(way->second.native());
  if (found == listings_.end()) return std::nullopt;
  const Listing& entries = found->second;
  if (!entries.exists || !entries.complete) {
    return std::nullopt;
  }
  const std::string name(key->name);
  const std::string fresh = createdName(name, newName);
  if (newName == NewName::bbsMenu && kind_ == HostKind::linuxLike) {
    return std::make_pair(way->second,
                          menuSpelling(allSpellings(entries, name), name, others).value_or(fresh));
  }
  return std::make_pair(way->second, matchIn(entries, way->second, name).value_or(fresh));
}

std::optional<fs::path> FileSystem::placeFor(std::string_view dosPath, NewName newName) {
  std::unique_lock<std::shared_mutex> hold(state_);
  auto place = resolvePlace(dosPath, newName);
  if (!place) return std::nullopt;
  return place->first / nativeName(place->second);
}

std::optional<fs::path> FileSystem::identityOf(std::string_view dosPath) {
  std::optional<fs::path> found = findExisting(dosPath);
  if (!found) return std::nullopt;
  std::optional<fs::path> canonical = disk_.canonical(*found);
  return canonical ? canonical : found;
}

std::string FileSystem::directoryPrefix(std::string_view setting) {
  std::string prefix(trimPathSetting(setting));
  if (prefix.empty() || parseDosPath(prefix, kind_).endsWithSeparator) return prefix;
  std::optional<fs::path> found = findExisting(prefix);
  if (!found || disk_.kindOf(*found) != EntryKind::directory) return prefix;
  std::size_t separator = prefix.find_last_of("\\/");
  prefix += separator == std::string::npos ? '\\' : prefix[separator];
  return prefix;
}

std::string FileSystem::shownPath(std::string_view dosPath, NewName newName) {
  std::unique_lock<std::shared_mutex> hold(state_);
  DosPath path = parseDosPath(dosPath, kind_);
  fs::path at = startOf(path);
  bool found = true;
  std::vector<std::string> steps = path.directories;
  if (!path.name.empty()) steps.push_back(path.name);
  for (const std::string& step : steps) {
    if (step == "..") {
      at = found ? at.parent_path() : at / "..";
      continue;
    }
    std::optional<std::string> name = found ? match(at, step) : std::nullopt;
    found = found && name.has_value();
    const bool created = !name && &step == &steps.back() && !path.name.empty();
    at /= nativeName(name ? *name : created ? createdName(step, newName) : step);
  }
  return at.make_preferred().string();
}

InputFile FileSystem::openForReading(std::string_view dosPath) {
  InputFile file;
  file.fileSystem_ = this;
  Found found = lookUp(dosPath);  // the file itself is opened outside the lock
  if (!found.path) {
    file.missing_ = found.error.missing;
    file.error_ = found.error ? found.error.reason : errorText(ENOENT);
    return file;
  }
  if (injectFault(IoOp::open)) {
    file.error_ = errorText(EIO);
    return file;
  }
  DiskError failure;
  FileFacts facts;
  file.file_ = disk_.openForInput(*found.path, failure, &facts);
  if (file.file_) file.size_ = facts.size;
  if (!file.file_) {
    file.missing_ = failure.missing;
    file.error_ = failure ? failure.reason : errorText(EIO);
    return file;
  }
  file.buffer_.reset(
      new char[InputFile::blockSize]);  // filled by the reads; not worth clearing first
  return file;
}

ReplacementFile FileSystem::createReplacing(std::string_view dosPath, NewName newName,
                                            OwnFileRule rule) {
  ReplacementFile file;
  file.fileSystem_ = this;
  file.rule_ = rule;
  bool olderFile = false;
  {
    // The place is found under the lock, shared where nothing new has to be found out; the
    // file there is opened outside it.
    std::shared_lock<std::shared_mutex> shared(state_);
    auto place = knownPlace(dosPath, newName, &file.otherSpellings_);
    std::unique_lock<std::shared_mutex> hold(state_, std::defer_lock);
    DiskError failure;
    if (!place) {
      shared.unlock();
      hold.lock();
      place = resolvePlace(dosPath, newName, &failure, &file.otherSpellings_);
    }
    if (!place) {
      file.error_ = failure ? failure.reason : errorText(ENOENT);
      return file;
    }
    if (injectFault(IoOp::open)) {
      file.error_ = errorText(EIO);
      return file;
    }
    file.directory_ = std::move(place->first);
    file.targetName_ = std::move(place->second);
    if (!checkOnly_) noteTarget(file.directory_, file.targetName_);
    file.checkOnly_ = checkOnly_;
    file.keepsBytes_ = static_cast<bool>(finishedFileSink_);
    file.buffer_ = takeBuffer();
    file.hashing_ = rule.isOwn && writtenFiles_.records(file.directory_);
    olderFile = mayHoldOlderFile(file.directory_);
  }
  // The file there is compared with the new bytes as they come; a file that cannot be opened
  // is not, and is replaced as it stands. A FIFO or a device there is neither read nor
  // replaced: whoever made it is likely to be waiting on it, and a run stops there as it does
  // at a directory in the way (a check only tells that the menu would change). A directory that
  // was empty when listed holds only the run's own files, each written once: a fresh menu
  // directory is not asked for each.
  // A symbolic link there is neither opened nor given its target's owner and mode: the new file
  // replaces the link itself.
  if (olderFile) {
    DiskError unread;
    file.old_ = disk_.openForInput(file.targetPath(), unread, &file.oldFacts_, Links::notFollowed);
    if (!file.old_) file.replacedLink_ = disk_.linkTarget(file.targetPath());
    if (!file.old_ && !file.replacedLink_ && !checkOnly_ &&
        disk_.kindOf(file.targetPath()) == EntryKind::other) {
      file.error_ = notARegularFile;
      giveBack(file.buffer_);
      return file;
    }
    // A file that cannot be read cannot be told for the program's own; a link is replaced, its
    // target left as it is.
    const bool unjudged = !file.old_ && !file.replacedLink_ && rule.isOwn &&
                          disk_.kindOf(file.targetPath()) == EntryKind::regularFile;
    if (unjudged && rule.foreign == ForeignFiles::leftInPlace) {
      file.failReading(unread ? unread.reason : errorText(EIO));
      file.open_ = true;
      return file;
    }
    file.keepOld_ = unjudged;
  }
  if (!file.old_) {
    file.differs_ = true;
    if (!checkOnly_ && !file.startNewFile()) return file;
  }
  file.open_ = true;
  return file;
}

}  // namespace zantor::host
