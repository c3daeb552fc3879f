#include "host/written_record.h"

#include <cerrno>
#include <charconv>

#include "host/native_file.h"

namespace zantor::host {

namespace {

constexpr std::string_view firstLine = "zantor written files 1";
constexpr std::string_view journalFirstLine = "zantor written files journal 1";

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
  while (!text.empty()) {
    std::string_view name;
    WrittenEntry entry;
    if (!nextLine(text, line) || !parseLine(line, name, entry)) return std::nullopt;
    if (isPlainName(name)) record.set(std::string(name), std::move(entry));
  }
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

std::string WrittenRecord::lineOf(const std::string& name, const WrittenEntry& entry) {
  return std::to_string(entry.size) + " " + Sha256::hexText(entry.hash) + " " + name + "\r\n";
}

std::string WrittenRecord::text() const {
  std::string out = firstLineText();
  for (const auto& [name, entry] : entries_) out += lineOf(name, entry);
  return out;
}

const WrittenEntry* WrittenRecord::find(std::string_view name) const {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

void WrittenFiles::start(std::filesystem::path directory, std::optional<WrittenRecord> found,
                         bool fromJournal) {
  std::lock_guard<std::mutex> hold(lock_);
  started_ = true;
  fromJournal_ = fromJournal;
  directory_ = std::move(directory);
  found_ = std::move(found);
  notes_.clear();
}

void WrittenFiles::noteWritten(const std::filesystem::path& directory, const std::string& name,
                               WrittenEntry entry) {
  if (!records(directory) || !WrittenRecord::isPlainName(name)) return;
  std::lock_guard<std::mutex> hold(lock_);
  notes_[name] = std::move(entry);
}

void WrittenFiles::noteRemoved(const std::filesystem::path& directory, const std::string& name) {
  if (!records(directory)) return;
  std::lock_guard<std::mutex> hold(lock_);
  notes_[name] = std::nullopt;
}

void WrittenFiles::forEachToSave(
    const std::function<void(const std::string&, const WrittenEntry&)>& entry) const {
  // Both in name order: merged, a note taking the place of the entry found under its name.
  static const std::map<std::string, WrittenEntry, std::less<>> none;
  const auto& found = found_ ? found_->entries() : none;
  auto f = found.begin();
  auto n = notes_.begin();
  while (f != found.end() || n != notes_.end()) {
    if (n == notes_.end() || (f != found.end() && f->first < n->first)) {
      entry(f->first, f->second);
      ++f;
      continue;
    }
    if (f != found.end() && f->first == n->first) ++f;
    if (n->second) entry(n->first, *n->second);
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
  if (!started_ || (!found_ && notes_.empty())) return false;
  if (fromJournal_) return true;
  if (!found_) return true;
  for (const auto& [name, note] : notes_) {
    const WrittenEntry* was = found_->find(name);
    if (note ? !was || !(*was == *note) : was != nullptr) return true;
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
  forEachToSave(
      [&](const std::string& name, const WrittenEntry& entry) { record.set(name, entry); });
  return record;
}

void WrittenFiles::writeToSave(const std::function<void(std::string_view)>& write) const {
  std::lock_guard<std::mutex> hold(lock_);
  write(WrittenRecord::firstLineText());
  forEachToSave([&](const std::string& name, const WrittenEntry& entry) {
    write(WrittenRecord::lineOf(name, entry));
  });
}

}  // namespace zantor::host
