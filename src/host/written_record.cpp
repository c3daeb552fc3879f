#include "host/written_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <new>

#include "host/native_file.h"

namespace zantor::host {

namespace {

constexpr std::string_view firstLine = "zantor written files 1";
constexpr std::string_view journalFirstLine = "zantor written files journal 1";

// Where a name of `size` bytes starts when appended to `names`: offsets of 32 bits, which a
// record of the files of one directory never outgrows.
std::uint32_t appendName(std::string& names, std::string_view name) {
  if (names.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();
  }
  const auto at = static_cast<std::uint32_t>(names.size());
  names.append(name);
  return at;
}

// Puts `items`, whose first `settled` are in name order one per name and the rest as they
// came, in name order, the last given of each name alone: the rest sorted (stably, so that
// of one name the later stays later), merged after the first and thinned.
template <typename Items, typename NameOf>
void settle(Items& items, std::size_t settled, const NameOf& nameOf) {
  const auto before = [&](const auto& a, const auto& b) { return nameOf(a) < nameOf(b); };
  const auto middle = items.begin() + static_cast<std::ptrdiff_t>(settled);
  if (!std::is_sorted(middle, items.end(), before)) std::stable_sort(middle, items.end(), before);
  if (settled > 0 && middle != items.end() && !before(*(middle - 1), *middle)) {
    std::inplace_merge(items.begin(), middle, items.end(), before);
  }
  auto kept = items.begin();
  for (auto item = items.begin(); item != items.end(); ++item) {
    if (kept != items.begin() && nameOf(*(kept - 1)) == nameOf(*item)) {
      *(kept - 1) = *item;
    } else {
      *kept++ = *item;
    }
  }
  items.erase(kept, items.end());
}

}  // namespace

bool WrittenRecord::isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127) {
      return false;
    }
  }
  return true;
}

namespace {

// "<size> <hash> <name>": the name is the rest of the line, blanks and all. False when the
// line is not one.
bool parseLine(std::string_view line, std::string_view& name, WrittenEntry& entry) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank == 0) return false;
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + blank, size);
  if (error != std::errc{} || end != line.data() + blank) return false;
  line.remove_prefix(blank + 1);
  Sha256Digest hash;
  if (line.size() < 66 || !Sha256::fromHexText(line.substr(0, 64), hash) || line[64] != ' ')
    return false;
  name = line.substr(65);
  entry = {size, hash};
  return true;
}

// Takes the next line of `text`, CR LF or LF ended; false when no whole line is left.
bool nextLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace

std::optional<WrittenRecord> WrittenRecord::parse(std::string_view text) {
  WrittenRecord record;
  std::string_view line;
  if (!nextLine(text, line) || line != firstLine) return std::nullopt;
  // Room for every line at once: a line holds at least 68 bytes besides its name.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  record.slots_.reserve(lines);
  if (text.size() > lines * 68) record.names_.reserve(text.size() - lines * 68);
  while (!text.empty()) {
    std::string_view name;
    WrittenEntry entry;
    if (!nextLine(text, line) || !parseLine(line, name, entry)) return std::nullopt;
    if (isPlainName(name)) record.slots_.push_back(record.slotOf(name, entry));
  }
  // The text holds its lines in name order, unless someone else wrote it.
  record.settle();
  return record;
}

std::optional<std::vector<std::pair<std::string, WrittenEntry>>> WrittenRecord::parseJournal(
    std::string_view text) {
  std::string_view line;
  if (!nextLine(text, line) || line != journalFirstLine) return std::nullopt;
  std::vector<std::pair<std::string, WrittenEntry>> entries;
  while (nextLine(text, line)) {
    std::string_view name;
    WrittenEntry entry;
    if (parseLine(line, name, entry) && isPlainName(name)) {
      entries.emplace_back(std::string(name), std::move(entry));
    }
  }
  return entries;
}

std::string WrittenRecord::firstLineText() { return std::string(firstLine) + "\r\n"; }

std::string WrittenRecord::journalFirstLineText() { return std::string(journalFirstLine) + "\r\n"; }

std::string WrittenRecord::lineOf(std::string_view name, const WrittenEntry& entry) {
  std::string line = std::to_string(entry.size) + " " + Sha256::hexText(entry.hash) + " ";
  line += name;
  line += "\r\n";
  return line;
}

std::string WrittenRecord::text() const {
  std::string out = firstLineText();
  for (const auto& [name, entry] : entries()) out += lineOf(name, entry);
  return out;
}

WrittenRecord::Slot WrittenRecord::slotOf(std::string_view name, const WrittenEntry& entry) {
  const std::uint32_t at = appendName(names_, name);
  return {at, static_cast<std::uint32_t>(name.size()), entry};
}

