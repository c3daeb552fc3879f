// Synchronet's own stock configuration files, as its releases ship them, read by the readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/text_files.h"
#include "host/failures.h"
#include "settings/config.h"
#include "support/bbs_fixture.h"
#include "support/case_name.h"
#include "support/narrow_check.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::describe;

// One file of a stock set together with what its reader must make of it. Both parameterized tests
// take their expectations from here, so a new stock file needs an entry in one of the arrays below
// and an instantiation at the end of the suite.
struct StockFile {
  const char* file;  // under the stock set's directory
  void (*parse)(BinaryCursor&, AreaLists&, Host&);
  // Cutting the file anywhere below this length must be reported as truncated. From this length
  // on, the cut file must read exactly like the whole one, so bytes after it do not matter to the
  // reader.
  std::size_t readableLength;  // where the records that zantor reads end
  // All groups come first, then all items, then all text sections, each in file order. The number
  // after "item" is the group's index from 0, so in msgs.cnf "item 1" belongs to DOVE-Net, the
  // second group.
  std::string nodes;           // as testing::describe gives them
  int groupCount;
  int itemCount;
  int textSectionCount;
};

// The order messages, files, programs is relied on: StockRun takes the files by index 0, 1 and 2.
const StockFile v230bFiles[] = {
    {"v2.30b-2000/ctrl/msgs.cnf", parseMessageAreas, 12578,
     "group Main\ngroup DOVE-Net\n"
     "item 0 Sysop Notices\nitem 0 General\nitem 0 Debate\nitem 0 Entertainment\n"
     "item 1 General\nitem 1 Advertisements\nitem 1 Entertainment\nitem 1 Debate\n"
     "item 1 Hardware/Software Help\nitem 1 Programming\n"
     "item 1 Synchronet Notices from Digital Dynamics\nitem 1 Synchronet Discussion\n"
     "item 1 Synchronet Sysops Only\nitem 1 Synchronet Programming\nitem 1 Synchronet Data\n"
     "item 1 Domain Product Information and Support\n",
     2, 16, 0},
    {"v2.30b-2000/ctrl/file.cnf", parseFileAreas, 8032,
     "group Main\n"
     "item 0 Misc\nitem 0 Utils\nitem 0 Games\nitem 0 Blind Uploads\nitem 0 Uploads to Sysop\n"
     "item 0 User to User Transfers\n",
     1, 6, 0},
    {"v2.30b-2000/ctrl/xtrn.cnf", parseExternalPrograms, 2957,
     "group Main\ngroup Games\n"
     "item 0 Synchronet BBS List\nitem 0 Synchronet Callback\nitem 0 Synchronet Match Maker\n"
     "item 1 Synchronet Blackjack!\nitem 1 Domain Poker\nitem 1 Supernet Centipede\n",
     2, 6, 0},
};

// The same order as above. The text sections in file.cnf count neither as groups nor as items, so
// the file area here is 1 group and 13 items with 2 sections beside them.
const StockFile v319cFiles[] = {
    {"v3.19c-2022/ctrl/msgs.cnf", parseMessageAreas, 19548,
     "group Local\ngroup DOVE-Net\n"
     "item 0 Sysop Notices\nitem 0 General\nitem 0 Debate\nitem 0 Entertainment\n"
     "item 1 General\nitem 1 Advertisements\nitem 1 Entertainment\nitem 1 Debate\n"
     "item 1 Hardware/Software Help\nitem 1 Programming\nitem 1 Unix Discussion\n"
     "item 1 HAM Radio Operators\nitem 1 Internet Discussion\nitem 1 Pro-Audio Discussion\n"
     "item 1 Firearms Discussion\nitem 1 Sports Discussion\n"
     "item 1 Religious Discussion/Debate/Evangelism\nitem 1 Hobby Corner (RC/modeling/etc)\n"
     "item 1 Synchronet Announcements\nitem 1 Synchronet Discussion\n"
     "item 1 Synchronet Sysops Only\nitem 1 Synchronet Programming (Baja)\n"
     "item 1 Synchronet Programming (JavaScript)\n"
     "item 1 Synchronet Programming (C/C++ and CVS)\nitem 1 Synchronet Data\n"
     "item 1 DOVE-Net Sysops Only\n",
     2, 26, 0},
    {"v3.19c-2022/ctrl/file.cnf", parseFileAreas, 12771,
     "group Main File Library\n"
     "item 0 BBS Related\nitem 0 Internet Related\nitem 0 Text Files\n"
     "item 0 Communications Programs\nitem 0 Utilities\nitem 0 Games\nitem 0 Programming\n"
     "item 0 Graphics Programs\nitem 0 Business Programs\nitem 0 Miscellaneous\n"
     "item 0 Blind Uploads\nitem 0 Uploads to Sysop\nitem 0 User to User Transfers\n"
     "section INFO Information\nsection OPERATOR Operator\n",
     1, 13, 2},
    {"v3.19c-2022/ctrl/xtrn.cnf", parseExternalPrograms, 6134,
     "group Main\ngroup Games\ngroup Operator\n"
     "item 0 BullsEye! Bulletins\nitem 0 Synchronet BBS List\nitem 0 Avatar Chooser\n"
     "item 1 Synchronet Minesweeper\nitem 2 Synchronet Configuration (ANSI)\n"
     "item 2 Synchronet Configuration (dumb)\nitem 2 Check Setup\n"
     "item 2 Initial FidoNet Setup\nitem 2 FidoNet Configuration (ANSI)\n"
     "item 2 FidoNet Configuration (dumb)\nitem 2 Auto-install New External Programs\n",
     3, 11, 0},
};

