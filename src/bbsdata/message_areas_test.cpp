/*
 * Feeds binary configuration data and one oversized .ini file through the message area readers,
 * then compares the lists and the console output. The first two tests hand bytes straight to
 * parseMessageAreas, so the choice between the .ini and the binary form plays no part in them. The
 * last one goes through readMessageAreas with a written ctrl/msgs.ini, which brings in that choice
 * and the list limit. The expected console strings follow the rules of appendGroupTable and
 * appendItemTable, so a change to either shows up here.
 */
#include "bbsdata/message_areas.h"

#include <gtest/gtest.h>

#include "bbs_builder/bbs_description.h"
#include "bbs_builder/cnf_builder.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using bbs_builder::CnfBuilder;
using testing::describe;
using testing::parseBytes;

struct Case {
  const char* what;
  std::string bytes;
  std::string nodes;  // as testing::describe gives them
  int groupCount;
  int itemCount;
  // A dot marks a record; \x1b[u\x1b[K is one restart of the row: the cursor returns to its saved
  // place and the line is erased from there.
  std::string console;
};

// The offsets follow from the record sizes: groups at 1036 and 1036 + 194 = 1230, the sub-board
// count at 1230 + 194 = 1424, its record at 1426 and that record's name 2 bytes in, at 1428.
TEST(ReadMessageAreas, RecordsAtTheirOffsets) {
  const std::string forty(40, 'L');
  // clang-format off
  const Case cases[] = {
      {"2 groups and 1 sub-board",
       CnfBuilder().at(1034).int16(2)
                   .at(1036).name("Main")
                   .at(1230).name("DOVE-Net")
                   .at(1424).int16(1)
                   .at(1426).int16(1)
                   .at(1428).name("General")
                   .at(1426 + 697).bytes(),
       "group Main\ngroup DOVE-Net\nitem 1 General\n", 2, 1, ".\x1b[u\x1b[K"},
      {"0 groups and 0 sub-boards",
       CnfBuilder().at(1034).int16(0)
                   .at(1036).int16(0).bytes(),
       "", 0, 0, "\x1b[u\x1b[K"},
      {"a name of 40 characters is taken whole; 41 without a zero keep 40",
       CnfBuilder().at(1034).int16(1)
                   .field(forty + "Y", 41).skip(153)
                   .int16(1)
                   .int16(0).field(forty + "X", 41).skip(654).bytes(),
       "group " + forty + "\nitem 0 " + forty + "\n", 1, 1, "\x1b[u\x1b[K"},
      {"sub-boards outside any group are read and counted",
       CnfBuilder().at(1034).int16(1)
                   .name("Main").skip(153)
                   .int16(3)
                   .int16(5).name("Far").skip(654)
                   .int16(-1).name("Negative").skip(654)
                   .int16(0).name("Home").skip(654).bytes(),
       "group Main\nitem 5 Far\nitem -1 Negative\nitem 0 Home\n", 1, 3,
       "\x1b[u\x1b[K\x1b[u\x1b[K.\x1b[u\x1b[K."},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Parsed parsed = parseBytes(parseMessageAreas, c.bytes);
    // Inputs with sub-boards end at the last record, so taking more than 697 bytes for one would
    // run out of data.
    EXPECT_FALSE(parsed.truncated);
    EXPECT_EQ(describe(parsed.lists), c.nodes);
    EXPECT_EQ(parsed.lists.groupCount(), c.groupCount);
    EXPECT_EQ(parsed.lists.itemCount(), c.itemCount);
    EXPECT_EQ(parsed.console, c.console);
  }
}

// A MSGS.CNF of `groups` groups and `subs` sub-boards, spread over the groups.
std::string messagesOf(int groups, int subs) {
  bbs_builder::BbsDescription bbs;
  for (int g = 0; g < groups; ++g) bbs.messages.groups.push_back("Group " + std::to_string(g));
  for (int s = 0; s < subs; ++s) {
    // The remainder deals sub-boards out in turn: 7 over 3 groups get 0, 1, 2, 0, 1, 2, 0. Without
    // groups the index is 0, since a remainder by zero is undefined.
    bbs.messages.items.push_back(
        {static_cast<std::int16_t>(groups > 0 ? s % groups : 0), "Sub " + std::to_string(s)});
  }
  return bbs_builder::msgsCnf(bbs);
}

TEST(ReadMessageAreas, ProgressRow) {
  struct Row {
    int groups;
    int subs;
    std::string console;
  };
  // In the first row, groups 1 and 2 give two dots, sub-board 0 just clears the row, 1 and 2 add
  // dots, 3 clears and adds one, 4 and 5 add dots, and 6 clears and adds one. Position decides
  // this, not the group index.
  const Row rows[] = {
      {3, 7, "..\x1b[u\x1b[K..\x1b[u\x1b[K...\x1b[u\x1b[K."},
      {2, 1, ".\x1b[u\x1b[K"},
      {4, 0, "...\x1b[u\x1b[K"},
      // One group: the row never holds more than one dot.
      {1, 4, "\x1b[u\x1b[K\x1b[u\x1b[K.\x1b[u\x1b[K.\x1b[u\x1b[K."},
      // No group to give the runs their length: every sub-board starts the row over, as
      // with one group.
      {0, 3, "\x1b[u\x1b[K\x1b[u\x1b[K.\x1b[u\x1b[K."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.groups) + " groups, " + std::to_string(row.subs) + " subs");
    testing::Parsed parsed = parseBytes(parseMessageAreas, messagesOf(row.groups, row.subs));
    EXPECT_EQ(parsed.console, row.console);
    EXPECT_EQ(parsed.lists.groups.size(), static_cast<std::size_t>(row.groups));
    EXPECT_EQ(parsed.lists.items.size(), static_cast<std::size_t>(row.subs));
  }
}

// More groups or sub-boards than a list holds: the first 32767 of each are kept, with a
// warning that names the file and the limit.
TEST(ReadMessageAreas, AnIniBeyondTheListLimitWarnsAndKeepsTheFirst) {
  testing::SbbsFixture bbs;
  std::string ini;
  for (int g = 0; g < 40000; ++g) ini += "[grp:G" + std::to_string(g) + "]\n";
  // One more than the limit, the smallest count that is cut; all belong to G0, which is among the
  // groups kept.
  for (int s = 0; s < 32768; ++s) ini += "[sub:G0:S" + std::to_string(s) + "]\n";
  bbs.write("ctrl/msgs.ini", ini);
  testing::SbbsFixture::Result result = bbs.run(readMessageAreas);
  // A cut list is worth a warning but does not end the run.
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(bbs.lists.groupCount(), INT16_MAX);
  EXPECT_EQ(bbs.lists.itemCount(), INT16_MAX);
  for (const char* what : {"message groups", "sub-boards"}) {
    EXPECT_NE(
        result.console.find("zantor: warning: " + bbs.shown("ctrl/msgs.ini") +
                            " holds more than 32767 " + what + ": only the first 32767 are used\n"),
        std::string::npos)
        << what;
  }
}

}  // namespace
}  // namespace zantor
