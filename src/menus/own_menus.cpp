#include "menus/own_menus.h"

#include <array>
#include <unordered_map>

#include "host/failures.h"
#include "host/messages.h"
#include "host/sha256.h"
#include "menus/menu_lines.h"

namespace zantor {

namespace {

// A version as the credit line gives it: "1.0", "2.3.1", "1.0-rc1".
bool isVersion(std::string_view text) {
  if (text.empty() || text.size() > 32) return false;
  for (char c : text) {
    const bool fits = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '.' || c == '-' || c == '+' || c == '_';
    if (!fits) return false;
  }
  return true;
}

// Whether `text` ends with the line `before` <version> `after` CR LF, standing on a line of its
// own (at the start of `text` or after a line end).
bool endsWithCreditLine(std::string_view text, std::string_view before, std::string_view after) {
  if (!text.ends_with(after)) return false;
  text.remove_suffix(after.size());
  const std::size_t at = text.rfind(before);
  if (at == std::string_view::npos || (at > 0 && text[at - 1] != '\n')) return false;
  return isVersion(text.substr(at + before.size()));
}

constexpr std::string_view ascBefore = "\1n\1h\1KMenu created by Zantor! ";
// RIP credit lines: as written now (a move, then text at the pen), and as earlier versions
// wrote them (text at a position), so that their menus stay zantor's after an upgrade.
constexpr std::array<std::string_view, 2> ripBefores = {
    "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! ",
    "!|Y00000100|c08|@0F93Menu Created by Zantor\\! "};
constexpr std::string_view creditAfter = "  \r\n";
constexpr std::string_view sceneEnd = "!|#|#|#\r\n";

bool endsWithAscCredit(std::string_view tail) {
  if (endsWithCreditLine(tail, ascBefore, creditAfter)) return true;
  // A program menu ends with an empty line and the prompt's line, "\1n<prompt>", after it.
  if (!tail.ends_with("\r\n")) return false;
  std::string_view rest = tail.substr(0, tail.size() - 2);
  const std::size_t lineStart = rest.rfind('\n');
  if (lineStart == std::string_view::npos || rest.substr(lineStart + 1).substr(0, 2) != "\1n") {
    return false;
  }
  rest = rest.substr(0, lineStart + 1);
  if (!rest.ends_with("\r\n\r\n")) return false;
  rest.remove_suffix(2);
  return endsWithCreditLine(rest, ascBefore, creditAfter);
}

// The record's DOS path: in the directory that the menu names are put in, whatever the
// prefix's own last part.
std::string recordPath(const Config& config, std::string_view name = host::writtenRecordName) {
  const std::string prefix = config.menuDirectory.str();
  const std::size_t cut = prefix.find_last_of("\\/:");
  return (cut == std::string::npos ? std::string() : prefix.substr(0, cut + 1)) + std::string(name);
}

// The whole text of the file at `path`; none when it is missing or cannot be read, with the
// warning that the record is unused in the second case.
std::optional<std::string> readRecordFile(Host& host, const std::string& path) {
  host::InputFile file = host.files.openForReading(path);
  if (!file.isOpen()) {
    if (!file.missing()) warnWrittenRecordUnused(host, host.files.shownPath(path), file.error());
    return std::nullopt;
  }
  std::string text;
  std::array<char, 64 * 1024> block;
  while (std::size_t n = file.read(block.data(), block.size())) text.append(block.data(), n);
  if (file.failed()) {
    warnWrittenRecordUnused(host, host.files.shownPath(path), file.error());
    return std::nullopt;
  }
  return text;
}

// Takes into `record` what the journal that a killed run left says of the files it named: a
// file that holds the bytes of one of its entries is zantor's, as the record would have said
// had the run saved it. True when that changed the record.
bool takeJournal(const Config& config, Host& host, host::WrittenRecord& record) {
  const std::string path = recordPath(config, host::writtenJournalName);
  std::optional<std::string> text = readRecordFile(host, path);
  if (!text) return false;
  auto entries = host::WrittenRecord::parseJournal(*text);
  if (!entries) {
    warnWrittenRecordUnused(host, host.files.shownPath(path), "it is not a record of zantor's");
    return false;
  }
  // Set together once known: a journal of many thousand files, one at a time into a record of
  // as many, would move the record's entries once for each.
  std::vector<std::pair<std::string, host::WrittenEntry>> taken;
  std::unordered_map<std::string_view, host::WrittenEntry> takenEntries;
  // The last entry of a name first: a file renamed twice holds the later bytes.
  for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) {
    const auto wasTaken = takenEntries.find(entry->first);
    const host::WrittenEntry* known =
        wasTaken != takenEntries.end() ? &wasTaken->second : record.find(entry->first);
    if (known && *known == entry->second) continue;
    std::optional<host::FileFingerprint> file =
        fingerprintOf(host.files, recordPath(config, entry->first));
    if (!file || !(file->entry() == entry->second)) continue;
    taken.emplace_back(entry->first, file->entry());
    takenEntries[entry->first] = file->entry();
  }
  record.setAll(taken);
  return !taken.empty();
}

}  // namespace