fs::path stockDirectory() { return testing::sharedData("sbbs-stock"); }

// Failure messages show a stock file by its path, not its address.
void PrintTo(const StockFile* stock, std::ostream* out) { *out << stock->file; }

// The parameter is a pointer into the static arrays above, which live as long as the program.
// GoogleTest prints it through the PrintTo overload, which has to stand in the same namespace as
// StockFile to be found.
class StockConfiguration : public ::testing::TestWithParam<const StockFile*> {};

TEST_P(StockConfiguration, ReadsTheAreasItHolds) {
  const StockFile& stock = *GetParam();
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  std::string bytes = testing::readFile(directory / stock.file);
  ASSERT_FALSE(bytes.empty());
  testing::Parsed parsed = testing::parseBytes(stock.parse, bytes);
  EXPECT_FALSE(parsed.truncated);
  EXPECT_EQ(describe(parsed.lists), stock.nodes);
  EXPECT_EQ(parsed.lists.groupCount(), stock.groupCount);
  EXPECT_EQ(parsed.lists.itemCount(), stock.itemCount);
  EXPECT_EQ(parsed.lists.textSectionCount(), stock.textSectionCount);
}

TEST_P(StockConfiguration, EveryTruncationStopsCleanly) {
  const StockFile& stock = *GetParam();
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  testing::expectEveryTruncationStops(stock.parse, testing::readFile(directory / stock.file),
                                      stock.readableLength);
}

// "v3.19c-2022/ctrl/msgs.cnf" as "MsgsCnf": the instantiation names the set.
std::string stockName(const ::testing::TestParamInfo<const StockFile*>& info) {
  const std::string_view file = info.param->file;
  return testing::caseName(file.substr(file.rfind('/') + 1));
}

// The entries are named one by one, so an entry added to the array is not tested until its address
// is added here.
INSTANTIATE_TEST_SUITE_P(V230b, StockConfiguration,
                         ::testing::Values(&v230bFiles[0], &v230bFiles[1], &v230bFiles[2]),
                         stockName);
// A separate prefix for each set lets a test filter pick one release.
INSTANTIATE_TEST_SUITE_P(V319c, StockConfiguration,
                         ::testing::Values(&v319cFiles[0], &v319cFiles[1], &v319cFiles[2]),
                         stockName);

