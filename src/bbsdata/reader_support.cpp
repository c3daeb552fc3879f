#include "bbsdata/reader_support.h"

#include "host/failures.h"
#include "host/messages.h"

namespace zantor {

void appendTextFile(AreaLists& lists, const ItemNode& item, Host& host,
                    std::string_view laterMessage) {
  appendOrStop(lists.items, item, host, laterMessage);
  progressDot(host);
}

void warnListCut(Host& host, std::string_view path, std::string_view what) {
  const std::string limit = std::to_string(maxListSize);
  warn(host, std::string(path) + " holds more than " + limit + " " + std::string(what) +
                 ": only the first " + limit + " are used");
}

host::InputFile openConfigurationFile(Host& host, std::string_view path, std::string_view iniPath) {
  host::InputFile file = host.files.openForReading(path);
  if (!file.isOpen()) {
    // Neither form there: the Synchronet directory is the likely fault.
    reportConfigurationFileUnopened(host, path, file.error(), file.missing() ? iniPath : "");
    stopRun(1);
  }
  return file;
}

void stopOnEarlyEnd(Host& host, std::string_view path, const host::InputFile& file) {
  if (file.failed()) stopOnReadFailure(host, path, file.error());
  stopOnShortFile(host, path);
}

std::optional<IniFile> loadIniInPlaceOf(Host& host, std::string_view cnfPath,
                                        std::string_view iniPath) {
  // The binary form wins wherever it exists, even when it then fails to open: a BBS from
  // before 3.20 keeps reading exactly as it always has.
  host::FileSystem::Found cnf = host.files.lookUp(cnfPath);
  if (cnf.path) return std::nullopt;
  // A folder on the way that cannot be read hides both forms: that is the fault to name.
  if (cnf.error && !cnf.error.missing) stopOnReadFailure(host, cnfPath, cnf.error.reason);
  return loadIniOrStop(host, iniPath);
}

std::optional<IniFile> loadIniOrStop(Host& host, std::string_view path) {
  try {
    return loadIniFile(host, path);
  } catch (const std::bad_alloc&) {
    // Unlike the records of the binary form, the text of an .ini is held whole while it is
    // taken apart.
    reportError(host, noMemoryForFirstNode);
    stopRun(1);
  }
}

void appendIniArea(AreaLists& lists, const IniArea& area, Host& host) {
  if (area.groupsCut) warnListCut(host, area.path, "groups");
  if (area.itemsCut) warnListCut(host, area.path, "items");
  std::size_t group = 0;
  appendGroupTable(lists, static_cast<int>(area.groups.size()), host,
                   [&] { return area.groups[group++]; });
  std::size_t item = 0;
  appendItemTable(lists, static_cast<int>(area.items.size()), host,
                  [&] { return area.items[item++]; });
}

void readGroupTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::size_t restSize) {
  appendGroupTable(lists, cursor.readInt16(), host, [&] {
    GroupNode group;
    RecordName name;
    cursor.readField(41, name);
    group.name = name.view();
    cursor.skip(restSize);
    return group;
  });
}

void readItemTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::size_t restSize) {
  appendItemTable(lists, cursor.readInt16(), host, [&] {
    ItemNode item;
    item.groupIndex = cursor.readInt16();
    // The record's name field is 41 bytes, so an item from it keeps at most 40 characters.
    RecordName name;
    cursor.readField(41, name);
    item.name = name.view();
    cursor.skip(restSize);
    return item;
  });
}

}  // namespace zantor
