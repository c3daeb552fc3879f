#include "menus/menu_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "host/run_stop.h"
#include "menus/caller_patterns.h"
#include "menus/menu_head.h"
#include "support/narrow_check.h"
#include "support/rip_check.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// What a .RIP menu starts with when the work directory holds no background file for it; the
// expected texts below put it in front of the menu's own lines.
constexpr std::string_view scene =
    "!|\r\n"
    "!|*|w0513201310|c00|S0107|1B00000000LC0300000F080700000007000000\r\n"
    "!|1U0303HO9M0000\r\n"
    "!|1B00000000LC030000080F0700000007000000|1U0B0AHG9F0000\r\n"
    "!|1B00000000LC010000080F0000000000000000|1U128NGA8Y0000\r\n"
    "!|1B00000000LC0300000F080700000007000000|1U0I0HH7110000\r\n";

// A group menus' colour file unlike the defaults: names \1h\1y, heading \1h\1c, numbers \1h\1w,
// items \1b\1h; RIP names 0E, heading 0B, numbers 0F, items 0E, quit 0C; brackets [ ].
constexpr std::string_view exampleColors =
    "\1h\1y    ;names\r\n\1h\1c\r\n\1h\1w\r\n\1b\1h\r\n\1y\1h\r\n"
    "0E\r\n0B\r\n0F\r\n0E\r\n0C\r\n[\r\n]\r\n";

// A string_view cannot be joined to a literal with +, so the expected texts that begin with the
// scene turn it into a std::string first.
std::string s(std::string_view bytes) { return std::string(bytes); }

// Gives a test its own disk tree, configuration, lists and colours. GoogleTest builds a new
// fixture object for each test, so nothing carries over between tests, but lists, colours and
// menus on disk do carry over between several writes inside one test.
class MenuWriter : public ::testing::Test {
 protected:
  MenuWriter() : files(temp.path(), temp / "work") {
    fs::create_directories(temp / "work");
    fs::create_directories(menuDirectory());
    config.synchronetPath = "C:\\SBBS\\";
    config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
    // A lower bound, not a fixed count: a long list takes more columns even with 1 here, as the 24
    // entries in TextAreaGroupMenusAreLeftAligned do.
    config.minimumColumns = 1;
    config.messageGroupsTitleAsc = "Message Groups";
    config.messageGroupsTitleRip = "Message Groups";
    config.subBoardsTitlePrefixAsc = "Sub-Boards of";
    config.subBoardsTitlePrefixRip = "Sub-Boards of";
    // The title carries colour codes of its own. They follow the heading colour from the colour
    // file, so the default \1b\1h and then \1h\1g both appear in the expected bytes of
    // AreaWithoutGroups.
    config.externalProgramSectionsTitleAsc = "\1h\1gProgram Sections";
    config.externalProgramSectionsTitleRip = "Program Sections";
    config.externalProgramListingPrefixAsc = "Programs in";
    config.externalProgramListingPrefixRip = "Programs in";
    config.externalProgramPromptAsc = "\1y\1hWhich program? ";
    config.textFileSectionTitleAsc = "Text Sections";
    config.textFileSectionTitleRip = "Text Sections";
    config.textFileListingTitlePrefixAsc = "Files in";
    config.textFileListingTitlePrefixRip = "Files in";
  }

  fs::path menuDirectory() const { return temp / "SBBS" / "TEXT" / "MENU"; }
  // Names are passed in lower case because that is how the writer spells the menus it creates,
  // even though its error messages show them in upper case.
  std::string menu(std::string_view name) const { return readFile(menuDirectory() / name); }
  // Puts a colour file (.CLR), header (.ASC) or background (.RIP) where the writer looks for it. A
  // colour file that is not supplied is created with the defaults during the run.
  void work(std::string_view name, std::string_view bytes) {
    writeFile(temp / "work" / name, bytes);
  }

  void group(std::string_view name) { ASSERT_TRUE(lists.groups.append({name})); }
  // The group index counts from 0 while menu files count from 1, so item(0, ...) ends up in subs1.
  // The index is not checked here, which lets a test add items that belong to no group.
  void item(int groupIndex, std::string_view name) {
    ASSERT_TRUE(lists.items.append({static_cast<std::int16_t>(groupIndex), name}));
  }

  // Selects the area anew on each call, so a change a test makes to the area beforehand is lost; a
  // test that needs one calls writeMenus itself. The counts are dropped, and per-caller blocks
  // keep their default, unknownVersion.
  void write(AreaKind kind) {
    selectMenuArea(area, kind, config);
    MenuCounts counts;
    writeMenus(config, lists, area, colors, counts, host);
  }

  // Runs the writer and expects it to end the run with status 1.
  void writeAndStop(AreaKind kind) {
    // The writer ends a run by throwing RunStop instead of leaving the process, so the test can go
    // on to inspect the console and the files left on disk. Reaching the line after write means
    // that no fault was reported.
    try {
      write(kind);
      ADD_FAILURE() << "the run went on";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exitStatus, 1);
    }
  }

  // Members are built in the order declared: files needs the path of temp, and host needs files
  // and console. Moving temp or console below their users would hand over objects that do not
  // exist yet.
  TempDir temp;
  host::FileSystem files;
  std::ostringstream console;
  Host host{files, console};
  Config config;
  AreaLists lists;
  MenuArea area;
  // Starts without colours and keeps its values between loads, which
  // ColourFileOfFewLinesLeavesTheGroupMenusColoursInForce depends on.
  ColorSet colors;
};

TEST_F(MenuWriter, OneGroupOfTwoItems) {
  work("SUBLIST.CLR", exampleColors);
  group("Main");
  item(0, "General");
  item(0, "Chat");
  write(AreaKind::messages);

  EXPECT_EQ(menu("subs1.asc"),
            "\1l"
            "\1n\1h\1cSub-Boards of \1n\1h\1yMain\r\n"
            "\r\n"
            "   \1n\1b\1h[\1n\1h\1w 1\1n\1b\1h] General\r\n"
            "   \1n\1b\1h[\1n\1h\1w 2\1n\1b\1h] Chat\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_EQ(menu("subs1.rip"), s(scene) +
                                   "!|1B00000000LC0300000F080700000007000000\r\n"
                                   "!|c0B|Y07000100|m0K0F|TSub-Boards of |c0E|TMain\r\n"
                                   "!|1B00000213BQ010F0F0F080704000107000000\r\n"
                                   "!|Y02000300|1U421A4D1H0000<>1<>1\r\n"
                                   "!|Y00000100|c0E|m4V1A|TGeneral\r\n"
                                   "!|Y02000300|1U421L4D1S0000<>2<>2\r\n"
                                   "!|Y00000100|c0E|m4V1L|TChat\r\n"
                                   "!|1B00000213BQ010C0F0F080704000107000000\r\n"
                                   "!|Y02000300|1U421W4D232900<>Q<>Q\r\n"
                                   "!|Y00000100|c0C|m4V1W|TQuit Menu\r\n"
                                   "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n");

  // The top menu, with MSGGRP.CLR created with the defaults.
  EXPECT_EQ(menu("grps.asc"),
            "\1l"
            "\1n\1b\1hMessage Groups\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Main\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_EQ(menu("grps.rip"), s(scene) +
                                  "!|1B00000000LC0300000F080700000007000000\r\n"
                                  "!|c01|Y07000100|m0K0F|TMessage Groups\r\n"
                                  "!|1B00000213BQ01010F0F080704000107000000\r\n"
                                  "!|Y02000300|1U421A4D1H0000<>1<>1\r\n"
                                  "!|Y00000100|c01|m4V1A|TMain\r\n"
                                  "!|1B00000213BQ01040F0F080704000107000000\r\n"
                                  "!|Y02000300|1U421L4D1S2900<>Q<>Q\r\n"
                                  "!|Y00000100|c04|m4V1L|TQuit Menu\r\n"
                                  "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n"
                                  "!|#|#|#\r\n");
  EXPECT_EQ(console.str(), "\x1b[u\x1b[K....");
  EXPECT_EQ(listDirectory(menuDirectory()), "grps.asc\ngrps.rip\nsubs1.asc\nsubs1.rip\n");
  EXPECT_EQ(listDirectory(temp / "work"), "MSGGRP.CLR\nSUBLIST.CLR\n");
}

