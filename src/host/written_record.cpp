#include "host/written_record.h"

#include <charconv>

namespace zantor::host {

namespace {

constexpr std::string_view firstLine = "zantor written files 1";

bool isHexDigest(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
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

std::optional<WrittenRecord> WrittenRecord::parse(std::string_view text) {
  WrittenRecord record;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != firstLine) return std::nullopt;
      first = false;
      continue;
    }
    // "<size> <hash> <name>": the name is the rest of the line, blanks and all.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0) return std::nullopt;
    std::uint64_t size = 0;
    const auto [end_, error] = std::from_chars(line.data(), line.data() + blank, size);
    if (error != std::errc{} || end_ != line.data() + blank) return std::nullopt;
    line.remove_prefix(blank + 1);
    if (line.size() < 66 || !isHexDigest(line.substr(0, 64)) || line[64] != ' ') {
      return std::nullopt;
    }
    const std::string_view name = line.substr(65);
    if (isPlainName(name)) record.set(std::string(name), {size, std::string(line.substr(0, 64))});
  }
  if (first) return std::nullopt;
  return record;
}

std::string WrittenRecord::firstLineText() { return std::string(firstLine) + "\r\n"; }

std::string WrittenRecord::lineOf(const std::string& name, const WrittenEntry& entry) {
  return std::to_string(entry.size) + " " + entry.hash + " " + name + "\r\n";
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

void WrittenFiles::start(std::filesystem::path directory, std::optional<WrittenRecord> found) {
  std::lock_guard<std::mutex> hold(lock_);
  started_ = true;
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

bool WrittenFiles::changedHeld() const {
  if (!started_ || (!found_ && notes_.empty())) return false;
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