// A whole stock installation through the host layer, as a run reads it: each file found by
// its DOS name, the text sections of FILE.CNF carried to the text area.
TEST(StockInstallation, ReadsAsARunWould) {
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  testing::TempDir work;
  // The stock set is named by its native path, drive letter and all on Windows.
  host::FileSystem files(testing::nativeDriveRoot(), work.path());
  std::ostringstream console;
  Host host{files, console};
  Config config;
  config.synchronetPath = (directory / "v3.19c-2022").string() + "\\";
  AreaLists lists;
  // Who may use each entry, "name=requirement" of the restricted ones, and the programs that
  // run only as events: what SCFG shows for the stock set.
  auto restricted = [&] {
    std::string out;
    for (const GroupNode& group : lists.groups) {
      if (!group.requirement.empty()) out += group.name.str() + "=" + group.requirement.str() + ";";
    }
    for (const ItemNode& item : lists.items) {
      if (!item.requirement.empty()) out += item.name.str() + "=" + item.requirement.str() + ";";
      if (item.eventOnly) out += item.name.str() + " only as an event;";
    }
    return out;
  };
  readMessageAreas(lists, config, host);
  EXPECT_EQ(lists.groupCount(), 2);
  EXPECT_EQ(lists.itemCount(), 26);
  EXPECT_EQ(restricted(),
            "Synchronet Sysops Only=LEVEL 90 OR REST Q;Synchronet Data=REST Q;"
            "DOVE-Net Sysops Only=LEVEL 90 OR REST Q;");
  releaseAreaLists(lists);
  readFileAreas(lists, config, host);
  EXPECT_EQ(lists.groupCount(), 1);
  EXPECT_EQ(lists.itemCount(), 13);
  EXPECT_EQ(restricted(),
            "Blind Uploads=LEVEL 90;Uploads to Sysop=LEVEL 90;User to User Transfers=LEVEL 90;");
  EXPECT_EQ(lists.textSections[1].requirement, "SYSOP");
  releaseAreaLists(lists);
  readExternalPrograms(lists, config, host);
  EXPECT_EQ(lists.groupCount(), 3);
  EXPECT_EQ(lists.itemCount(), 11);
  EXPECT_EQ(restricted(),
            "Operator=SYSOP;Avatar Chooser=ANSI AND !GUEST;"
            "Synchronet Configuration (ANSI)=ANSI;FidoNet Configuration (ANSI)=ANSI;");
  releaseAreaLists(lists);
  // The stock set has no index files: two sections without items.
  readTextFiles(lists, config, host);
  EXPECT_EQ(describe(lists),
            "group Information\ngroup Operator\n"
            "section INFO Information\nsection OPERATOR Operator\n");
  EXPECT_EQ(lists.itemCount(), 0);
}

TEST(StockInstallation, TheVersion2FileAreaProgressRow) {
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  testing::Parsed parsed = testing::parseBytes(
      parseFileAreas, testing::readFile(directory / "v2.30b-2000/ctrl/file.cnf"));
  // Tables of 2, 1, 9, 2, 0, 5 and 0 records; 1 library, so every directory after the first
  // starts the row over.
  const std::string clear = "\x1b[u\x1b[K";
  EXPECT_EQ(parsed.console, ".." + clear + "." + clear + "........." + clear + ".." + clear +
                                clear + "....." + clear + clear + clear + clear + "." + clear +
                                "." + clear + "." + clear + "." + clear + ".");
}

// A whole run of the real binary on each stock installation: every menu is written, each
// group menu lists its group's items, and nothing else is left in the menu directory.
struct StockRun {
  // The set's directory under the stock directory, also used to label failures.
  const char* set;
  // Points to the first of three entries. The run indexes them as 0, 1 and 2 without a bound, so
  // the array must hold all three in this order.
  const StockFile* files;  // messages, files, programs
  // The number of text groups, and so of textN menus, that the run must write.
  int textSections;
  // The complete text expected on the error stream, compared byte for byte. It is built in the
  // order in which the menus are warned about.
  std::string warnings;  // what its data calls for
};

// What a list written once for every caller is warned of: its restricted entries before open
// ones, or ending it, with one requirement or several.
std::string warning(std::string_view menu, std::string_view entries, bool before, bool several) {
  std::string text = "zantor: warning: " + std::string(menu) +
                     (before ? " lists " : " ends with ") + std::string(entries);
  if (several) {
    return text + (before ? " among entries open to more callers" : "") +
           ": a caller who does not meet every one of these requirements, even one who meets "
           "some, has the entries numbered without those he may not use, so typing a number "
           "shown selects another entry, or none.\n";
  }
  const bool one = entries.find("\" (") == entries.rfind("\" (");
  if (before) {
    return text + " among entries open to more callers: a caller who does not meet their " +
           "requirement sees the entries after them numbered lower, so typing a number shown " +
           "selects another entry, or none.\n";
  }
  return text + ": a caller who does not meet " + (one ? "it" : "their requirement") +
         " sees a shorter list, and typing a number past its end selects the entry of the "
         "digits the prompt keeps (11 selects 1), or none.\n";
}

// Once, after the warnings: what writes the per-caller blocks that a .cnf run leaves out.
const std::string cnfAdvice =
    "zantor: No per-caller blocks were written: a .cnf configuration does not tell whether the "
    "BBS reads them (3.19 and later do). With --per-caller, as by default for the .ini "
    "configuration of 3.20 and later, each caller sees his own list, numbered as he types.\n";

