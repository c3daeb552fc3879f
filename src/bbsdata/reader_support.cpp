/*
 * Turns configuration data, binary or .ini, into group and item nodes, and ends the run with a
 * message when a file cannot be used. For the binary form, readGroupTable and then readItemTable
 * walk one cursor through the records; for the .ini form, appendIniArea hands over nodes already
 * parsed. Both go through the same append templates, so groups must come before items: the group
 * count sets how often the item row restarts. Impossible counts are thrown from readCount and
 * become a message in stopOnImpossibleCount, which does not return.
 */
#include "bbsdata/reader_support.h"

#include "host/failures.h"
#include "host/messages.h"

namespace zantor {

// The dot follows the append, so a node that could not be stored leaves none. Unlike the group and
// item tables, the first node gets a dot too.
void appendTextFile(AreaLists& lists, const ItemNode& item, Host& host,
                    std::string_view laterMessage) {
  appendOrStop(lists.items, item, host, laterMessage);
  progressDot(host);
}

void warnListCut(Host& host, std::string_view path, std::string_view what) {
  const std::string limit = std::to_string(maxListSize);
  warn(host, host.files.shownPath(path) + " holds more than " + limit + " " + std::string(what) +
                 ": only the first " + limit + " are used");
}

host::InputFile openConfigurationFile(Host& host, std::string_view path, std::string_view iniPath) {
  host::InputFile file = host.files.openForReading(path);
  // The .ini path is passed on only when the file is missing; for one that exists but cannot be
  // opened, the error concerns that file alone.
  if (!file.isOpen()) {
    // Neither form there: the Synchronet directory is the likely fault.
    reportConfigurationFileUnopened(host, path, file.error(), file.missing() ? iniPath : "");
    stopRun(1);
  }
  return file;
}

// A failed read also ends the data early, so it is checked first; otherwise a disk error would be
// reported as a short file.
void stopOnEarlyEnd(Host& host, std::string_view path, const host::InputFile& file) {
  if (file.failed()) stopOnReadFailure(host, path, file.error());
  stopOnShortFile(host, path);
}

bool iniInPlaceOf(Host& host, std::string_view cnfPath, std::string_view iniPath) {
  // Synchronet 3.20 and later read only the .ini form; the upgrade leaves the binary form in
  // place, never updated again. So the .ini wins wherever it exists.
  if (!host.files.findExisting(iniPath)) return false;
  // No check for the .cnf is needed here: the call stays silent when there is no older file.
  warnOlderFormIgnored(host, iniPath, cnfPath);
  return true;
}

// The returned pass refers to `host` without owning it, so the host must outlive it. The path and
// the reading options are moved into the pass, which can therefore outlast this call.
IniPass iniFilePass(Host& host, std::string path, bool warnIncludes) {
  IniReading reading;
  if (warnIncludes) {
    // Synchronet 3.20 and 3.21 follow an !include in its configuration files; 3.22 and later
    // read the configuration without them.
    reading.included = [&host](std::string_view includingPath, std::string_view includedPath) {
      std::string text = host.files.shownPath(includingPath);
      text += " includes ";
      text += host.files.shownPath(includedPath);
      text +=
          " with !include, which Synchronet 3.22 and later ignore in its configuration files: "
          "what it holds is read here, but the BBS will not see it. Put its lines in place of "
          "the !include line.";
      warn(host, text);
    };
  }
  // A reader that reads the file again has been told all of this already.
  return [&host, path = std::move(path), reading = std::move(reading),
          passes = 0](IniHandler& handler) mutable {
    // `passes` is 0 on the first call, which keeps the original options. The second call finds 1
    // and replaces them, dropping the include callback; later calls keep the replacement.
    if (passes++ == 1) reading = IniReading{false, {}};
    loadIni(host, path, handler, reading);
  };
}

void warnOlderFormIgnored(Host& host, std::string_view readPath, std::string_view olderPath) {
  if (!host.files.findExisting(olderPath)) return;
  std::string text = host.files.shownPath(readPath);
  text += " is read; the older ";
  text += host.files.shownPath(olderPath);
  text += " beside it is ignored, as Synchronet ignores it";
  warn(host, text);
}

// Warnings come before the tables so that they do not break into the row of dots. Each callback
// runs once per node, so its index stays within the vector.
void appendIniArea(AreaLists& lists, const IniArea& area, std::string_view path, Host& host,
                   AreaNouns nouns) {
  if (area.groupsCut) warnListCut(host, path, nouns.groups);
  if (area.itemsCut) warnListCut(host, path, nouns.items);
  std::size_t group = 0;
  appendGroupTable(lists, static_cast<int>(area.groups.size()), host,
                   [&] { return area.groups[group++]; });
  std::size_t item = 0;
  appendItemTable(lists, static_cast<int>(area.items.size()), host,
                  [&] { return area.items[item++]; });
}

int readCount(BinaryCursor& cursor, std::size_t recordSize, std::string_view records) {
  const int count = cursor.readInt16();
  // SCFG writes no negative count: a file read as one (0xFF bytes give -1) is something else.
  if (count < 0) {
    throw ImpossibleCount{"a count of " + std::to_string(count) + " " + std::string(records)};
  }
  // A negative count must be gone by now, as the cast would make it huge. The product stays small:
  // 32767 records of 697 bytes are 22,838,599 bytes.
  const std::uint64_t needed = static_cast<std::uint64_t>(count) * recordSize;
  // The bound is the whole file, not what is left: 10 groups of 194 bytes need 1,940, so a file of
  // 1,500 is refused here, while one of 2,000 passes even though 1,036 bytes precede the records.
  if (needed > cursor.sizeBound()) {
    throw ImpossibleCount{"a count of " + withThousands(static_cast<std::size_t>(count)) + " " +
                          std::string(records) + ", which would take " +
                          withThousands(static_cast<std::size_t>(needed)) + " bytes of a file of " +
                          withThousands(static_cast<std::size_t>(cursor.sizeBound()))};
  }
  return count;
}

void stopOnImpossibleCount(Host& host, std::string_view path, std::string_view reason) {
  reportNotAConfigurationFile(host, path, reason);
  stopRun(1);
}

// `restSize` must be at least `requirementOffset`, and that at least 41, or the unsigned skips
// wrap around. With 153 and 57 a record is 41 name + 16 skipped + 41 requirement + 96 skipped =
// 194 bytes.
void readGroupTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::string_view records,
                    std::size_t restSize, std::size_t requirementOffset) {
  appendGroupTable(lists, readCount(cursor, 41 + restSize, records), host, [&] {
    GroupNode group;
    RecordName name;
    cursor.readField(41, name);
    group.name = name.view();
    cursor.skip(requirementOffset - 41);
    readRequirement(cursor, group.requirement);
    cursor.skip(restSize - (requirementOffset - 41) - 41);
    return group;
  });
}

