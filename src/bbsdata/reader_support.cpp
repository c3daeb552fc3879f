#include "bbsdata/reader_support.h"

#include "host/failures.h"

namespace zantor {

host::InputFile openConfigurationFile(Host& host, std::string_view path) {
  host::InputFile file = host.files.openForReading(path);
  if (!file.isOpen()) {
    host.console << "\n\x1b[0;1;5;31mFailed to open " << path
                 << " file.\n\x1b[0;32mExiting...Check your ZANTOR.CFG file.\n\x1b[0m";
    stopRun(1);
  }
  return file;
}

void stopOnEarlyEnd(Host& host, std::string_view path, const host::InputFile& file) {
  if (file.failed()) stopOnReadFailure(host, path, file.error());
  stopOnShortFile(host, path);
}

void readGroupTable(BinaryCursor& cursor, AreaLists& lists, std::ostream& console,
                    std::size_t restSize) {
  lists.groupCount = cursor.readInt16();
  for (int i = 0; i < lists.groupCount; ++i) {
    GroupNode group;
    RecordName name;
    cursor.readField(41, name);
    group.name = name.view();
    cursor.skip(restSize);
    appendOrStop(lists, lists.groups, group, console, noMemoryForLaterGroup);
    if (i > 0) console << '.';
  }
}

namespace {

ItemNode readItemRecord(BinaryCursor& cursor, std::size_t restSize) {
  ItemNode item;
  item.groupIndex = cursor.readInt16();
  // The record's name field is 41 bytes, so an item from it keeps at most 40 characters.
  RecordName name;
  cursor.readField(41, name);
  item.name = name.view();
  cursor.skip(restSize);
  return item;
}

}  // namespace

void readItemTable(BinaryCursor& cursor, AreaLists& lists, std::ostream& console,
                   std::size_t restSize) {
  lists.itemCount = cursor.readInt16();
  if (lists.itemCount >= 1) {
    appendOrStop(lists, lists.items, readItemRecord(cursor, restSize), console,
                 noMemoryForLaterItem);
  }
  console << clearProgressRow;
  // The row holds one run of dots per group's worth of items. Without groups there is no such
  // period: every item then starts the row over, as with a single group.
  int period = lists.groupCount != 0 ? lists.groupCount : 1;
  for (int k = 1; k < lists.itemCount; ++k) {
    appendOrStop(lists, lists.items, readItemRecord(cursor, restSize), console,
                 noMemoryForLaterItem);
    if (k % period == 0) console << clearProgressRow;
    console << '.';
  }
}

}  // namespace zantor