bool endsWithCredit(std::string_view tail) {
  if (endsWithAscCredit(tail)) return true;
  const std::string_view beforeScene =
      tail.ends_with(sceneEnd) ? tail.substr(0, tail.size() - sceneEnd.size()) : tail;
  for (std::string_view ripBefore : ripBefores) {
    if (endsWithCreditLine(tail, ripBefore, creditAfter) ||
        endsWithCreditLine(beforeScene, ripBefore, creditAfter)) {
      return true;
    }
  }
  return false;
}

bool isZantorsMenu(const host::WrittenRecord* record, std::string_view name,
                   const host::FileFingerprint& file) {
  if (!record) return endsWithCredit(file.tail);
  const host::WrittenEntry* entry = record->find(name);
  return entry && *entry == file.entry();
}

std::optional<host::FileFingerprint> fingerprintOf(host::FileSystem& files,
                                                   std::string_view dosPath, std::string* failure) {
  host::InputFile file = files.openForReading(dosPath);
  if (!file.isOpen()) {
    if (failure) *failure = file.error();
    return std::nullopt;
  }
  host::FileFingerprint fingerprint;
  host::Sha256 hash;
  std::array<char, 64 * 1024> block;
  while (std::size_t n = file.read(block.data(), block.size())) {
    hash.update(block.data(), n);
    fingerprint.size += n;
    fingerprint.tail.append(block.data(), n);
    if (fingerprint.tail.size() > host::ownTailSize) {
      fingerprint.tail.erase(0, fingerprint.tail.size() - host::ownTailSize);
    }
  }
  if (file.failed()) {
    if (failure) *failure = file.error();
    return std::nullopt;
  }
  fingerprint.hash = hash.digest();
  return fingerprint;
}

std::optional<bool> isZantorsMenuFile(host::FileSystem& files, std::string_view dosPath,
                                      std::string* failure) {
  std::optional<host::FileFingerprint> fingerprint = fingerprintOf(files, dosPath, failure);
  if (!fingerprint) return std::nullopt;
  const std::size_t separator = dosPath.find_last_of("\\/");
  const std::string_view given =
      separator == std::string_view::npos ? dosPath : dosPath.substr(separator + 1);
  // The record names a file as it is on the disk.
  std::optional<std::filesystem::path> found = files.findExisting(dosPath);
  std::string name(given);
  if (found) name = host::narrowName(found->filename()).value_or(name);
  const host::WrittenFiles& written = files.writtenFiles();
  const bool recorded = found && written.records(found->parent_path());
  return isZantorsMenu(recorded ? written.found() : nullptr, name, *fingerprint);
}

host::OwnFileRule menuFileRule(bool replaceOwn) {
  return {isZantorsMenu,
          replaceOwn ? host::ForeignFiles::keptBeside : host::ForeignFiles::leftInPlace};
}

void startWrittenRecord(const Config& config, Host& host) {
  std::optional<std::filesystem::path> directory =
      host.files.directoryFor(config.menuDirectory.str());
  if (!directory) return;  // the first menu tells why
  const std::string path = recordPath(config);
  std::optional<host::WrittenRecord> record;
  if (std::optional<std::string> text = readRecordFile(host, path)) {
    if (!(record = host::WrittenRecord::parse(*text))) {
      warnWrittenRecordUnused(host, host.files.shownPath(path), "it is not a record of zantor's");
    }
  }
  // Without a record the credit line tells, also of the files a killed run wrote.
  const bool fromJournal = record && takeJournal(config, host, *record);
  host.files.writtenFiles().start(std::move(*directory), std::move(record), fromJournal);
  // Saved at once, so that this run's own journal may take the old one's place.
  if (fromJournal) saveWrittenRecord(config, host, false);
}

bool saveWrittenRecord(const Config& config, Host& host, bool quietly) {
  if (host.files.checkOnly()) return true;
  host::WrittenFiles& written = host.files.writtenFiles();
  if (written.changed()) {
    const std::string path = recordPath(config);
    host::ReplacementFile file = host.files.createReplacing(path);
    written.writeToSave([&](std::string_view line) { file.write(line); });
    if (!file.isOpen() || !file.commit()) {
      if (!quietly) stopOnWriteFailure(host, path, file.error());
      return false;
    }
  }
  // The record holds all the journal told: it goes, after the record's name.
  written.recordSaved();
  written.removeJournal(host.files.disk());
  return true;
}

}  // namespace zantor