// With 7,000 bytes left and records of 697, a count of 32767 reserves room for 10 items.
void reserveItems(AreaLists& lists, int count, const BinaryCursor& cursor, std::size_t recordSize) {
  if (count <= 0) return;
  const std::uint64_t fits = cursor.bytesLeftBound() / recordSize;
  lists.items.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(fits, count)));
}

void readItemTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::string_view records,
                   std::size_t restSize, std::size_t requirementOffset) {
  const int count = readCount(cursor, 43 + restSize, records);
  reserveItems(lists, count, cursor, 43 + restSize);
  appendItemTable(lists, count, host, [&] {
    ItemNode item = readItemHead(cursor, requirementOffset);
    // For sub-boards the head takes 2 + 41 + 110 + 41 = 194 bytes and this skips 654 - 110 - 41 =
    // 503, 697 in all; a wrong sum would shift every later record.
    cursor.skip(restSize - (requirementOffset - 43) - 41);
    return item;
  });
}

ItemNode readItemHead(BinaryCursor& cursor, std::size_t requirementOffset) {
  ItemNode item;
  // The index is not checked against the groups: 5 or -1 is kept as read, and the item still
  // counts.
  item.groupIndex = cursor.readInt16();
  // The record's name field is 41 bytes, so an item from it keeps at most 40 characters.
  RecordName name;
  cursor.readField(41, name);
  item.name = name.view();
  // 43 is the 2-byte index plus the 41-byte name; a smaller `requirementOffset` would wrap around.
  cursor.skip(requirementOffset - 43);
  readRequirement(cursor, item.requirement);
  return item;
}

void readRequirement(BinaryCursor& cursor, Requirement& requirement) {
  RecordName text;
  cursor.readField(41, text);
  requirement = text.view();
}

}  // namespace zantor
