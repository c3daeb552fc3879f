#include "bbsdata/file_areas.h"

#include <array>
#include <vector>

#include "bbsdata/reader_support.h"

namespace zantor {

// FILE.CNF, 16-bit numbers little-endian, counts and library index signed, no gaps:
//   0      152 bytes of settings (not read)
//   152    seven tables, each a count and that many records of 125, 125, 125, 166, 166,
//          472 and 80 bytes (not read, but each record shows a dot)
//   library count L, then L library records of 194 bytes:
//     0 name, 41 bytes zero-terminated; 57 access requirement, 41 bytes zero-terminated;
//     further settings to 194 bytes
//   directory count D, then D directory records of 579 bytes:
//     0 library index; 2 name, 41 bytes zero-terminated; 142 access requirement, 41 bytes
//     zero-terminated; further settings to 579 bytes
//   text-section count X, then X text-section records of 107 bytes:
//     0 name, 41 bytes zero-terminated; 41 internal code, 9 bytes zero-terminated;
//     50 access requirement, 41 bytes zero-terminated; 91 further settings, 16 bytes
//   further settings to the end of the file (not read)
//
// FILE.INI, which takes its place from Synchronet 3.20 on, holds the same tables as sections
// (see ini_areas.cpp); it is read into the same lists with the same row of dots.

namespace {

constexpr std::array<std::size_t, 7> skippedRecordSizes = {125, 125, 125, 166, 166, 472, 80};

void readTextSectionTable(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  appendTextSectionTable(lists, readCount(cursor, 107, "text sections"), host, [&] {
    TextSectionNode section;
    RecordName name;
    cursor.readField(41, name);
    section.name = name.view();
    // The binary form keeps 8 characters of a code.
    FixedString<8> code;
    cursor.readField(9, code);
    section.code = code.view();
    readRequirement(cursor, section.requirement);
    cursor.skip(16);
    return section;
  });
}

// FILE.INI in the order of the binary form: the seven tables (as sections), the libraries,
// the directories, the text sections.
void appendIniFileAreas(AreaLists& lists, const IniPass& file, std::string_view path, Host& host) {
  const IniArea area = fileAreasFromIni(file);
  for (int count : area.tableCounts) showSteppedTable(count, host, [] {});
  appendIniArea(lists, area, path, host, {"file libraries", "directories"});
  if (area.textSectionsCut) warnListCut(host, path, "text sections");
  std::size_t next = 0;
  appendTextSectionTable(lists, static_cast<int>(area.textSections.size()), host,
                         [&] { return area.textSections[next++]; });
}

}  // namespace

void parseFileAreas(BinaryCursor& cursor, AreaLists& lists, Host& host) {
  cursor.skip(152);
  for (std::size_t recordSize : skippedRecordSizes) {
    showSteppedTable(readCount(cursor, recordSize, "records in a table before the libraries"), host,
                     [&] { cursor.skip(recordSize); });
  }
  readGroupTable(cursor, lists, host, "file libraries", 153, 57);
  readItemTable(cursor, lists, host, "directories", 536, 142);
  // The text sections' dots follow the last directory dots on the same row.
  readTextSectionTable(cursor, lists, host);
}

void readFileAreas(AreaLists& lists, const Config& config, Host& host) {
  lists.fromIni = readConfiguration(
      config, host, "FILE",
      [&](const IniPass& file, std::string_view path) {
        appendIniFileAreas(lists, file, path, host);
      },
      [&](BinaryCursor& cursor) { parseFileAreas(cursor, lists, host); });
  lists.textSectionsFromIni = lists.fromIni;
}

}  // namespace zantor