void WrittenRecord::settle() {
  zantor::host::settle(slots_, 0, [&](const Slot& slot) {
    return std::string_view(names_).substr(slot.nameAt, slot.nameSize);
  });
}

std::optional<std::size_t> WrittenRecord::indexOf(std::string_view name) const {
  std::size_t low = 0;
  std::size_t high = slots_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (nameAt(middle) < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < slots_.size() && nameAt(low) == name) return low;
  return std::nullopt;
}

const WrittenEntry* WrittenRecord::find(std::string_view name) const {
  const std::optional<std::size_t> index = indexOf(name);
  return index ? &slots_[*index].entry : nullptr;
}

void WrittenRecord::set(std::string_view name, const WrittenEntry& entry) {
  // The record to save is made in name order: each name after the last.
  if (slots_.empty() || nameAt(slots_.size() - 1) < name) {
    slots_.push_back(slotOf(name, entry));
    return;
  }
  if (const std::optional<std::size_t> index = indexOf(name)) {
    slots_[*index].entry = entry;
    return;
  }
  const auto place = std::partition_point(slots_.begin(), slots_.end(), [&](const Slot& slot) {
    return std::string_view(names_).substr(slot.nameAt, slot.nameSize) < name;
  });
  const auto at = place - slots_.begin();
  const Slot slot = slotOf(name, entry);
  slots_.insert(slots_.begin() + at, slot);
}

void WrittenRecord::setAll(const std::vector<std::pair<std::string, WrittenEntry>>& entries) {
  const std::size_t settled = slots_.size();
  for (const auto& [name, entry] : entries) slots_.push_back(slotOf(name, entry));
  zantor::host::settle(slots_, settled, [&](const Slot& slot) {
    return std::string_view(names_).substr(slot.nameAt, slot.nameSize);
  });
}

void WrittenRecord::erase(std::string_view name) {
  // Its name's bytes stay in the buffer, unused, until the record is next read.
  if (const std::optional<std::size_t> index = indexOf(name)) {
    slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(*index));
  }
}

bool WrittenRecord::operator==(const WrittenRecord& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i) {
    if (nameAt(i) != other.nameAt(i) || !(entryAt(i) == other.entryAt(i))) return false;
  }
  return true;
}

namespace {

// What foundNotes_ holds of an entry of the record found: no note, or one that leaves it as
// found; removed; or changed, to the entry at (the value - firstChangedNote) in changedFound_.
constexpr std::uint32_t noNote = 0;
constexpr std::uint32_t removedNote = 1;
constexpr std::uint32_t firstChangedNote = 2;

}  // namespace

void WrittenFiles::start(std::filesystem::path directory, std::optional<WrittenRecord> found,
                         bool fromJournal) {
  std::lock_guard<std::mutex> hold(lock_);
  started_ = true;
  fromJournal_ = fromJournal;
  directory_ = std::move(directory);
  found_ = std::move(found);
  foundNotes_ = {};
  changedFound_ = {};
  newNames_ = {};
  newNotes_ = {};
  settledNew_ = 0;
}

void WrittenFiles::noteFound(std::size_t index, const WrittenEntry* entry) {
  const bool asFound = entry && *entry == found_->entryAt(index);
  // A run that finds every file as the record holds it notes nothing at all.
  if (foundNotes_.empty()) {
    if (asFound) return;
    foundNotes_.assign(found_->size(), noNote);
  }
  std::uint32_t& note = foundNotes_[index];
  if (asFound) {
    note = noNote;
  } else if (!entry) {
    note = removedNote;
  } else if (note >= firstChangedNote) {
    changedFound_[note - firstChangedNote] = *entry;
  } else {
    note = firstChangedNote + static_cast<std::uint32_t>(changedFound_.size());
    changedFound_.push_back(*entry);
  }
}

void WrittenFiles::noteNew(std::string_view name, const WrittenEntry* entry) {
  NewNote note;
  note.nameAt = appendName(newNames_, name);
  note.nameSize = static_cast<std::uint32_t>(name.size());
  note.removed = entry ? 0 : 1;
  if (entry) note.entry = *entry;
  newNotes_.push_back(note);
}

void WrittenFiles::settleNewHeld() const {
  if (settledNew_ == newNotes_.size()) return;
  settle(newNotes_, settledNew_, [&](const NewNote& note) {
    return std::string_view(newNames_).substr(note.nameAt, note.nameSize);
  });
  settledNew_ = newNotes_.size();
}