TEST_F(MenuWriter, TopMenuKeepsItsColoursAroundTheGroupMenus) {
  work("SUBLIST.CLR", exampleColors);
  work("MSGGRP.CLR", "\1r\r\n\1g\r\n\1m\r\n\1w\r\n\1y\r\n01\r\n02\r\n03\r\n05\r\n06\r\n<\r\n>\r\n");
  group("Main");
  group("Local");
  item(0, "General");
  item(1, "Chat");
  write(AreaKind::messages);

  EXPECT_EQ(menu("grps.asc"),
            "\1l"
            "\1n\1gMessage Groups\r\n"
            "\r\n"
            "   \1n\1w<\1n\1m 1\1n\1w> Main\r\n"
            "   \1n\1w<\1n\1m 2\1n\1w> Local\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_EQ(menu("grps.rip"), s(scene) +
                                  "!|1B00000000LC0300000F080700000007000000\r\n"
                                  "!|c02|Y07000100|m0K0F|TMessage Groups\r\n"
                                  "!|1B00000213BQ01030F0F080704000107000000\r\n"
                                  "!|Y02000300|1U421A4D1H0000<>1<>1\r\n"
                                  "!|Y00000100|c05|m4V1A|TMain\r\n"
                                  "!|Y02000300|1U421L4D1S0000<>2<>2\r\n"
                                  "!|Y00000100|c05|m4V1L|TLocal\r\n"
                                  "!|1B00000213BQ01060F0F080704000107000000\r\n"
                                  "!|Y02000300|1U421W4D232900<>Q<>Q\r\n"
                                  "!|Y00000100|c06|m4V1W|TQuit Menu\r\n"
                                  "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n"
                                  "!|#|#|#\r\n");
  EXPECT_NE(menu("subs2.rip").find("!|Y00000100|c0E|m4V1A|TChat\r\n"), std::string::npos);
  EXPECT_EQ(console.str(), "\x1b[u\x1b[K..\x1b[u\x1b[K...");
}

TEST_F(MenuWriter, ColourFileOfFewLinesLeavesTheGroupMenusColoursInForce) {
  // MSGGRP.CLR gives two values: from the second top entry on, the others are those that the
  // group menus' colour file left, at every reload of MSGGRP.CLR alike.
  work("MSGGRP.CLR", "\1r\r\n\1g\r\n");
  work("SUBLIST.CLR", exampleColors);
  group("Main");
  group("Local");
  group("Far");
  for (int g = 0; g < 3; ++g) item(g, "Sub");
  write(AreaKind::messages);
  EXPECT_EQ(menu("grps.asc"),
            "\1l"
            "\1n\1gMessage Groups\r\n"
            "\r\n"
            "   \1n\1n 1\1n Main\r\n"
            "   \1n\1b\1h[\1n\1h\1w 2\1n\1b\1h] Local\r\n"
            "   \1n\1b\1h[\1n\1h\1w 3\1n\1b\1h] Far\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_NE(menu("grps.rip").find("!|Y00000100|c|m4V1A|TMain\r\n"), std::string::npos);
  EXPECT_NE(menu("grps.rip").find("!|Y00000100|c0E|m4V1L|TLocal\r\n"), std::string::npos);
  EXPECT_NE(menu("grps.rip").find("!|1B00000213BQ010C0F0F080704000107000000\r\n"),
            std::string::npos);
  EXPECT_TRUE(menu("subs3.asc").starts_with("\1l\1n\1h\1cSub-Boards of \1n\1h\1yFar\r\n"));
}

// A group menu of five items named One to Five, as RIP lines after the title.
TEST_F(MenuWriter, FiveEntriesInTwoAndFourColumns) {
  work("SUBLIST.CLR", exampleColors);
  group("Main");
  for (const char* name : {"One", "Two", "Three", "Four", "Five"}) item(0, name);
  struct Case {
    int minimumColumns;
    std::string entries;
  } cases[] = {
      {2,
       "!|Y02000300|1U0O1A0Z1H0000<>1<>1\r\n!|Y02000400|c0E|m1I17|TOne\r\n"
       "!|Y02000300|1U9A1A9L1H0000<>2<>2\r\n!|Y02000400|c0E|mA417|TTwo\r\n"
       "!|Y02000300|1U0O1L0Z1S0000<>3<>3\r\n!|Y02000400|c0E|m1I1I|TThree\r\n"
       "!|Y02000300|1U9A1L9L1S0000<>4<>4\r\n!|Y02000400|c0E|mA41I|TFour\r\n"
       "!|Y02000300|1U0O1W0Z230000<>5<>5\r\n!|Y02000400|c0E|m1I1T|TFive\r\n"
       "!|1B00000213BQ010C0F0F080704000107000000\r\n"
       "!|Y02000300|1U9A1W9L232900<>Q<>Q\r\n!|Y02000400|c0C|mA41T|TQuit Menu\r\n"},
      {4,
       "!|Y02000300|1U0J1A0U1H0000<>1<>1\r\n!|Y02000400|c0E|m1317|TOne\r\n"
       "!|Y02000300|1U4S1A531H0000<>2<>2\r\n!|Y02000400|c0E|m5C17|TTwo\r\n"
       "!|Y02000300|1U911A9C1H0000<>3<>3\r\n!|Y02000400|c0E|m9L17|TThree\r\n"
       "!|Y02000300|1UDA1ADL1H0000<>4<>4\r\n!|Y02000400|c0E|mDU17|TFour\r\n"
       "!|Y02000300|1U0J1L0U1S0000<>5<>5\r\n!|Y02000400|c0E|m131I|TFive\r\n"
       "!|1B00000213BQ010C0F0F080704000107000000\r\n"
       "!|Y02000300|1U4S1L531S2900<>Q<>Q\r\n!|Y02000400|c0C|m5C1I|TQuit Menu\r\n"},
  };
  for (const Case& c : cases) {
    config.minimumColumns = static_cast<std::int16_t>(c.minimumColumns);
    write(AreaKind::messages);
    EXPECT_EQ(menu("subs1.rip"), s(scene) +
                                     "!|1B00000000LC0300000F080700000007000000\r\n"
                                     "!|c0B|Y07000100|m0K0F|TSub-Boards of |c0E|TMain\r\n"
                                     "!|1B00000213BQ010F0F0F080704000107000000\r\n" +
                                     c.entries +
                                     "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n")
        << c.minimumColumns << " columns";
  }
}

TEST_F(MenuWriter, NamesAreCutByColumnCount) {
  // 40 characters: what a .CNF name field holds; 60: what an .ini holds since Synchronet 3.21.
  // RIP texts end where their glyphs reach the next column's button or the panel's edge: a
  // centred column at x 175 holds 56 characters of 8 pixels, the title bar 40 digits after
  // the prefix.
  const std::string forty = "G123456789012345678901234567890123456789";
  const std::string sixty = forty + "01234567890123456789";
  std::string itemName;
  for (int i = 0; i < 79; ++i) itemName += static_cast<char>('a' + i % 26);
  struct Case {
    int minimumColumns;
    const char* topStyle;
    std::size_t topLength;
    const char* groupStyle;
    std::size_t groupLength;
  } cases[] = {{1, "|Y00000100", 56, "|Y00000100", 56},
               {2, "|Y02000400", 45, "|Y02000400", 47},
               {3, "|Y02000400", 29, "|Y02000400", 30},
               {4, "|Y02000400", 21, "|Y02000400", 21}};
  for (const std::string& groupName : {forty, sixty}) {
    lists = AreaLists{};
    group(groupName);
    item(0, itemName);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(groupName.size()) + " characters, " +
                   std::to_string(c.minimumColumns) + " columns");
      config.minimumColumns = static_cast<std::int16_t>(c.minimumColumns);
      write(AreaKind::messages);
      std::string top = menu("grps.rip");
      std::string sub = menu("subs1.rip");
      EXPECT_NE(top.find(std::string(c.topStyle) + "|c01|m"), std::string::npos);
      std::string topText = groupName.substr(0, c.topLength);
      std::size_t at = top.find(topText + "\r\n");
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(top.substr(at - 8, 2), "|m") << "the entry's text is the name's start";
      EXPECT_EQ(top.substr(at - 2, 2), "|T");
      EXPECT_NE(sub.find(itemName.substr(0, c.groupLength) + "\r\n"), std::string::npos);
      EXPECT_NE(sub.find(std::string(c.groupStyle) + "|c01|m"), std::string::npos);
      // Whole in the ASC top menu and heading, 70 characters in the ASC group menu.
      EXPECT_NE(menu("grps.asc").find("] " + groupName + "\r\n"), std::string::npos);
      EXPECT_NE(sub.find("|T" + groupName.substr(0, 40) + "\r\n"), std::string::npos);
      EXPECT_NE(menu("subs1.asc").find(" \1n\1c\1h" + groupName + "\r\n"), std::string::npos);
      EXPECT_NE(menu("subs1.asc").find("] " + itemName.substr(0, 70) + "\r\n"), std::string::npos);
    }
  }
}

