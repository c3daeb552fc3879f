#include "bbsdata/file_areas.h"

#include <array>
#include <string>

#include "bbsdata/reader_support.h"

namespace zantor {

// FILE.CNF, 16-bit numbers little-endian, counts and library index signed, no gaps:
//   0      152 bytes of settings (not read)
//   152    seven tables, each a count and that many records of 125, 125, 125, 166, 166,
//          472 and 80 bytes (not read, but each record shows a dot)
//   library count L, then L library records of 194 bytes:
//     0 name, 41 bytes zero-terminated; 41 further settings, 153 bytes
//   directory count D, then D directory records of 579 bytes:
//     0 library index; 2 name, 41 bytes zero-terminated; 43 further settings, 536 bytes
//   text-section count X, then X text-section records of 107 bytes:
//     0 name, 41 bytes zero-terminated; 41 internal code, 9 bytes zero-terminated;
//     50 further settings, 57 bytes
//   further settings to the end of the file (not read)

namespace {

constexpr std::array<std::size_t, 7> skippedRecordSizes = {125, 125, 125, 166, 166, 472, 80};

void readTextSectionTable(BinaryCursor& cursor, AreaLists& lists, std::ostream& console) {
  lists.textSectionCount = cursor.readInt16();
  for (int i = 0; i < lists.textSectionCount; ++i) {
    TextSectionNode section;
    RecordName name;
    cursor.readField(41, name);
    section.name = name.view();
    cursor.readField(9, section.code);
    cursor.skip(57);
    appendOrStop(lists, lists.textSections, section, console, noMemoryForLaterGroup);
    if (i > 0) console << '.';
  }
}

}  // namespace

void parseFileAreas(BinaryCursor& cursor, AreaLists& lists, std::ostream& console) {
  cursor.skip(152);
  for (std::size_t recordSize : skippedRecordSizes) {
    int count = cursor.readInt16();
    for (int i = 0; i < count; ++i) {
      cursor.skip(recordSize);
      console << '.';
    }
    console << clearProgressRow;
  }
  readGroupTable(cursor, lists, console, 153);
  readItemTable(cursor, lists, console, 536);
  // The text sections' dots follow the last directory dots on the same row.
  readTextSectionTable(cursor, lists, console);
}

void readFileAreas(AreaLists& lists, const Config& config, Host& host) {
  std::string path = config.synchronetPath.str() + "CTRL\\FILE.CNF";
  parseConfigurationFile(
      host, path, [&](BinaryCursor& cursor) { parseFileAreas(cursor, lists, host.console); });
}

}  // namespace zantor
