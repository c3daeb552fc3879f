#pragma once

// The record, in a menu directory, of every file the program wrote there: its name, size and
// the SHA-256 of its bytes. A file is the program's own when its bytes are those the record
// holds for it; anything else there is someone else's, and is neither replaced nor removed
// unless the sysop hands it over.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/disk.h"
#include "host/sha256.h"

namespace zantor::host {

/// The record's name in the directory it describes; the BBS never shows a name with a dot
/// before it.
inline constexpr std::string_view writtenRecordName = ".zantor-written";

/// The journal beside the record: each file the program is about to give a name in the
/// directory, with its bytes' size and hash, appended before the name is given, so that a run
/// killed before it saves the record leaves its files known as its own. Removed once the record
/// holding them is saved.
inline constexpr std::string_view writtenJournalName = ".zantor-written.journal";

/// What the record holds of one file.
struct WrittenEntry {
  std::uint64_t size = 0;
  Sha256Digest hash{};  ///< SHA-256; the record's text holds it as 64 hexadecimal digits

  bool operator==(const WrittenEntry&) const = default;
};

/// What a file there is known by, read whole: its size, the hash of its bytes, and its last
/// bytes (up to ownTailSize), where the credit line of the program's menus stands.
struct FileFingerprint {
  std::uint64_t size = 0;
  Sha256Digest hash{};
  std::string tail;

  WrittenEntry entry() const { return {size, hash}; }
};

/// How much of a file's end a fingerprint keeps.
inline constexpr std::size_t ownTailSize = 1024;

class WrittenRecord;

/// What is done with a file there that is not the program's own.
enum class ForeignFiles {
  leftInPlace,  ///< nothing is written in its place: it stays as it is
  keptBeside,   ///< copied beside as <name>.orig (.orig.2, ...) before it is replaced
};

/// Whether the file `name` there, read whole, is the program's own; `record` is the record of
/// its directory as found, null where there is none.
using OwnFileTest = bool (*)(const WrittenRecord* record, std::string_view name,
                             const FileFingerprint& file);

/// How a replacement file treats the file it would replace: a file with a test is judged by it
/// once it is known to change, and recorded once committed; one without is replaced as it is.
struct OwnFileRule {
  OwnFileTest isOwn = nullptr;
  ForeignFiles foreign = ForeignFiles::leftInPlace;
};

class WrittenRecord {
 public:
  /// The record in `text`; none when it is not one (its first line, or a line that is not
  /// "<size> <hash> <name>"). An entry whose name is no plain name of the directory itself
  /// (empty, ".", "..", holding '/', '\\', ':', ".." or a control character) is left out.
  static std::optional<WrittenRecord> parse(std::string_view text);
  /// The record as its file holds it: a first line, then one line per file in name order,
  /// CR LF line ends.
  std::string text() const;

  /// Whether `name` may stand in a record: a plain name in the directory itself.
  static bool isPlainName(std::string_view name);
  /// The entries of a journal's text (see writtenJournalName), in the order written; none
  /// when its first line is not a journal's. A line cut short or malformed (a run killed while
  /// writing it, a crash) is left out, and so is a name that is not plain.
  static std::optional<std::vector<std::pair<std::string, WrittenEntry>>> parseJournal(
      std::string_view text);
  /// The record's first line and the line of one file, as text() writes them.
  static std::string firstLineText();
  static std::string journalFirstLineText();
  static std::string lineOf(const std::string& name, const WrittenEntry& entry);

  const WrittenEntry* find(std::string_view name) const;
  void set(const std::string& name, WrittenEntry entry) { entries_[name] = std::move(entry); }
  void erase(const std::string& name) { entries_.erase(name); }
  const std::map<std::string, WrittenEntry, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, WrittenEntry, std::less<>> entries_;
};

/// The record of one directory for a run: as it was found (the one the program's files are
/// judged by, unchanged for the whole run, so that threads may read it), and what the run
/// wrote and removed there since, to be saved at its end.
class WrittenFiles {
 public:
  /// Starts the record of `directory`: `found` as read there, none when it was missing or
  /// could not be used. `fromJournal`: `found` holds entries of a journal that the record
  /// there lacks, so that it is to be saved (before this run writes a journal of its own).
  void start(std::filesystem::path directory, std::optional<WrittenRecord> found,
             bool fromJournal = false);
  /// The record as found; null when there was none (or none was started).
  const WrittenRecord* found() const { return found_ ? &*found_ : nullptr; }
  /// Whether files in `directory` are recorded.
  bool records(const std::filesystem::path& directory) const {
    return started_ && directory == directory_;
  }
  void noteWritten(const std::filesystem::path& directory, const std::string& name,
                   WrittenEntry entry);
  void noteRemoved(const std::filesystem::path& directory, const std::string& name);
  /// Appends the file `name` about to be given these bytes in `directory` to the journal on
  /// `disk`, made when first needed, unless the record found holds them already: before the
  /// name is given. Handed to the system, not synced: a killed process loses none of it.
  DiskError journal(Disk& disk, const std::filesystem::path& directory, const std::string& name,
                    const WrittenEntry& entry);
  /// The record found has been saved as it stands, what it took from a journal with it.
  void recordSaved();
  /// Removes the journal, this run's or one an earlier run left, once the record holds what it
  /// told.
  void removeJournal(Disk& disk);
  /// The record to save: the one found with this run's notes; none when nothing changed it.
  std::optional<WrittenRecord> toSave() const;
  /// Whether the run's notes change the record found (or there was none, and it noted files).
  bool changed() const;
  /// The text of toSave()'s record, line by line to `write`, made from the record found and the
  /// notes as they stand: a run of many thousand files holds no copy of either, nor the text.
  void writeToSave(const std::function<void(std::string_view)>& write) const;

 private:
  bool started_ = false;
  std::filesystem::path directory_;
  std::optional<WrittenRecord> found_;
  mutable std::mutex lock_;
  std::map<std::string, std::optional<WrittenEntry>> notes_;  // none: removed
  bool fromJournal_ = false;
  std::unique_ptr<DiskFile> journal_;
  // Each entry of the record to save, in name order; the lock is held.
  void forEachToSave(
      const std::function<void(const std::string&, const WrittenEntry&)>& entry) const;
  bool changedHeld() const;
};

}  // namespace zantor::host