TEST_F(MenuWriter, BbsNamesAreEscapedInRipTextOnly) {
  config.subBoardsTitlePrefixRip = "Boards |c0Eof";
  config.minimumColumns = 4;
  group("Sales|Wanted!");
  item(0, "C:\\DOS\\");
  item(0, "12345678901234567890|tail");  // '|' is the 21st character: cut, then escaped
  item(0, "12345678901234567890!|\\");
  write(AreaKind::messages);

  std::string top = menu("grps.rip");
  EXPECT_NE(top.find("|m1317|TSales\\|Wanted\\!\r\n"), std::string::npos);
  std::string sub = menu("subs1.rip");
  EXPECT_NE(sub.find("|m0K0F|TBoards |c0Eof |c09|TSales\\|Wanted\\!\r\n"), std::string::npos);
  EXPECT_NE(sub.find("|m1317|TC:\\\\DOS\\\\\r\n"), std::string::npos);
  EXPECT_NE(sub.find("|m5C17|T12345678901234567890\\|\r\n"), std::string::npos);
  EXPECT_NE(sub.find("|m9L17|T12345678901234567890\\!\r\n"), std::string::npos);
  EXPECT_NE(menu("grps.asc").find("] Sales|Wanted!\r\n"), std::string::npos);
  EXPECT_NE(menu("subs1.asc").find(" \1n\1c\1hSales|Wanted!\r\n"), std::string::npos);
  EXPECT_NE(menu("subs1.asc").find("] C:\\DOS\\\r\n"), std::string::npos);
}

// Names as the caller's terminal and the BBS read them: a bar after backslashes in a run of its
// own, every '@' kept from reaching another, line ends in an ASC name as blanks.
TEST_F(MenuWriter, BackslashesBarsAtsAndLineEndsInNames) {
  group("Net\\|Mail@2day");
  item(0, "Drive C:\\|Erase");
  item(0, "\\\\|Two at the start");
  item(0, "Three at the end\\\\\\|");
  item(0, "user@home");
  item(0, "Line\r\nbreak\rand\nfeed");
  group("\\\\|Two first");
  item(1, "Chat");
  group("Ends with three\\\\\\|");
  item(2, "Chat");
  write(AreaKind::messages);
  // Each menu as the terminal reads it, a command starting where it looks two characters back:
  // every entry and title shows its name.
  for (const char* name : {"grps", "subs1", "subs2", "subs3"}) {
    testing::RipMenuFacts facts{std::string(name) != "grps",
                                testing::ascEntryNames(menu(std::string(name) + ".asc"))};
    EXPECT_EQ(testing::checkRipMenu(menu(std::string(name) + ".rip"), facts),
              std::vector<std::string>{})
        << name;
  }
  EXPECT_NE(menu("subs2.rip").find("|c09|T\\\\\\\\|T\\|Two first\r\n"), std::string::npos);
  EXPECT_NE(menu("subs3.rip").find("|TEnds with three\\\\\\\\\\\\|T\\|\r\n"), std::string::npos);

  std::string sub = menu("subs1.rip");
  EXPECT_NE(sub.find("|m4V1A|TDrive C:\\\\|T\\|Erase\r\n"), std::string::npos) << sub;
  EXPECT_NE(sub.find("|m4V1L|T\\\\\\\\|T\\|Two at the start\r\n"), std::string::npos);
  EXPECT_NE(sub.find("|m4V1W|TThree at the end\\\\\\\\\\\\|T\\|\r\n"), std::string::npos);
  // "user@" is 5 characters of 8 pixels from x 175: the text goes on at 215, "5Z".
  EXPECT_NE(sub.find("|m4V27|Tuser@|T |m5Z27|Thome\r\n"), std::string::npos);
  EXPECT_NE(sub.find("|m4V2I|TLinebreakandfeed\r\n"), std::string::npos);
  // The group's name in the title: "Net\", then the bar, then "Mail@" and a blank.
  EXPECT_NE(sub.find("|c09|TNet\\\\|T\\|Mail@|T |m"), std::string::npos) << sub;
  EXPECT_NE(menu("grps.rip").find("|TNet\\\\|T\\|Mail@|T |m"), std::string::npos);
  for (const char* rip : {"grps.rip", "subs1.rip"}) {
    const std::string bytes = menu(rip);
    for (std::size_t at = bytes.find('@'); at != std::string::npos; at = bytes.find('@', at + 1)) {
      EXPECT_EQ(oldAtCodeLength(bytes, at), 0u) << rip << " at " << at;
    }
  }

  std::string asc = menu("subs1.asc");
  EXPECT_NE(asc.find("] Line  break and feed\r\n"), std::string::npos) << asc;
  EXPECT_NE(asc.find("] Drive C:\\|Erase\r\n"), std::string::npos);
  // An '@' that reaches the end of a name is followed by a blank, before the line's end.
  EXPECT_NE(asc.find("] user@home \r\n"), std::string::npos);
  EXPECT_NE(asc.find("\1hNet\\|Mail@2day \r\n"), std::string::npos) << asc;
  EXPECT_NE(menu("grps.asc").find("] Net\\|Mail@2day \r\n"), std::string::npos);
}