// The DOVE-Net sysops' sub-boards in every stock set, and from 3.19c on the ANSI-only
// configuration programs too; the sysops' directories and the operators' sections end their
// lists.
const std::string sysopsDirectories =
    "\"Blind Uploads\" (LEVEL 90), \"Uploads to Sysop\" (LEVEL 90) and \"User to User "
    "Transfers\" (LEVEL 90)";
const StockRun stockRuns[] = {
    {"v2.30b-2000", v230bFiles, 0,
     warning("SUBS2",
             "\"Synchronet Sysops Only\" (LEVEL 90 OR REST Q) and \"Synchronet Data\" (REST Q)",
             true, true) +
         warning("DIRS1", sysopsDirectories, false, false) +
         warning("XTRN2", "\"Supernet Centipede\" (ANSI)", false, false) + cnfAdvice},
    {"v3.19c-2022", v319cFiles, 2,
     warning("SUBS2",
             "\"Synchronet Sysops Only\" (LEVEL 90 OR REST Q), \"Synchronet Data\" (REST Q) and "
             "\"DOVE-Net Sysops Only\" (LEVEL 90 OR REST Q)",
             true, true) +
         warning("DIRS1", sysopsDirectories, false, false) +
         warning("XTRN_SEC", "\"Operator\" (SYSOP)", false, false) +
         warning("XTRN1", "\"Avatar Chooser\" (ANSI AND !GUEST)", false, false) +
         warning("XTRN3",
                 "\"Synchronet Configuration (ANSI)\" (ANSI) and \"FidoNet Configuration "
                 "(ANSI)\" (ANSI)",
                 true, false) +
         warning("TEXT_SEC", "\"Operator\" (SYSOP)", false, false) + cnfAdvice},
};

// How many of the described items belong to group g.
int itemsOfGroup(const std::string& nodes, int g) {
  // The blank at the end keeps group 1 from also matching the items of group 10.
  std::string prefix = "item " + std::to_string(g) + " ";
  int count = 0;
  for (std::size_t at = 0; (at = nodes.find(prefix, at)) != std::string::npos; ++at) {
    // A match counts only at the start of a line, so an item whose name happens to contain the
    // prefix is not counted twice.
    if (at == 0 || nodes[at - 1] == '\n') ++count;
  }
  return count;
}

int entryLines(const std::string& menu) {
  int count = 0;
  // An entry is taken to be a line that starts with three blanks and the Ctrl-A code for normal
  // colour. The leading line end is part of the pattern, so an entry on the very first line would
  // not be counted.
  for (std::size_t at = 0; (at = menu.find("\r\n   \1n", at)) != std::string::npos; ++at) ++count;
  return count;
}

TEST(StockInstallation, AWholeRunWritesEveryMenu) {
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  for (const StockRun& stock : stockRuns) {
    SCOPED_TRACE(stock.set);
    testing::TempDir work;
    fs::create_directories(work / "sbbs/text/menu");
    fs::copy(directory / stock.set / "ctrl", work / "sbbs/ctrl");
    std::string config = testing::toDos(defaultConfigText());
    config.replace(0, config.find("\r\n1\r\n"), "sbbs\\\r\nsbbs\\text\\menu\\");
    testing::writeFile(work / "ZANTOR.CFG", config);

    testing::ProgramResult result = testing::runProgram(work.path(), "2>warnings.txt");
    EXPECT_EQ(result.exitStatus, 0) << result.console;
    EXPECT_NE(result.console.find("All Menus have been created..."), std::string::npos);
    EXPECT_EQ(testing::readFile(work / "warnings.txt"), stock.warnings);

    std::string expected;
    struct Area {
      const char* top;
      const char* group;
      int groups;
      const std::string* nodes;
    } areas[] = {
        // New menus take lower-case names here, as the BBS's own.
        {"grps", "subs", stock.files[0].groupCount, &stock.files[0].nodes},
        {"libs", "dirs", stock.files[1].groupCount, &stock.files[1].nodes},
        {"xtrn_sec", "xtrn", stock.files[2].groupCount, &stock.files[2].nodes},
        {"text_sec", "text", stock.textSections, nullptr},
    };
    std::vector<std::string> names;
    const fs::path menus = work / "sbbs/text/menu";
    // A menu with a line too wide for 40 columns has its narrow form beside it.
    auto addNarrowForm = [&](const std::string& stem) {
      if (testing::shownWidth(testing::readFile(menus / (stem + ".asc"))) > 40) {
        names.push_back(stem + ".40col.asc");
      }
    };
    for (const Area& area : areas) {
      names.push_back(std::string(area.top) + ".asc");
      names.push_back(std::string(area.top) + ".rip");
      addNarrowForm(area.top);
      EXPECT_EQ(entryLines(testing::readFile(work / "sbbs/text/menu" / names[names.size() - 2])),
                area.groups)
          << area.top;
      for (int g = 1; g <= area.groups; ++g) {
        std::string stem = area.group + std::to_string(g);
        names.push_back(stem + ".asc");
        names.push_back(stem + ".rip");
        addNarrowForm(stem);
        int items = area.nodes ? itemsOfGroup(*area.nodes, g - 1) : 0;
        EXPECT_EQ(entryLines(testing::readFile(work / "sbbs/text/menu" / (stem + ".asc"))), items)
            << stem;
      }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) expected += name + "\n";
    EXPECT_EQ(testing::listDirectory(work / "sbbs/text/menu"),
              ".zantor-written\n" + testing::lockFileListed() + testing::newMenuNames(expected));
  }
}

