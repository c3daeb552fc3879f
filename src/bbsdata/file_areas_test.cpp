/*
 * Checks the reading of file libraries, directories and text sections in both forms of the
 * configuration. The first two tests pass FILE.CNF bytes to parseFileAreas and compare the lists
 * and the exact console text, which begins with the output of the seven tables stepped over before
 * the libraries. The last one writes a file.ini into a fixture directory and runs readFileAreas,
 * so that it also covers the choice of the .ini form and the warning for a list that is cut.
 */
#include "bbsdata/file_areas.h"

#include <gtest/gtest.h>

#include "bbs_builder/bbs_description.h"
#include "bbs_builder/cnf_builder.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using bbs_builder::CnfBuilder;
using testing::describe;
using testing::parseBytes;

// What seven empty tables print: no dots, and for each table one return to the saved cursor
// position (ESC [u) and one erase to the end of the line (ESC [K).
const std::string sevenClears =
    "\x1b[u\x1b[K\x1b[u\x1b[K\x1b[u\x1b[K\x1b[u\x1b[K\x1b[u\x1b[K\x1b[u\x1b[K\x1b[u\x1b[K";

// Seven empty tables behind the 152 bytes of the lead-in.
CnfBuilder emptyTables() {
  CnfBuilder cnf;
  cnf.skip(152);
  for (int table = 0; table < 7; ++table) cnf.int16(0);
  // The builder now stands at 152 + 7 * 2 = 166, so a case goes on with the library count, either
  // by naming offset 166 or by simply appending.
  return cnf;
}

// Each count is 2 bytes ahead of its records: the library record takes 168 to 361 (194 bytes), the
// directory record 364 to 942 (579 bytes) and the text section 945 to 1051 (107 bytes), its code
// 41 bytes in, at 986.
TEST(ReadFileAreas, RecordsAtTheirOffsets) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string nodes;
    int groupCount;
    int itemCount;
    int textSectionCount;
    std::string console;
  };
  // clang-format off
  const Case cases[] = {
      {"empty tables, then 1 library, 1 directory and 1 text section",
       emptyTables().at(166).int16(1)
                    .at(168).name("Main")
                    .at(362).int16(1)
                    .at(364).int16(0)
                    .at(366).name("Uploads")
                    .at(943).int16(1)
                    .at(945).name("Information")
                    .at(986).code("INFO")
                    .at(945 + 107).bytes(),
       "group Main\nitem 0 Uploads\nsection INFO Information\n", 1, 1, 1,
       sevenClears + "\x1b[u\x1b[K"},
      {"0 libraries, 0 directories and 0 text sections",
       emptyTables().at(166).int16(0).int16(0).int16(0).bytes(),
       "", 0, 0, 0, sevenClears + "\x1b[u\x1b[K"},
      {"each table's records are stepped over, one dot each, the row cleared after each table",
       CnfBuilder().skip(152)
                   .int16(3).skip(3 * 125)
                   .int16(0)
                   .int16(1).skip(125)
                   .int16(1).skip(166)
                   .int16(0)
                   .int16(2).skip(2 * 472)
                   .int16(1).skip(80)
                   .int16(0).int16(0).int16(0).bytes(),
       "", 0, 0, 0,
       "...\x1b[u\x1b[K\x1b[u\x1b[K.\x1b[u\x1b[K.\x1b[u\x1b[K\x1b[u\x1b[K..\x1b[u\x1b[K."
       "\x1b[u\x1b[K\x1b[u\x1b[K"},
      {"a code of 9 bytes without a zero keeps 8",
       emptyTables().int16(0).int16(0)
                    .int16(1).name("Text").field("ABCDEFGHI", 9).skip(57).bytes(),
       "section ABCDEFGH Text\n", 0, 0, 1, sevenClears + "\x1b[u\x1b[K"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Parsed parsed = parseBytes(parseFileAreas, c.bytes);
    EXPECT_FALSE(parsed.truncated);
    EXPECT_EQ(describe(parsed.lists), c.nodes);
    EXPECT_EQ(parsed.lists.groupCount(), c.groupCount);
    EXPECT_EQ(parsed.lists.itemCount(), c.itemCount);
    EXPECT_EQ(parsed.lists.textSectionCount(), c.textSectionCount);
    EXPECT_EQ(parsed.console, c.console);
  }
}

// Libraries, directories and text sections show one dot fewer than their entries, while the tables
// before them show one for each record. In the first row 5 directories give four dots and 3 text
// sections two, so the closing three dots are the last directory dot and both section dots.
TEST(ReadFileAreas, ProgressRow) {
  struct Row {
    int libraries;
    int directories;
    int sections;
    std::string console;  // behind the seven tables
  };
  const Row rows[] = {
      // The text sections' dots stand on the row of the last directory dots.
      {2, 5, 3, ".\x1b[u\x1b[K.\x1b[u\x1b[K..\x1b[u\x1b[K..."},
      {1, 1, 2, "\x1b[u\x1b[K."},
      {0, 2, 0, "\x1b[u\x1b[K\x1b[u\x1b[K."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.libraries) + " libraries");
    bbs_builder::BbsDescription bbs;
    for (int l = 0; l < row.libraries; ++l) bbs.files.groups.push_back("L" + std::to_string(l));
    for (int d = 0; d < row.directories; ++d) bbs.files.items.push_back({0, "D"});
    for (int x = 0; x < row.sections; ++x) bbs.textSections.push_back({"T", "Text", {}});
    testing::Parsed parsed = parseBytes(parseFileAreas, bbs_builder::fileCnf(bbs));
    EXPECT_EQ(parsed.console, sevenClears + row.console);
    EXPECT_EQ(parsed.lists.textSections.size(), static_cast<std::size_t>(row.sections));
  }
}

// More text sections than a list holds: the first 32767 are kept, with a warning that names
// the file and the limit.
TEST(ReadFileAreas, TextSectionsOfAnIniBeyondTheListLimitWarn) {
  testing::SbbsFixture bbs;
  std::string ini;
  // T0 to T32766 fill the list; the last three sections, T32767 to T32769, are left out.
  for (int t = 0; t < 32770; ++t) ini += "[text:T" + std::to_string(t) + "]\n";
  bbs.write("ctrl/file.ini", ini);
  testing::SbbsFixture::Result result = bbs.run(readFileAreas);
  // A list that is cut does not end the run; the reader warns and goes on with what it kept.
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(bbs.lists.textSectionCount(), INT16_MAX);
  EXPECT_NE(result.console.find("zantor: warning: " + bbs.shown("ctrl/file.ini") +
                                " holds more than 32767 text sections: only the first 32767 are "
                                "used\n"),
            std::string::npos);
}

}  // namespace
}  // namespace zantor