// The prompt belongs to the external program area, in the top menu and the group menus, and does
// not depend on how the top menu's file name is spelt.
TEST_F(MenuWriter, ProgramAreaPromptInAscMenusOnly) {
  group("Games");
  item(0, "Chess");
  for (const char* stem : {"XTRN_SEC", "xtrn_sec", "Xtrn_Sec"}) {
    selectMenuArea(area, AreaKind::externalPrograms, config);
    // Has to follow selectMenuArea, which fills the area; for this reason the loop calls
    // writeMenus directly instead of through write.
    area.topMenuFileBase = stem;
    MenuCounts counts;
    writeMenus(config, lists, area, colors, counts, host);
    // Looks the file up by its DOS path, so the check does not depend on the spelling the file has
    // on disk.
    std::string top = readFile(*files.findExisting(config.menuDirectory.str() + stem + ".ASC"));
    EXPECT_TRUE(top.ends_with("Zantor! 1.0  \r\n\r\n\1n\1y\1hWhich program? \r\n")) << stem;
    EXPECT_TRUE(menu("xtrn1.asc").ends_with("Zantor! 1.0  \r\n\r\n\1n\1y\1hWhich program? \r\n"))
        << stem;
  }
  EXPECT_TRUE(menu("xtrn1.rip").ends_with("Zantor\\! 1.0  \r\n"));

  // An empty prompt still leaves the blank line and the \1n line at the end; only the text between
  // them disappears.
  config.externalProgramPromptAsc.clear();
  write(AreaKind::externalPrograms);
  EXPECT_TRUE(menu("xtrn_sec.asc").ends_with("Zantor! 1.0  \r\n\r\n\1n\r\n"));
  EXPECT_TRUE(menu("xtrn1.asc").ends_with("Zantor! 1.0  \r\n\r\n\1n\r\n"));

  // In the text area the footer is the last line.
  write(AreaKind::text);
  EXPECT_TRUE(menu("text_sec.asc").ends_with("Zantor! 1.0  \r\n"));
  EXPECT_TRUE(menu("text1.asc").ends_with("Zantor! 1.0  \r\n"));
}

