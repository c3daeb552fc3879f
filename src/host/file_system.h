#pragma once

// The files of a run as the BBS names them: names looked up without regard to case, with the
// listings of the directories kept for the run (name_spellings tells which spelling is found,
// and which of a menu's twins the BBS opens); the file read (input_file) and each file
// replaced (open_files): written aside, moved over the old one only when complete, and left
// alone when its bytes are the same. A file there that would change is judged by an
// OwnFileRule and, when it is not the program's own, left in place or, with --replace-own,
// kept beside first (kept_files). Listings and ways to directories are kept under a lock,
// shared where they are only read, for the worker threads that write group menus.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/disk.h"
#include "host/dos_path.h"
#include "host/input_file.h"
#include "host/native_file.h"
#include "host/replacement_file.h"
#include "host/sha256.h"
#include "host/text.h"
#include "host/written_record.h"

namespace zantor::host {

/// Maps the DOS paths of the BBS world onto this machine's file system.
///
/// A path is taken apart by parseDosPath. A leading drive letter ("C:") stands for
/// `driveRoot`, a leading separator for the machine's root, anything else is relative to
/// `workDirectory`. An empty `driveRoot` makes the view a Windows host's: a drive letter
/// names the machine's own drive and a leading `\\server\share` a network share. Each component is
/// found without regard to case: an exact match wins, otherwise the first of the matching names in
/// byte order. Directory listings are kept for the whole run and updated with the files the
/// run creates, and so are the directories that paths lead to.
/// The name a file created where none of its name is there takes.
enum class NewName {
  asGiven,
  /// In lower case where names are case-sensitive, as the BBS's own menus are named there,
  /// so that the BBS's older versions and its shells, which look for that name alone, find
  /// it; as given on Windows.
  bbsMenu,
};

class FileSystem {
 public:
  /// Files kept on `disk`, the machine's own unless another is given.
  FileSystem(std::filesystem::path driveRoot, std::filesystem::path workDirectory,
             Disk& disk = Disk::machine());
  /// The program's view, names relative to the current directory. On Windows drive letters
  /// are the machine's own; elsewhere they stand for "/".
  static FileSystem forThisMachine();

  /// The native path of an existing file or directory; empty when it does not exist or when
  /// a directory on the way cannot be listed (see lookUp).
  std::optional<std::filesystem::path> findExisting(std::string_view dosPath);

  /// What a look-up found: the native path, or why there is none. A directory on the way
  /// that cannot be listed (no access, a file in its place) is a failure, never a missing
  /// file.
  struct Found {
    std::optional<std::filesystem::path> path;
    DiskError error;  ///< `missing` when there is no such file
  };
  Found lookUp(std::string_view dosPath);
  /// The names an existing directory holds, as listed once for the run (and without the
  /// files the run has made there since); empty when it cannot be listed. Valid until the
  /// next call of the file system.
  const std::vector<std::string>& namesIn(std::string_view dosDirectory);
  /// Where a file of this name is to be created: the directory must exist; the name is that
  /// of an existing case-insensitive match, otherwise the name as given.
  std::optional<std::filesystem::path> placeFor(std::string_view dosPath,
                                                NewName newName = NewName::asGiven);

  /// One name for an existing file whichever path leads to it (links followed, "." and ".."
  /// gone), to tell whether two paths name the same file; empty when it does not exist.
  std::optional<std::filesystem::path> identityOf(std::string_view dosPath);

  /// A path setting (Synchronet's directory, the menu directory) as the prefix that file
  /// names are put after: without the blanks and tabs at its end, and with a separator
  /// added when it names an existing directory without one (the separator it already uses,
  /// otherwise a backslash). Any other setting is a prefix as it stands.
  std::string directoryPrefix(std::string_view setting);

  /// The file a DOS path leads to in this machine's own form, as far as it exists with the
  /// names found there, the rest as written, and a file name not there as `newName` would
  /// create it: what a message names as the file tried.
  std::string shownPath(std::string_view dosPath, NewName newName = NewName::asGiven);

  InputFile openForReading(std::string_view dosPath);
  /// A file to replace the one at `dosPath` (or to be created there, named by `newName`).
  /// With a rule's test, a regular file there that would change is read whole and judged by
  /// it (with the record of written files of its directory, see writtenFiles): one that is not
  /// the program's own is left in place, or kept beside as <name>.orig (or .orig.2, .orig.3,
  /// ..., never over one there) before it is replaced; one that cannot be read or kept fails.
  /// Such a file, once committed, is noted in the record of its directory.
  ReplacementFile createReplacing(std::string_view dosPath, NewName newName = NewName::asGiven,
                                  OwnFileRule rule = {});

