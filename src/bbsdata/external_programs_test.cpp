/*
 * Feeds hand-built XTRN.CNF bytes to parseExternalPrograms through parseBytes and checks what
 * comes out: the group and item lists, their counts and the text written to the console. One test
 * places records at fixed byte offsets with CnfBuilder; the other describes a configuration in a
 * BbsDescription, has xtrnCnf turn it into bytes, and checks the dots and row clears. The console
 * text is compared whole, so a stray or lost dot fails the test.
 */
#include "bbsdata/external_programs.h"

#include <gtest/gtest.h>

#include "bbs_builder/bbs_description.h"
#include "bbs_builder/cnf_builder.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using bbs_builder::CnfBuilder;
using testing::describe;
using testing::parseBytes;

// The offsets add up from the record sizes: two zero counts fill bytes 0 to 3, the section count
// stands at 4, its record of 107 bytes runs from 6 to 112, and the program record of 352 bytes
// from 115 to 466.
TEST(ReadExternalPrograms, RecordsAtTheirOffsets) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string nodes;
    int groupCount;
    int itemCount;
    std::string console;
  };
  // clang-format off
  const Case cases[] = {
      {"no skipped records, 1 section and 1 program",
       CnfBuilder().int16(0).int16(0)
                   .at(4).int16(1)
                   .at(6).name("Games")
                   .at(113).int16(1)
                   .at(115).int16(0)
                   .at(117).name("Blackjack")
                   .at(115 + 352).bytes(),
       "group Games\nitem 0 Blackjack\n", 1, 1, "\x1b[u\x1b[K"},
      {"the two tables are stepped over record by record, silently",
       CnfBuilder().int16(2).skip(2 * 64)
                   .int16(3).skip(3 * 239)
                   .at(2 + 128 + 2 + 717).int16(2)
                   .name("Main").skip(66)
                   .name("Games").skip(66)
                   .int16(1)
                   .int16(1).name("Poker").skip(309).bytes(),
       "group Main\ngroup Games\nitem 1 Poker\n", 2, 1, ".\x1b[u\x1b[K"},
      {"0 sections and 0 programs",
       CnfBuilder().int16(0).int16(0).int16(0).int16(0).bytes(),
       "", 0, 0, "\x1b[u\x1b[K"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Parsed parsed = parseBytes(parseExternalPrograms, c.bytes);
    EXPECT_FALSE(parsed.truncated);
    EXPECT_EQ(describe(parsed.lists), c.nodes);
    EXPECT_EQ(parsed.lists.groupCount(), c.groupCount);
    EXPECT_EQ(parsed.lists.itemCount(), c.itemCount);
    EXPECT_EQ(parsed.console, c.console);
  }
}

// A list shows one dot fewer than its records: 4 programs give three dots, 1 program none. A
// section table clears the row even when it is empty.
TEST(ReadExternalPrograms, ProgressRow) {
  struct Row {
    int sections;
    int programs;
    std::string console;
  };
  const Row rows[] = {
      {2, 4, ".\x1b[u\x1b[K.\x1b[u\x1b[K.."},
      {3, 1, "..\x1b[u\x1b[K"},
      {0, 2, "\x1b[u\x1b[K\x1b[u\x1b[K."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.sections) + " sections");
    bbs_builder::BbsDescription bbs;
    bbs.programTableCounts = {4, 2};
    for (int g = 0; g < row.sections; ++g) bbs.programs.groups.push_back("S" + std::to_string(g));
    for (int p = 0; p < row.programs; ++p) bbs.programs.items.push_back({0, "P"});
    testing::Parsed parsed = parseBytes(parseExternalPrograms, bbs_builder::xtrnCnf(bbs));
    EXPECT_EQ(parsed.console, row.console);
    // With 0 sections the 2 programs are still listed: the binary form keeps a program whose index
    // points at no section, unlike the .ini form.
    EXPECT_EQ(parsed.lists.items.size(), static_cast<std::size_t>(row.programs));
  }
}

}  // namespace
}  // namespace zantor