// A menu with a line wider than 40 columns has a narrow form beside it for the callers of 40:
// its title and names cut to fit, alike names told apart, the same numbers, colours and
// blocks, the narrow screens' own head or none, the credit and the prompt as far as it fits.
TEST_F(MenuWriter, NarrowFormOfAMenuTooWideFor40Columns) {
  work("XTRNLIST.CLR", exampleColors);
  work("XTRNLIST.ASC", "A header of the sysop's, too wide for the narrow screens: 60 cols\r\n");
  work("XTRNLIST.40COL.ASC", "\1h\1bNarrow head\r\n");
  work("SUBLIST.ASC", "\1h\1b" + std::string(40, '=') + "\r\n");
  work("MSGGRP.ASC", std::string(30, '='));
  config.externalProgramPromptAsc = "\1y\1hWhich program would you like to run today? ";
  group("Games of the Lantern Room's Long Winter Evenings");
  item(0, "Synchronet Programming Tutorials: JavaScript");
  item(0, "Synchronet Programming Tutorials: C and C++");
  item(0, "Chess");
  ItemNode restricted{0, "Sysops' Games"};
  restricted.requirement = "SYSOP";
  ASSERT_TRUE(lists.items.append(restricted));
  group("Cards");
  item(1, "Poker");
  selectMenuArea(area, AreaKind::externalPrograms, config);
  MenuCounts counts;
  writeMenus(config, lists, area, colors, counts, host, PerCallerBlocks::written);

  const std::string entries =
      "   \1n\1b\1h[\1n\1h\1w 1\1n\1b\1h] Synchronet Programmi..JavaScript\r\n"
      "   \1n\1b\1h[\1n\1h\1w 2\1n\1b\1h] Synchronet Programmin..C and C++\r\n"
      "   \1n\1b\1h[\1n\1h\1w 3\1n\1b\1h] Chess\r\n";
  EXPECT_EQ(menu("xtrn1.40col.asc"),
            "\1h\1bNarrow head\r\n"
            "\1n\1h\1cPrograms in \1n\1h\1yGames of the Lantern Room's \r\n"
            "\r\n"
            "@SHOW:SYSOP@" +
                entries + "   \1n\1b\1h[\1n\1h\1w 4\1n\1b\1h] Sysops' Games\r\n" + "@SHOW:!SYSOP@" +
                entries +
                "@SHOW@"
                "\r\n"
                "\1n\1h\1KMenu created by Zantor! 1.0  \r\n"
                "\r\n"
                "\1n\1y\1hWhich program would you like to run toda\r\n");
  EXPECT_NE(menu("xtrn1.asc").find("] Synchronet Programming Tutorials: C and C++\r\n"),
            std::string::npos);
  // The prompt alone is too wide: every menu of the area has its narrow form, counted.
  EXPECT_EQ(listDirectory(menuDirectory()),
            "xtrn1.40col.asc\nxtrn1.asc\nxtrn1.rip\nxtrn2.40col.asc\nxtrn2.asc\nxtrn2.rip\n"
            "xtrn_sec.40col.asc\nxtrn_sec.asc\nxtrn_sec.rip\n");
  EXPECT_EQ(counts.written, 9u);
  EXPECT_EQ(console.str().find("40col"), std::string::npos) << console.str();

  // A menu that fits, its head included, has none; a head's line too wide counts, here the
  // head's last line, which the title continues.
  lists = AreaLists();
  group("Main");
  item(0, "General");
  write(AreaKind::messages);
  EXPECT_FALSE(fs::exists(menuDirectory() / "subs1.40col.asc"));
  EXPECT_EQ(menu("grps.40col.asc"),
            "\1l"
            "\1n\1b\1hMessage Groups\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Main\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
}

// Names in the narrow form as in the .ASC: a line end in a name is a blank, and an '@' that
// reaches the end of a cut name or title is followed by a blank, which the BBS of 3.20 and older
// needs to take no @-code from there; each still within 40 columns.
TEST_F(MenuWriter, NarrowFormKeepsTheNamesAsTheBbsReadsThem) {
  group("Mail for the sysops at sysop@thelanternroom");
  item(0, "A name with a line end\r\nin the middle of it");
  item(0, "Reach the sysop at sysop@thelanternroom.example");
  write(AreaKind::messages);
  const std::string narrow = menu("subs1.40col.asc");
  EXPECT_NE(narrow.find("\1hSub-Boards of \1n\1c\1hMail for the sysops at sys\r\n"),
            std::string::npos)
      << narrow;
  EXPECT_NE(narrow.find("] A name with a line end  in the m\r\n"), std::string::npos) << narrow;
  EXPECT_NE(narrow.find("] Reach the sysop at sysop@thelan \r\n"), std::string::npos) << narrow;
  EXPECT_LE(testing::shownWidth(narrow), 40u);
  EXPECT_NE(menu("grps.40col.asc").find("] Mail for the sysops at sysop@th \r\n"),
            std::string::npos)
      << menu("grps.40col.asc");
}

TEST_F(MenuWriter, AreaWithoutGroups) {
  write(AreaKind::externalPrograms);
  EXPECT_EQ(menu("xtrn_sec.asc"),
            "\1l"
            "\1n\1b\1h\1h\1gProgram Sections\r\n"
            "\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n"
            "\r\n"
            "\1n\1y\1hWhich program? \r\n");
  EXPECT_EQ(menu("xtrn_sec.rip"), s(scene) +
                                      "!|1B00000000LC0300000F080700000007000000\r\n"
                                      "!|c01|Y07000100|m0K0F|TProgram Sections\r\n"
                                      "!|1B00000213BQ01010F0F080704000107000000\r\n"
                                      "!|1B00000213BQ01040F0F080704000107000000\r\n"
                                      "!|Y02000300|1U421A4D1H2900<>Q<>Q\r\n"
                                      "!|Y00000100|c04|m4V1A|TQuit Menu\r\n"
                                      "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n"
                                      "!|#|#|#\r\n");
  EXPECT_EQ(console.str(), ".");
  EXPECT_EQ(listDirectory(menuDirectory()), "xtrn_sec.asc\nxtrn_sec.rip\n");
}

// Items name their group by index, and nothing forces that index to be valid. With three groups
// the valid range is 0 to 2; -1 and 3 lie just outside, and -32768 and 32767 are the ends of the
// 16-bit field. Such items are left out without ending the run.
TEST_F(MenuWriter, GroupsWithoutItemsAndItemsOfNoGroup) {
  group("First");
  group("Empty");
  group("Third");
  item(0, "a1");
  item(-1, "negative");
  item(2, "c1");
  item(3, "past the last group");
  // Belongs to the first group though items of others stand in between; it still becomes number 2
  // there, directly after a1.
  item(0, "a2");
  item(-32768, "lowest");
  item(32767, "highest");
  write(AreaKind::files);

  // The BBS offers no library without directories: the top menu numbers the others 1, 2 in
  // its text, its buttons' labels and their host commands alike, and the empty library gets
  // no menu, while the third keeps its name.
  std::string libs = menu("libs.asc");
  EXPECT_NE(
      libs.find("[\1n\1b\1h 1\1n\1c\1h] First\r\n   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] Third\r\n"),
      std::string::npos)
      << libs;
  EXPECT_EQ(libs.find("Empty"), std::string::npos);
  std::string libsRip = menu("libs.rip");
  EXPECT_NE(libsRip.find("<>2<>2"), std::string::npos);
  EXPECT_EQ(libsRip.find("<>3<>3"), std::string::npos);
  EXPECT_EQ(libsRip.find("Empty"), std::string::npos);
  std::string first = menu("dirs1.asc");
  EXPECT_NE(first.find("[\1n\1b\1h 1\1n\1c\1h] a1\r\n   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] a2\r\n"),
            std::string::npos);
  // File numbers follow the group's position in the list, not the number shown: the top menu
  // offers Third as 2, but its menu is dirs3. Group menus therefore keep their names when a
  // library before them is empty.
  std::string third = menu("dirs3.asc");
  EXPECT_NE(third.find("] c1\r\n\r\n"), std::string::npos);
  for (const char* name : {"dirs1.asc", "dirs3.asc", "dirs1.rip", "dirs3.rip", "libs.asc"}) {
    for (const char* stray : {"negative", "past", "lowest", "highest"}) {
      EXPECT_EQ(menu(name).find(stray), std::string::npos) << name << " lists " << stray;
    }
  }
  // Three dots for First (two items and the menu), then two for Third and one for the top menu.
  // The empty library adds neither dots nor an escape sequence.
  EXPECT_EQ(console.str(), "\x1b[u\x1b[K...\x1b[u\x1b[K...");
  EXPECT_EQ(listDirectory(menuDirectory()),
            "dirs1.asc\ndirs1.rip\ndirs3.asc\ndirs3.rip\nlibs.asc\nlibs.rip\n");
}

// Program sections are offered even when empty; the programs that only run as events are
// offered to no caller, and the rest are numbered on.
TEST_F(MenuWriter, EmptyProgramSectionsStayAndEventOnlyProgramsGo) {
  group("Doors");
  group("Empty");
  item(0, "Logon News");
  item(0, "Trade Winds");
  // Built by hand because the item helper has no way to set the flag. It stands in the middle of
  // the list so that a gap in the numbering would show: Iron Empire is the fourth item but must be
  // number 3.
  ItemNode eventOnly{0, "Nightly Maintenance"};
  eventOnly.eventOnly = true;
  lists.items.append(eventOnly);
  item(0, "Iron Empire");
  write(AreaKind::externalPrograms);
  std::string top = menu("xtrn_sec.asc");
  EXPECT_NE(top.find("] Empty\r\n"), std::string::npos) << top;
  EXPECT_NE(menu("xtrn2.asc").find("Empty"), std::string::npos);
  std::string doors = menu("xtrn1.asc");
  EXPECT_EQ(doors.find("Nightly"), std::string::npos);
  EXPECT_NE(doors.find(" 3\1n\1c\1h] Iron Empire\r\n"), std::string::npos) << doors;
  std::string doorsRip = menu("xtrn1.rip");
  EXPECT_EQ(doorsRip.find("Nightly"), std::string::npos);
  // The button has to send the same number the text shows, because the BBS counts only the
  // programs it offers.
  EXPECT_NE(doorsRip.find("<>3<>3"), std::string::npos);
  EXPECT_EQ(doorsRip.find("<>4<>4"), std::string::npos);
}

TEST_F(MenuWriter, EntryNumbersFrom100) {
  config.minimumColumns = 4;
  group("Big");
  for (int i = 1; i <= 101; ++i) item(0, "Item" + std::to_string(i));
  write(AreaKind::messages);
  std::string asc = menu("subs1.asc");
  // Numbers are padded to two places, not to the width of the largest: 9 gets a blank, 10 fills
  // the field and 100 widens it.
  EXPECT_NE(asc.find("   \1n\1c\1h[\1n\1b\1h 9\1n\1c\1h] Item9\r\n"), std::string::npos);
  EXPECT_NE(asc.find("   \1n\1c\1h[\1n\1b\1h10\1n\1c\1h] Item10\r\n"), std::string::npos);
  EXPECT_NE(asc.find("   \1n\1c\1h[\1n\1b\1h100\1n\1c\1h] Item100\r\n"), std::string::npos);
  // The RIP panel holds 23 rows of four entries; the last row tells of the others, and the
  // quit button closes it.
  std::string rip = menu("subs1.rip");
  // 23 rows of 4 are 92 entries, so 93 to 101 have no button and are named as a range to type
  // instead. The limit concerns only the .RIP menu; the .ASC menu still lists Item100.
  EXPECT_NE(rip.find("<>92<>92^M\r\n"), std::string::npos);
  EXPECT_EQ(rip.find("<>93<>93"), std::string::npos);
  EXPECT_NE(rip.find("More: 93-101, type the number\r\n"), std::string::npos);
  EXPECT_LT(rip.find("More: 93-101"), rip.find("2900<>Q<>Q\r\n"));
  // A carriage return follows only the numbers shorter than the largest of the list.
  for (const char* command : {"<>1<>1^M\r\n", "<>9<>9^M\r\n", "<>10<>10^M\r\n"}) {
    EXPECT_NE(rip.find(command), std::string::npos) << command;
  }
}

TEST_F(MenuWriter, EmptyColoursAndBrackets) {
  work("MSGGRP.CLR", "");
  work("SUBLIST.CLR",
       "\1h\r\n\1h\r\n\1h\r\n\1h\r\n\1h\r\n01\r\n01\r\n01\r\n01\r\n01\r\nNONE\r\nnone\r\n");
  group("Main");
  item(0, "General");
  write(AreaKind::messages);
  EXPECT_EQ(menu("grps.asc"),
            "\1l\1nMessage Groups\r\n\r\n   \1n\1n 1\1n Main\r\n\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_NE(menu("grps.rip").find("!|c|Y07000100|m0K0F|TMessage Groups\r\n"), std::string::npos);
  EXPECT_NE(menu("grps.rip").find("!|Y00000100|c|m4V1A|TMain\r\n"), std::string::npos);
  EXPECT_NE(menu("subs1.asc").find("   \1n\1h\1n\1h 1\1n\1h General\r\n"), std::string::npos);
}

TEST_F(MenuWriter, TextAreaGroupMenusAreLeftAligned) {
  group("Docs");
  group("Many");
  item(0, "Readme");
  for (int i = 0; i < 24; ++i) item(1, "Doc");
  write(AreaKind::text);
  // The top menu stays centred; a one-column group menu starts at the left edge.
  EXPECT_NE(menu("text_sec.rip").find("!|Y02000300|1U421A4D1H0000<>1<>1\r\n"), std::string::npos);
  EXPECT_NE(menu("text1.rip")
                .find("!|Y02000300|1U0O1A0Z1H0000<>1<>1\r\n"
                      "!|Y00000100|c01|m1I1A|TReadme\r\n"),
            std::string::npos);
  EXPECT_NE(menu("text1.rip")
                .find("!|Y02000300|1U0O1L0Z1S2900<>Q<>Q\r\n"
                      "!|Y00000100|c04|m1I1L|TQuit Menu\r\n"),
            std::string::npos);
  // 24 entries take two columns like any other menu.
  EXPECT_NE(menu("text2.rip")
                .find("!|Y02000300|1U0O1A0Z1H0000<>1<>1^M\r\n"
                      "!|Y02000400|c01|m1I17|TDoc\r\n"),
            std::string::npos);

  write(AreaKind::files);
  EXPECT_NE(menu("dirs1.rip").find("!|Y02000300|1U421A4D1H0000<>1<>1\r\n"), std::string::npos);
}

// Supplies one head of each pair. A custom header replaces the leading \1l and a custom background
// the whole scene, while grps.rip and subs1.asc fall back to the built-in start.
TEST_F(MenuWriter, CustomHeadsLeadEveryMenu) {
  // Ctrl-Z marks the end of a DOS text file; the header is copied up to it and the rest is
  // dropped.
  work("MSGGRP.ASC",
       "\1h\1cWelcome\r\n\x1a"
       "ignored");
  work("SUBLIST.RIP", "!|custom background");
  group("Main");
  item(0, "General");
  write(AreaKind::messages);
  EXPECT_TRUE(menu("grps.asc").starts_with("\1h\1cWelcome\r\n\1n\1b\1hMessage Groups\r\n"));
  EXPECT_TRUE(menu("grps.rip").starts_with(s(scene) + "!|1B0000"));
  EXPECT_TRUE(menu("subs1.asc").starts_with("\1l\1n\1b\1hSub-Boards of \1n"));
  // The background has no line end and none is added, so the first menu command follows on the
  // same line.
  EXPECT_TRUE(menu("subs1.rip").starts_with("!|custom background!|1B00000000LC03"));
}

TEST_F(MenuWriter, EveryGroupMenuGetsTheWholeHeads) {
  // A header that is kept after the first menu, with a Ctrl-Z, and a background one
  // character too long to be kept, which is copied anew each time.
  work("DIRLIST.ASC",
       "\1h\1cOur Board\r\nline two\n\x1a"
       "not copied");
  // One character more than is kept in memory once the line end is counted, so this head takes the
  // other path. Both paths must yield the same bytes in all three menus.
  work("DIRLIST.RIP", std::string(menuHeadKeptSize, 'R') + "\n");
  const std::string names[] = {"One", "Two", "Three"};
  for (const std::string& name : names) group(name);
  for (int g = 0; g < 3; ++g) item(g, "Dir");
  write(AreaKind::files);
  for (int g = 0; g < 3; ++g) {
    std::string stem = "dirs" + std::to_string(g + 1);
    // The lone \n after line two comes out as \r\n. The heading begins with a blank because the
    // fixture sets no title prefix for directories; only the separator before the name is left.
    EXPECT_TRUE(
        menu(stem + ".asc")
            .starts_with("\1h\1cOur Board\r\nline two\r\n\1n\1b\1h \1n\1c\1h" + names[g] + "\r\n"))
        << stem;
    EXPECT_TRUE(
        menu(stem + ".rip").starts_with(std::string(menuHeadKeptSize, 'R') + "\r\n!|1B0000"))
        << stem;
  }
}

TEST_F(MenuWriter, MissingMenuDirectoryEndsTheRun) {
  config.menuDirectory = "C:\\SBBS\\TEXT\\MENUS\\";
  group("Main");
  writeAndStop(AreaKind::messages);
  // The file tried: the directories found as they are spelt on disk, the rest as written, the
  // menu as it would have been created.
  EXPECT_EQ(console.str(),
            "\n\x1b[0;1;31mFailed to write C:\\SBBS\\TEXT\\MENUS\\GRPS.ASC file.\n\x1b[0;36m" +
                (temp / "SBBS" / "TEXT" / "MENUS" / "grps.asc").make_preferred().string() +
                ": No such file or directory\n"
                "\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n"
                "\x1b[0m");
  EXPECT_EQ(listDirectory(menuDirectory()), "");
}

// A menu of an earlier run, with its credit line: replaced without a copy kept.
std::string earlierMenu(const std::string& name) {
  return "old " + name + "\r\n\1n\1h\1KMenu created by Zantor! 0.9  \r\n";
}

// Menus of an earlier run, to show which ones a failed run leaves alone.
class FailedRun : public MenuWriter {
 protected:
  FailedRun() {
    for (const char* name : {"grps.asc", "grps.rip", "subs1.asc", "subs1.rip", "subs2.asc",
                             "subs2.rip", "subs3.asc", "subs3.rip", "subs4.asc"}) {
      writeFile(menuDirectory() / name, earlierMenu(name));
    }
    work("MSGGRP.CLR", exampleColors);
    work("SUBLIST.CLR", exampleColors);
    for (int g = 0; g < 3; ++g) {
      group("Group" + std::to_string(g + 1));
      item(g, "Item");
    }
  }

  void expectOld(std::initializer_list<const char*> names) {
    for (const char* name : names) EXPECT_EQ(menu(name), earlierMenu(name));
  }
  void expectNew(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      EXPECT_TRUE(menu(name).ends_with(" 1.0  \r\n")) << name << " is not complete";
    }
  }
  void expectNoTemporaryFiles() {
    EXPECT_EQ(listDirectory(menuDirectory()),
              "grps.asc\ngrps.rip\nsubs1.asc\nsubs1.rip\nsubs2.asc\nsubs2.rip\nsubs3.asc\n"
              "subs3.rip\nsubs4.asc\n");
  }
};

TEST_F(FailedRun, WriteFaultHalfway) {
  // Writes reach the disk when a menu is completed: subs1.asc, subs1.rip, then subs2.asc.
  int writes = 0;
  files.setFaultHook([&](host::IoOp op) { return op == host::IoOp::write && ++writes == 3; });
  writeAndStop(AreaKind::messages);
  EXPECT_TRUE(console.str().ends_with(
      "\n\x1b[0;1;31mFailed to write C:\\SBBS\\TEXT\\MENU\\SUBS2.ASC file.\n\x1b[0;36m" +
      (menuDirectory() / "subs2.asc").make_preferred().string() +
      ": No space left on device\n"
      "\x1b[0;32mExiting...The disk is full: make room on it, then run zantor again.\n\x1b[0m"))
      << console.str();
  expectNew({"subs1.asc", "subs1.rip"});
  expectOld(
      {"grps.asc", "grps.rip", "subs2.asc", "subs2.rip", "subs3.asc", "subs3.rip", "subs4.asc"});
  expectNoTemporaryFiles();
}

TEST_F(FailedRun, WriteFaultInsideABackgroundLeavesTheWholePairOld) {
  // A background longer than the write buffer: subs1.rip reaches the disk once before its end,
  // and that first write fails while subs1.asc is complete in memory.
  work("SUBLIST.RIP", std::string(70000, 'x'));
  int writes = 0;
  files.setFaultHook([&](host::IoOp op) { return op == host::IoOp::write && ++writes == 1; });
  writeAndStop(AreaKind::messages);
  EXPECT_TRUE(console.str().ends_with(
      "\n\x1b[0;1;31mFailed to write C:\\SBBS\\TEXT\\MENU\\SUBS1.RIP file.\n\x1b[0;36m" +
      (menuDirectory() / "subs1.rip").make_preferred().string() +
      ": No space left on device\n"
      "\x1b[0;32mExiting...The disk is full: make room on it, then run zantor again.\n\x1b[0m"))
      << console.str();
  expectOld({"grps.asc", "grps.rip", "subs1.asc", "subs1.rip", "subs2.asc"});
  expectNoTemporaryFiles();
}

TEST_F(FailedRun, RenameFaultHalfway) {
  int renames = 0;
  // Each menu takes one rename, in the order subs1.asc, subs1.rip, subs2.asc, subs2.rip,
  // subs3.asc; the fifth is the first menu of group 3.
  files.setFaultHook([&](host::IoOp op) { return op == host::IoOp::rename && ++renames == 5; });
  writeAndStop(AreaKind::messages);
  EXPECT_NE(console.str().find("Failed to write C:\\SBBS\\TEXT\\MENU\\SUBS3.ASC file.\n"),
            std::string::npos);
  expectNew({"subs1.asc", "subs1.rip", "subs2.asc", "subs2.rip"});
  expectOld({"grps.asc", "grps.rip", "subs3.asc", "subs3.rip", "subs4.asc"});
  expectNoTemporaryFiles();
}

TEST_F(FailedRun, HeadFileReadFaultHalfway) {
  // Once group 2's menus are in place, the next file read (the group menus' header, too long
  // to be kept, before group 3's heading) fails.
  std::string head;
  while (head.size() <= menuHeadKeptSize) head += "A line of the sysop's head\n";
  work("SUBLIST.ASC", head);
  fs::path second = menuDirectory() / "subs2.rip";
  files.setFaultHook([&](host::IoOp op) {
    return op == host::IoOp::read && readFile(second).ends_with("1.0  \r\n");
  });
  writeAndStop(AreaKind::messages);
  EXPECT_TRUE(console.str().ends_with(
      "\n\x1b[0;1;31mFailed to read SUBLIST.ASC file.\n\x1b[0;36m" +
      (temp / "work" / "SUBLIST.ASC").make_preferred().string() +
      ": Input/output error\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m"))
      << console.str();
  expectNew({"subs1.asc", "subs1.rip", "subs2.asc", "subs2.rip"});
  expectOld({"grps.asc", "grps.rip", "subs3.asc", "subs3.rip", "subs4.asc"});
  expectNoTemporaryFiles();
}

// Areas of many groups, whose menus after the first are written on worker threads where the
// menu directory is on the machine's disk. A fault hook that never fails keeps a run to one
// thread (its count of operations needs them in one order): the two must write the same.
class ThreadedRun : public MenuWriter {
 protected:
  ThreadedRun() {
    work("SUBLIST.CLR", exampleColors);
    work("SUBLIST.ASC", "\1h\1bThe header\r\n");
    for (const char* head : {"SUBLIST", "XTRNLIST", "TEXTLIST"}) {
      work(std::string(head) + ".40COL.ASC", "\1h\1bNarrow\r\n");
    }
    for (int g = 0; g < 40; ++g) {
      group(g % 7 == 3 ? std::string(60, 'G') + std::to_string(g) : "Group" + std::to_string(g));
      // Some groups without items (left out of the top menu of the message area), some
      // with a restricted item, lists long enough for several columns.
      for (int i = 0; i < (g * 5) % 13; ++i) {
        const std::string name = "Item " + std::to_string(i);
        ItemNode node{static_cast<std::int16_t>(g), std::string_view(name)};
        if (i == 1 && g % 4 == 0) node.requirement = "LEVEL 50";
        EXPECT_TRUE(lists.items.append(node));
      }
    }
  }

  // All that a run leaves behind, for comparison as a whole. The map orders the files by name, so
  // the order in which the directory is read does not matter.
  struct Written {
    std::map<std::string, std::string> files;
    std::string console;
    MenuCounts counts;
  };

  // A run of its own, with a file system of its own as every run has.
  Written writeAll(AreaKind kind, PerCallerBlocks blocks, bool oneThread = false,
                   bool checkOnly = false) {
    Written written;
    host::FileSystem runFiles(temp.path(), temp / "work");
    // The hook lets everything pass; its mere presence keeps the run on one thread.
    if (oneThread) runFiles.setFaultHook([](host::IoOp) { return false; });
    runFiles.setCheckOnly(checkOnly);
    std::ostringstream runConsole;
    Host runHost{runFiles, runConsole};
    selectMenuArea(area, kind, config);
    writeMenus(config, lists, area, colors, written.counts, runHost, blocks);
    // Reads whatever the menu directory holds, including files of earlier runs, so a test that
    // wants only this run's menus empties the directory first.
    for (const auto& entry : fs::directory_iterator(menuDirectory())) {
      written.files[entry.path().filename().string()] = readFile(entry.path());
    }
    written.console = runConsole.str();
    return written;
  }

  void emptyMenuDirectory() {
    fs::remove_all(menuDirectory());
    fs::create_directories(menuDirectory());
  }
};

TEST_F(ThreadedRun, WritesWhatOneThreadWrites) {
  for (AreaKind kind : {AreaKind::messages, AreaKind::externalPrograms, AreaKind::text}) {
    for (PerCallerBlocks blocks : {PerCallerBlocks::unknownVersion, PerCallerBlocks::written}) {
      SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(blocks));
      emptyMenuDirectory();
      Written threaded = writeAll(kind, blocks);
      emptyMenuDirectory();
      Written single = writeAll(kind, blocks, true);
      EXPECT_GT(threaded.files.size(), 40u);
      // The long names' menus have their narrow forms, each with the narrow screens' head.
      std::size_t narrow = 0;
      for (const auto& [name, bytes] : threaded.files) {
        const std::size_t mark = name.find(".40col.");
        if (mark == std::string::npos || !std::isdigit(name[mark - 1])) continue;
        ++narrow;
        EXPECT_TRUE(bytes.starts_with("\1h\1bNarrow\r\n")) << name;
      }
      EXPECT_GT(narrow, 4u);
      EXPECT_EQ(threaded.files, single.files);
      EXPECT_EQ(threaded.console, single.console);
      EXPECT_EQ(threaded.counts.written, threaded.files.size());

      // Again over the same menus: every one is up to date.
      Written again = writeAll(kind, blocks);
      EXPECT_EQ(again.files, single.files);
      EXPECT_EQ(again.counts.written, 0u);
      EXPECT_EQ(again.counts.upToDate, single.files.size());
    }
  }
}