  /// The record of the files the program wrote in the directory it is started for (the menu
  /// directory), for the run's whole length.
  WrittenFiles& writtenFiles() { return writtenFiles_; }

  void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

  /// A view of the same disk from the same places, with its own listings, that writes files
  /// even where this one only checks: for files that are no part of a run's menus.
  FileSystem alongside() const { return FileSystem(driveRoot_, workDirectory_, disk_); }
  /// Makes the directory at `dosPath` and those leading to it that are missing; nothing when
  /// it exists, or when only checking. The reason when it cannot be made or a file stands in
  /// its place.
  DiskError makeDirectory(std::string_view dosPath);
  /// Removes the regular file at `dosPath`, if there is one; nothing when only checking. Its
  /// directory is among those syncNamedDirectories syncs.
  void removeFile(std::string_view dosPath);
  /// Hands each replacement file created from now on, once committed, with all its bytes to
  /// `sink` (none: nobody): for a run that shows its menus as well as checking them.
  void setFinishedFileSink(FinishedFileSink sink) { finishedFileSink_ = std::move(sink); }

  /// Frees the blocks that replacement files hand on to the next (see takeBuffer): for a
  /// run to call when it stops writing for a while, so that what it does next can use them.
  void releaseSpareBuffers();

  /// Whether names that differ only in case name different files (as on Linux).
  bool namesHaveCase() const { return kind_ == HostKind::linuxLike; }

  /// Whether files are only compared, never made, replaced or removed (see ReplacementFile).
  void setCheckOnly(bool checkOnly) { checkOnly_ = checkOnly; }
  bool checkOnly() const { return checkOnly_; }

  /// Whether several threads may use the file system and their files at once: on the
  /// machine's own disk, without a fault hook, whose count of operations needs them in one
  /// order. What a run looks up, lists and creates is then kept under a lock.
  bool sharesAcrossThreads() const { return &disk_ == &Disk::machine() && !faultHook_; }

  /// The directory that names put after a DOS directory prefix (the menu directory setting)
  /// go into; empty when it is not there.
  std::optional<std::filesystem::path> directoryFor(std::string_view dosPrefix);
  /// The disk the files are kept on.
  Disk& disk() { return disk_; }
  /// Whether this run holds the lock of `directory` (see directory_lock.h): only then does it
  /// remove what killed runs left there, which no other run can be writing then.
  void setLocked(const std::filesystem::path& directory, bool locked);

  /// Removes what earlier runs that were killed left under the temporary names of this run's
  /// targets (see leftoverTarget), in the directories this run holds the lock of: regular
  /// files of this user alone, and no other name. Nothing when only checking.
  void removeLeftovers();

  /// Puts on the disk the names given by the files committed since the last call, directory by
  /// directory: for a run to call before it reports success. The first failure stops it, with
  /// the directory in `failed`.
  DiskError syncNamedDirectories(std::filesystem::path& failed);

 private:
  friend class InputFile;
  friend class ReplacementFile;

  struct Listing {
    // The names the directory held when it was listed, in the order of their lower-case
    // form and then in byte order, so that the spellings of one name stand together, the
    // first in byte order first.
    std::vector<std::string> names;
    // The names created by the run since, by their lower-case form, each list in byte order.
    std::unordered_map<std::string, std::vector<std::string>> created;
    bool exists = false;   // the directory could be listed
    DiskError error;       // why it could not
    bool wasEmpty = true;  // it held no entry at all then
    // False for a directory that the run has only created files in: such a listing keeps only
    // the names that hold a lower-case letter (see placementName).
    bool complete = true;
  };
  // What a listing holds of the spellings of a name.
  struct Spellings {
    bool exact = false;      // the name itself
    std::string_view first;  // the first in byte order; empty when there is none
  };
  enum class ListingUse { lookup, placement };
  using NativeString = std::filesystem::path::string_type;

