#include "bbsdata/message_areas.h"

#include "bbsdata/reader_support.h"

namespace zantor {

// MSGS.CNF, 16-bit numbers little-endian, counts and group index signed:
//   0      1034 bytes of settings (not read)
//   1034   group count G, then G group records of 194 bytes:
//            0 name, 41 bytes zero-terminated; 57 access requirement, 41 bytes
//            zero-terminated; further settings to 194 bytes
//   then   sub-board count S, then S sub-board records of 697 bytes:
//            0 group index; 2 name, 41 bytes zero-terminated; 153 access requirement,
//            41 bytes zero-terminated; further settings to 697 bytes
//   then   further settings to the end of the file (not read)

void parseMessageAreas(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  cursor.skip(1034);
  readGroupTable(cursor, lists, host, "message groups", 153, 57);
  readItemTable(cursor, lists, host, "sub-boards", 654, 153);
}

void readMessageAreas(AreaLists& lists, const Config& config, Host& host) {
  lists.fromIni = readConfiguration(
      config, host, "MSGS",
      [&](const IniPass& msgs, std::string_view path) {
        appendIniArea(lists, messageAreasFromIni(msgs), path, host,
                      {"message groups", "sub-boards"});
      },
      [&](BinaryCursor& cursor) { parseMessageAreas(cursor, lists, host); });
}

}  // namespace zantor