// A menu of an earlier version of zantor, which kept no record: its credit line tells it.
std::string earlierRun(const std::string& name) {
  return "old " + name + "\r\n\r\n\1n\1h\1KMenu created by Zantor! 0.9  \r\n";
}

TEST_F(ThreadedRun, CheckListsTheChangedMenusInOrder) {
  writeAll(AreaKind::messages, PerCallerBlocks::unknownVersion);
  writeFile(menuDirectory() / "subs9.rip", earlierRun("subs9.rip"));
  writeFile(menuDirectory() / "subs31.asc", earlierRun("subs31.asc"));
  writeFile(menuDirectory() / "subs12.asc", "drawn by hand");
  fs::remove(menuDirectory() / "subs20.asc");
  Written checked = writeAll(AreaKind::messages, PerCallerBlocks::unknownVersion, false, true);
  std::vector<std::string> changed;
  std::vector<std::string> left;
  for (const MenuFileNote& file : checked.counts.files) {
    if (file.kind == MenuFileNote::Kind::written) changed.push_back(file.path);
    if (file.kind == MenuFileNote::Kind::leftAsYours) left.push_back(file.path);
  }
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_TRUE(changed[0].ends_with("subs9.rip")) << changed[0];
  EXPECT_TRUE(changed[1].ends_with("subs20.asc")) << changed[1];
  EXPECT_TRUE(changed[2].ends_with("subs31.asc")) << changed[2];
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].ends_with("subs12.asc")) << left[0];
  EXPECT_EQ(checked.counts.leftAsYours, 1u);
  EXPECT_EQ(checked.files.at("subs9.rip"), earlierRun("subs9.rip"));
  EXPECT_EQ(checked.files.count("subs20.asc"), 0u);
}

