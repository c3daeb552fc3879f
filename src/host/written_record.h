#pragma once

// The record, in a menu directory, of every file the program wrote there: its name, size and
// the SHA-256 of its bytes. A file is the program's own when its bytes are those the record
// holds for it; anything else there is someone else's, and is neither replaced nor removed
// unless the sysop hands it over.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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
  static std::string lineOf(std::string_view name, const WrittenEntry& entry);

  /// One file of the record as its entries are walked: its name, valid while the record is
  /// unchanged, and what the record holds of it.
  struct Item {
    std::string_view name;
    const WrittenEntry& entry;
  };
  class Iterator;
  /// The entries in name order, each as an Item.
  class Entries;

  const WrittenEntry* find(std::string_view name) const;
  /// Sets the entry of `name`: at once for a name after every other, as a record made in name
  /// order gives them.
  void set(std::string_view name, const WrittenEntry& entry);
  /// Sets each of `entries`, the last of a name where one is given twice: one pass over the
  /// record however many there are.
  void setAll(const std::vector<std::pair<std::string, WrittenEntry>>& entries);
  void erase(std::string_view name);
  Entries entries() const;
  std::size_t size() const { return slots_.size(); }
  /// Where `name` stands among the entries in name order; none when the record lacks it.
  std::optional<std::size_t> indexOf(std::string_view name) const;
  std::string_view nameAt(std::size_t index) const {
    return std::string_view(names_).substr(slots_[index].nameAt, slots_[index].nameSize);
  }
  const WrittenEntry& entryAt(std::size_t index) const { return slots_[index].entry; }

  bool operator==(const WrittenRecord& other) const;

 private:
  // A record of a large board holds a hundred thousand files: each is a slot of fixed size in
  // one array, its name a piece of one buffer that all the names share, rather than a node
  // and a string of its own on the heap.
  struct Slot {
    std::uint32_t nameAt = 0;  // in names_
    std::uint32_t nameSize = 0;
    WrittenEntry entry;
  };
  std::string names_;
  std::vector<Slot> slots_;  // in name order, one per name
  // Puts the slots of names given in any order, some more than once, in name order, keeping
  // the last slot given of each name.
  void settle();
  Slot slotOf(std::string_view name, const WrittenEntry& entry);
};

class WrittenRecord::Iterator {
 public:
  using difference_type = std::ptrdiff_t;
  using value_type = Item;
  Iterator() = default;
  Iterator(const WrittenRecord* record, std::size_t index) : record_(record), index_(index) {}
  Item operator*() const { return {record_->nameAt(index_), record_->entryAt(index_)}; }
  Iterator& operator++() {
    ++index_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator was = *this;
    ++index_;
    return was;
  }
  bool operator==(const Iterator& other) const { return index_ == other.index_; }

 private:
  const WrittenRecord* record_ = nullptr;
  std::size_t index_ = 0;
};

class WrittenRecord::Entries {
 public:
  explicit Entries(const WrittenRecord& record) : record_(&record) {}
  Iterator begin() const { return {record_, 0}; }
  Iterator end() const { return {record_, record_->size()}; }
  std::size_t size() const { return record_->size(); }

 private:
  const WrittenRecord* record_;
};

inline WrittenRecord::Entries WrittenRecord::entries() const { return Entries(*this); }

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
  // The run's notes, kept small for a run of a hundred thousand files. Of a name the record
  // found holds, by its place there: what became of it, none allocated while every file is as
  // found (see noteFound).
  std::vector<std::uint32_t> foundNotes_;
  std::deque<WrittenEntry> changedFound_;
  // Of any other name: its note as it came, its name a piece of newNames_; settled (in name
  // order, the last note of each name alone) up to settledNew_ when read.
  struct NewNote {
    std::uint32_t nameAt = 0;
    std::uint32_t nameSize : 31 = 0;
    std::uint32_t removed : 1 = 0;
    WrittenEntry entry;
  };
  mutable std::string newNames_;
  mutable std::deque<NewNote> newNotes_;
  mutable std::size_t settledNew_ = 0;
  bool fromJournal_ = false;
  std::unique_ptr<DiskFile> journal_;
  // Notes the entry at `index` of the record found, or a name it lacks, as written with
  // `entry` or, where it is null, removed; the lock is held.
  void noteFound(std::size_t index, const WrittenEntry* entry);
  void noteNew(std::string_view name, const WrittenEntry* entry);
  void settleNewHeld() const;
  // Each entry of the record to save, in name order; the lock is held.
  void forEachToSave(const std::function<void(std::string_view, const WrittenEntry&)>& entry) const;
  bool changedHeld() const;
};

}  // namespace zantor::host
