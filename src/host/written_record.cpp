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

std::string WrittenRecord::text() const {
  std::string out(firstLine);
  out += "\r\n";
  for (const auto& [name, entry] : entries_) {
    out += std::to_string(entry.size) + " " + entry.hash + " " + name + "\r\n";
  }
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

std::optional<WrittenRecord> WrittenFiles::toSave() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (!started_ || (!found_ && notes_.empty())) return std::nullopt;
  WrittenRecord record = found_.value_or(WrittenRecord{});
  for (const auto& [name, entry] : notes_) {
    if (entry) {
      record.set(name, *entry);
    } else {
      record.erase(name);
    }
  }
  if (found_ && record.entries() == found_->entries()) return std::nullopt;
  return record;
}

}  // namespace zantor::host