TEST_F(ThreadedRun, AMenuThatCannotReplaceItsFileEndsTheRunThere) {
  // Menus of an earlier run; subs7.asc is a directory now, which no file can replace.
  for (int g = 1; g <= 40; ++g) {
    for (const char* extension : {".asc", ".rip"}) {
      std::string name = "subs" + std::to_string(g) + extension;
      writeFile(menuDirectory() / name, earlierRun(name));
    }
  }
  writeFile(menuDirectory() / "grps.asc", earlierRun("grps.asc"));
  fs::remove(menuDirectory() / "subs7.asc");
  fs::create_directories(menuDirectory() / "subs7.asc" / "inside");
  writeAndStop(AreaKind::messages);

  EXPECT_NE(console.str().find("Failed to write C:\\SBBS\\TEXT\\MENU\\SUBS7.ASC file."),
            std::string::npos)
      << console.str();
  // Menus are numbered by the group's position; the first group has no items and no menu.
  for (int g : {2, 3, 4, 5, 6}) {
    for (const char* extension : {".asc", ".rip"}) {
      std::string name = "subs" + std::to_string(g) + extension;
      EXPECT_TRUE(menu(name).ends_with(" 1.0  \r\n")) << name << " is not complete";
    }
  }
  for (int g = 1; g <= 40; g = g == 1 ? 7 : g + 1) {
    for (const char* extension : {".asc", ".rip"}) {
      std::string name = "subs" + std::to_string(g) + extension;
      if (name != "subs7.asc") {
        EXPECT_EQ(menu(name), earlierRun(name));
      }
    }
  }
  EXPECT_EQ(menu("grps.asc"), earlierRun("grps.asc"));
  for (const auto& entry : fs::directory_iterator(menuDirectory())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
}  // namespace zantor