// The 3.19c set with --per-caller: the DOVE-Net menu in four blocks, one for each way of
// meeting LEVEL 90 OR REST Q and REST Q, each numbered 1, 2, 3 ...; no warning is left for it.
TEST(StockInstallation, PerCallerBlocksForTheDoveNetSubBoards) {
  fs::path directory = stockDirectory();
  if (directory.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  testing::TempDir work;
  fs::create_directories(work / "sbbs/text/menu");
  fs::copy(directory / "v3.19c-2022/ctrl", work / "sbbs/ctrl");
  std::string config = testing::toDos(defaultConfigText());
  config.replace(0, config.find("\r\n1\r\n"), "sbbs\\\r\nsbbs\\text\\menu\\");
  testing::writeFile(work / "ZANTOR.CFG", config);

  testing::ProgramResult result =
      testing::runProgram(work.path(), "--per-caller --color=never 2>warnings.txt");
  EXPECT_EQ(result.exitStatus, 0) << result.console;
  EXPECT_NE(result.console.find("\nSUBS2: written in 4 blocks, one per kind of caller (see the "
                                "preview)\n"),
            std::string::npos)
      << result.console;
  // Blocks wherever the data needs them, and so no warning at all.
  EXPECT_EQ(testing::readFile(work / "warnings.txt"), "");
  for (const char* menu : {"DIRS1: written in 2", "XTRN1: written in 2", "XTRN3: written in 2",
                           "XTRN_SEC: written in 2", "TEXT_SEC: written in 2"}) {
    EXPECT_NE(result.console.find("\n" + std::string(menu) + " blocks\n"), std::string::npos)
        << menu;
  }

  const std::string asc = testing::readFile(work / "sbbs/text/menu/subs2.asc");
  const std::vector<std::string> conditions = {
      "(LEVEL90&OR&RESTQ)&RESTQ", "!(LEVEL90&OR&RESTQ)&RESTQ", "(LEVEL90&OR&RESTQ)&!RESTQ",
      "!(LEVEL90&OR&RESTQ)&!RESTQ"};
  std::size_t at = 0;
  std::vector<int> sizes;
  for (std::size_t b = 0; b < conditions.size(); ++b) {
    const std::string code = "@SHOW:" + conditions[b] + "@";
    const std::size_t start = asc.find(code, at);
    ASSERT_NE(start, std::string::npos) << code;
    const std::size_t end = asc.find("@SHOW", start + code.size());
    ASSERT_NE(end, std::string::npos);
    const std::string block = asc.substr(start + code.size(), end - start - code.size());
    int number = 0;
    for (std::size_t line = 0; line < block.size(); line = block.find("\r\n", line) + 2) {
      ++number;
      const std::string expected =
          "   \1n\1c\1h[\1n\1b\1h" + std::string(number < 10 ? " " : "") + std::to_string(number);
      EXPECT_EQ(block.substr(line, expected.size()), expected)
          << conditions[b] << " line " << number;
    }
    sizes.push_back(number);
    at = end;
  }
  // All 22, without the two that need LEVEL 90 OR REST Q, without the one for REST Q, without
  // all three.
  EXPECT_EQ(sizes, (std::vector<int>{22, 20, 21, 19}));
  EXPECT_NE(asc.find("@SHOW@\r\n\1n\1h\1KMenu created by"), std::string::npos);
}

}  // namespace
}  // namespace zantor
