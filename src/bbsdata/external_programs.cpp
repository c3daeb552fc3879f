#include "bbsdata/external_programs.h"

#include "bbsdata/reader_support.h"

namespace zantor {

// XTRN.CNF, 16-bit numbers little-endian, counts and section index signed, no gaps:
//   count A, then A records of 64 bytes (not read)
//   count B, then B records of 239 bytes (not read)
//   section count G, then G section records of 107 bytes:
//     0 name, 41 bytes zero-terminated; 50 access requirement, 41 bytes zero-terminated;
//     further settings to 107 bytes
//   program count P, then P program records of 352 bytes:
//     0 section index; 2 name, 41 bytes zero-terminated; 52 access requirement, 41 bytes
//     zero-terminated; 135 misc, 32 bits; 139 event type, 8 bits; further settings to 352
//     bytes
//   further settings to the end of the file (not read)

namespace {

// A table that only has to be stepped over; it shows nothing on the progress row.
void skipTable(BinaryCursor& cursor, std::size_t recordSize) {
  int count = readCount(cursor, recordSize, "records in a table before the sections");
  for (int i = 0; i < count; ++i) cursor.skip(recordSize);
}

void readProgramTable(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  const int count = readCount(cursor, 352, "external programs");
  reserveItems(lists, count, cursor, 352);
  appendItemTable(lists, count, host, [&] {
    ItemNode program = readItemHead(cursor, 52);
    cursor.skip(135 - 93);
    auto low = static_cast<std::uint16_t>(cursor.readInt16());
    auto high = static_cast<std::uint16_t>(cursor.readInt16());
    auto event = static_cast<std::uint16_t>(cursor.readInt16()) & 0xFFu;  // and a byte after it
    program.eventOnly = isEventOnly(static_cast<std::uint32_t>(low) | std::uint32_t{high} << 16,
                                    static_cast<int>(event));
    cursor.skip(352 - 141);
    return program;
  });
}

}  // namespace

void parseExternalPrograms(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  skipTable(cursor, 64);
  skipTable(cursor, 239);
  readGroupTable(cursor, lists, host, "program sections", 66, 50);
  readProgramTable(cursor, lists, host);
}

void readExternalPrograms(AreaLists& lists, const Config& config, Host& host) {
  lists.fromIni = readConfiguration(
      config, host, "XTRN",
      [&](const IniPass& xtrn, std::string_view path) {
        appendIniArea(lists, externalProgramsFromIni(xtrn), path, host,
                      {"program sections", "programs"});
      },
      [&](BinaryCursor& cursor) { parseExternalPrograms(cursor, lists, host); });
}

}  // namespace zantor