  bool injectFault(IoOp op) { return faultHook_ && faultHook_(op); }
  // The write and compare blocks of replacement files, handed from one file to the next:
  // a run writes thousands, and a fresh block for each costs the system calls that grow and
  // shrink the heap.
  std::unique_ptr<char[]> takeBuffer();
  void giveBack(std::unique_ptr<char[]>& buffer);
  Listing& listing(const std::filesystem::path& directory, ListingUse use);
  static Spellings spellings(const Listing& listing, std::string_view name);
  // Every spelling of the name that the listing holds, in byte order.
  static std::vector<std::string> allSpellings(const Listing& listing, std::string_view name);
  // The name in `directory` that `name` stands for; empty when there is none, with the reason
  // in `error` when the directory cannot be listed.
  std::optional<std::string> match(const std::filesystem::path& directory, const std::string& name,
                                   DiskError* error = nullptr);
  // match() in a listing at hand.
  std::optional<std::string> matchIn(const Listing& entries, const std::filesystem::path& directory,
                                     const std::string& name, DiskError* error = nullptr) const;
  // The place resolvePlace finds, where it needs nothing that is not known yet (the way to the
  // directory, its whole listing) and so changes nothing: none otherwise.
  std::optional<std::pair<std::filesystem::path, std::string>> knownPlace(
      std::string_view dosPath, NewName newName, std::vector<std::string>* others = nullptr) const;
  // The name a file is placed under; a menu's other spellings there go to `others`.
  std::string placementName(const std::filesystem::path& directory, const std::string& name,
                            NewName newName, std::vector<std::string>* others = nullptr);
  void noteCreated(const std::filesystem::path& directory, const std::string& name);
  // False when the directory was empty when listed: it holds only what the run made since.
  bool mayHoldOlderFile(const std::filesystem::path& directory) const;
  // The directory that holds the path's last component, and that component.
  std::optional<std::pair<std::filesystem::path, std::string>> resolveParent(
      std::string_view dosPath, DiskError* error = nullptr);
  std::filesystem::path startOf(const DosPath& path) const;
  // The directory for a new file and the name it takes there (see placeFor).
  /// The name a file not there takes when `newName` creates it.
  std::string createdName(const std::string& name, NewName newName) const {
    return newName == NewName::bbsMenu && kind_ == HostKind::linuxLike ? asciiLowerCase(name)
                                                                       : name;
  }
  std::optional<std::pair<std::filesystem::path, std::string>> resolvePlace(
      std::string_view dosPath, NewName newName, DiskError* error = nullptr,
      std::vector<std::string>* others = nullptr);
  Found lookUpHeld(std::string_view dosPath);
  // Notes `name` as a target of the run in `directory`, for removeLeftovers.
  void noteTarget(const std::filesystem::path& directory, const std::string& name);
  bool isLocked(const std::filesystem::path& directory) const;  // state_ is held
  // Keeps `directory` for syncNamedDirectories; state_ is held.
  void noteNamedIn(const std::filesystem::path& directory);
  // Whether the files made in `directory` are made durable by its sync after their names, with
  // their bytes written back before (see Disk::syncsWithDirectory); asked of the disk once for
  // each directory.
  bool syncsWithDirectory(const std::filesystem::path& directory);

  std::filesystem::path driveRoot_;
  std::filesystem::path workDirectory_;
  Disk& disk_;
  HostKind kind_;
  std::unordered_map<NativeString, Listing> listings_;
  // The text of a DOS path before its name, to the directory it leads to.
  std::unordered_map<std::string, std::filesystem::path> resolvedDirectories_;
  FaultHook faultHook_;
  FinishedFileSink finishedFileSink_;
  std::atomic<unsigned> temporaryCounter_ = 0;
  bool checkOnly_ = false;
  std::vector<std::unique_ptr<char[]>> spareBuffers_;
  std::mutex spareLock_;
  // Held while the listings and the ways to directories are used (see sharesAcrossThreads):
  // shared where they are only read.
  mutable std::shared_mutex state_;
  std::vector<std::filesystem::path> lockedDirectories_;  // see setLocked
  // The directories where committed files were given names since they were last synced.
  std::vector<std::filesystem::path> namedDirectories_;
  // For each directory that files were made in: whether its sync makes them durable.
  std::vector<std::pair<NativeString, bool>> syncsWithDirectory_;
  std::mutex syncLock_;
  WrittenFiles writtenFiles_;
  // Under targetsLock_: the temporary names that killed runs left, by directory, as listed
  // (mostly none), and those of them whose targets this run wrote (see removeLeftovers).
  std::unordered_map<NativeString, std::vector<std::string>> leftovers_;
  std::vector<std::filesystem::path> leftoversOfTargets_;
  std::mutex targetsLock_;
};

}  // namespace zantor::host