void WrittenFiles::noteWritten(const std::filesystem::path& directory, const std::string& name,
                               WrittenEntry entry) {
  if (!records(directory) || !WrittenRecord::isPlainName(name)) return;
  // The record found stays as it is for the whole run: looked up before the lock is taken.
  const std::optional<std::size_t> index = found_ ? found_->indexOf(name) : std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  if (index) {
    noteFound(*index, &entry);
  } else {
    noteNew(name, &entry);
  }
}

void WrittenFiles::noteRemoved(const std::filesystem::path& directory, const std::string& name) {
  if (!records(directory)) return;
  const std::optional<std::size_t> index = found_ ? found_->indexOf(name) : std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  if (index) {
    noteFound(*index, nullptr);
  } else {
    noteNew(name, nullptr);
  }
}

void WrittenFiles::forEachToSave(
    const std::function<void(std::string_view, const WrittenEntry&)>& entry) const {
  // Both in name order, and no name in both: merged.
  settleNewHeld();
  const std::size_t found = found_ ? found_->size() : 0;
  std::size_t f = 0;
  auto n = newNotes_.begin();
  while (f < found || n != newNotes_.end()) {
    if (n == newNotes_.end() ||
        (f < found &&
         found_->nameAt(f) < std::string_view(newNames_).substr(n->nameAt, n->nameSize))) {
      const std::uint32_t note = foundNotes_.empty() ? noNote : foundNotes_[f];
      if (note == noNote) entry(found_->nameAt(f), found_->entryAt(f));
      if (note >= firstChangedNote)
        entry(found_->nameAt(f), changedFound_[note - firstChangedNote]);
      ++f;
      continue;
    }
    if (!n->removed) entry(std::string_view(newNames_).substr(n->nameAt, n->nameSize), n->entry);
    ++n;
  }
}

DiskError WrittenFiles::journal(Disk& disk, const std::filesystem::path& directory,
                                const std::string& name, const WrittenEntry& entry) {
  // Without a record the credit line tells whose a file is, of a killed run's files too.
  if (!records(directory) || !found_ || !WrittenRecord::isPlainName(name)) return {};
  const WrittenEntry* was = found_->find(name);
  if (was && *was == entry) return {};
  std::lock_guard<std::mutex> hold(lock_);
  if (!journal_) {
    // A journal there is one that an earlier run left, whose files' bytes the record saved
    // at this run's start holds (see fromJournal).
    const std::filesystem::path path = directory_ / nativeName(writtenJournalName);
    DiskError failure;
    bool taken = false;
    journal_ = disk.createNew(path, failure, taken);
    if (!journal_ && taken) {
      disk.remove(path);
      journal_ = disk.createNew(path, failure, taken);
    }
    if (!journal_) return failure ? failure : DiskError::fromErrno(EEXIST);
    const std::string first = WrittenRecord::journalFirstLineText();
    if (DiskError written = journal_->write(first.data(), first.size())) return written;
  }
  // One write for the line: a process killed meanwhile leaves it whole or not at all.
  const std::string line = WrittenRecord::lineOf(name, entry);
  return journal_->write(line.data(), line.size());
}

void WrittenFiles::recordSaved() {
  std::lock_guard<std::mutex> hold(lock_);
  fromJournal_ = false;
}

void WrittenFiles::removeJournal(Disk& disk) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!started_) return;
  if (journal_) journal_->close();
  journal_.reset();
  const std::filesystem::path path = directory_ / nativeName(writtenJournalName);
  if (disk.kindOf(path) == EntryKind::regularFile) disk.remove(path);
}

bool WrittenFiles::changedHeld() const {
  if (!started_ || (!found_ && newNotes_.empty())) return false;
  if (fromJournal_ || !found_) return true;
  for (std::uint32_t note : foundNotes_) {
    if (note != noNote) return true;
  }
  // A name the record lacks changes it unless its last note removes it.
  settleNewHeld();
  for (const NewNote& note : newNotes_) {
    if (!note.removed) return true;
  }
  return false;
}

bool WrittenFiles::changed() const {
  std::lock_guard<std::mutex> hold(lock_);
  return changedHeld();
}

std::optional<WrittenRecord> WrittenFiles::toSave() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (!changedHeld()) return std::nullopt;
  WrittenRecord record;
  forEachToSave([&](std::string_view name, const WrittenEntry& entry) { record.set(name, entry); });
  return record;
}

void WrittenFiles::writeToSave(const std::function<void(std::string_view)>& write) const {
  std::lock_guard<std::mutex> hold(lock_);
  write(WrittenRecord::firstLineText());
  forEachToSave([&](std::string_view name, const WrittenEntry& entry) {
    write(WrittenRecord::lineOf(name, entry));
  });
}

}  // namespace zantor::host
