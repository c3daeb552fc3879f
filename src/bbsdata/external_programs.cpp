#include "bbsdata/external_programs.h"

#include "bbsdata/reader_support.h"

namespace zantor {

// XTRN.CNF, 16-bit numbers little-endian, counts and section index signed, no gaps:
//   count A, then A records of 64 bytes (not read)
//   count B, then B records of 239 bytes (not read)
//   section count G, then G section records of 107 bytes:
//     0 name, 41 bytes zero-terminated; 41 further settings, 66 bytes
//   program count P, then P program records of 352 bytes:
//     0 section index; 2 name, 41 bytes zero-terminated; 43 further settings, 309 bytes
//   further settings to the end of the file (not read)

namespace {

// A table that only has to be stepped over; it shows nothing on the progress row.
void skipTable(BinaryCursor& cursor, std::size_t recordSize) {
  int count = cursor.readInt16();
  for (int i = 0; i < count; ++i) cursor.skip(recordSize);
}

}  // namespace

void parseExternalPrograms(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  skipTable(cursor, 64);
  skipTable(cursor, 239);
  readGroupTable(cursor, lists, host, 66);
  readItemTable(cursor, lists, host, 309);
}

void readExternalPrograms(AreaLists& lists, const Config& config, Host& host) {
  readConfiguration(
      config, host, "XTRN",
      [&](const IniFile& xtrn) { appendIniArea(lists, externalProgramsFromIni(xtrn), host); },
      [&](BinaryCursor& cursor) { parseExternalPrograms(cursor, lists, host); });
}

}  // namespace zantor
