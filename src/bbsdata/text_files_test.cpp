/*
 * Runs readTextFiles on a board laid out on disk by SbbsFixture and compares what comes out: the
 * group and item lists, the console bytes, the warnings and the stop status. Most cases put text
 * sections straight into the lists, write index files under data/text and then run the reader; one
 * takes its sections from ctrl/file.ini through readFileAreas first. The console is compared byte
 * for byte in many cases, because its progress dots show which node was being added when a run
 * stopped. Fault hooks and an allocation budget make reads and nodes fail at chosen points.
 */
#include "bbsdata/text_files.h"

#include <gtest/gtest.h>

#include <vector>

#include "bbsdata/file_areas.h"
#include "bbsdata/ini_areas.h"
#include "bbsdata/reader_support.h"
#include "host/dos_path.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using namespace std::string_literals;
using testing::describe;
using testing::SbbsFixture;

// Restores the saved cursor position and erases to the end of the line. The reader sends it once
// per section, before it looks at the section's code or files, so it appears for sections without
// an index too.
constexpr std::string_view clear = "\x1b[u\x1b[K";

// Returns void because ASSERT_TRUE needs that. A failed append leaves just this helper, and the
// calling test carries on.
void addSection(AreaLists& lists, std::string_view code, std::string_view name) {
  TextSectionNode section;
  section.code = code;
  section.name = name;
  ASSERT_TRUE(lists.textSections.append(section));
}

// The descriptions that an index file of `bytes` gives, one per line.
std::string descriptionsOf(const std::string& bytes) {
  SbbsFixture bbs;
  addSection(bbs.lists, "INFO", "Information");
  // The name on the disk is in lower case while the reader asks for INFO.IXT, so the lookup has to
  // match whatever the case.
  bbs.write("data/text/info.ixt", bytes);
  SbbsFixture::Result result = bbs.run(readTextFiles);
  EXPECT_FALSE(result.stopStatus) << result.console;
  std::string text;
  for (const ItemNode& item : bbs.lists.items) {
    EXPECT_EQ(item.groupIndex, 0);
    // The bar after each name keeps an empty description visible: "First||" is two items, the
    // second without text.
    text += item.name.str() + "|";
  }
  EXPECT_EQ(bbs.lists.itemCount(), static_cast<int>(bbs.lists.items.size()));
  // One section gives one cleared row, and each item adds one dot to it.
  EXPECT_EQ(result.console, std::string(clear) + std::string(bbs.lists.items.size(), '.'));
  return text;
}

// Pins how lines pair up as file name and description, above all where blank lines, a missing line
// end or the character taken at the start shift that pairing.
TEST(ReadTextFiles, IndexEntries) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string descriptions;  // each followed by '|'
  };
  // 79 is the most an ItemName holds. The case that uses it writes 83 characters, so the four at
  // the end have to go without spilling into the next entry.
  const std::string long79(79, 'x');
  // A CR LF pair counts as one line end here. With two line ends first, the test for an empty file
  // takes the first and the second leaves an empty file-name line; the white space is skipped and
  // A.TXT becomes the description. First is then taken as a file name with nothing after it, which
  // gives "A.TXT||". With "X" as the whole file, the test takes the X and no entry is left.
  const Case cases[] = {
      {"CR LF lines", "A.TXT\r\nFirst\r\nB.TXT\r\nSecond\r\n", "First|Second|"},
      {"LF-only lines", "A.TXT\nFirst\nB.TXT\nSecond\n", "First|Second|"},
      {"no line end after the last line", "A.TXT\r\nFirst\r\nB.TXT\r\nSecond", "First|Second|"},
      {"Ctrl-Z ends the content",
       "A.TXT\r\nFirst\r\n\x1a"
       "B.TXT\r\nSecond\r\n",
       "First|"},
      {"Ctrl-Z first",
       "\x1a"
       "A.TXT\r\nFirst\r\n",
       ""},
      {"0 bytes", "", ""},
      {"a single character", "X", ""},
      {"blank lines between a name and its description and between entries",
       "A.TXT\r\n\r\n \t\r\nFirst\r\n\r\n\r\nB.TXT\r\n\r\nSecond\r\n\r\n", "First|Second|"},
      {"leading blanks dropped, trailing blanks kept", "A.TXT\r\n   Spaced  \r\n", "Spaced  |"},
      {"a blank line where a description should stand shifts the pairing",
       "A.TXT\r\n\r\nB.TXT\r\nSecond\r\nC.TXT\r\n", "B.TXT|C.TXT|"},
      {"a blank first line is taken by the test for an empty file", "\r\nA.TXT\r\nFirst\r\n",
       "First|"},
      {"a file name of one character", "X\r\nFirst\r\nB.TXT\r\nSecond\r\n", "First|Second|"},
      {"two line ends first: ends, pairing shifted", "\r\n\r\nA.TXT\r\nFirst\r\n", "A.TXT||"},
      {"a file-name line last gives an entry without a description", "A.TXT\r\nFirst\r\nB.TXT\r\n",
       "First||"},
      {"descriptions are cut at 79 characters, the rest of the line dropped",
       "A.TXT\r\n" + long79 + "yyyy\r\nB.TXT\r\nSecond\r\n", long79 + "|Second|"},
      {"a zero byte ends a description", "A.TXT\r\nFir\0st\r\nB.TXT\r\nSecond\r\n"s, "Fir|Second|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(descriptionsOf(c.bytes), c.descriptions);
  }
}

// An item's groupIndex is the position of its section, and a section without an index still uses
// up its position: the item of Guides carries 2, not 1.
TEST(ReadTextFiles, GroupsFromTheSectionsItemsFromTheirIndexFiles) {
  SbbsFixture bbs;
  addSection(bbs.lists, "INFO", "Information");
  addSection(bbs.lists, "OPERATOR", "Operator");  // no index file
  addSection(bbs.lists, "Guides", "How-To Guides");
  bbs.write("data/text/info.ixt", "A.TXT\r\nFirst\r\nB.TXT\r\nSecond\r\nC.TXT\r\nThird\r\n");
  bbs.write("data/text/guides.ixt", "RIP.TXT\r\nUsing RIP\r\n");
  // Taken before the run, when the lists hold nothing but sections. The comparison further down
  // puts the sections left after the run into otherwise empty lists, so any change to them would
  // show.
  const std::string sectionsBefore = describe(bbs.lists);
  SbbsFixture::Result result = bbs.run(readTextFiles);
  EXPECT_FALSE(result.stopStatus);
  // Three groups give two dots, as the first group prints none. Then come a cleared row with three
  // dots for INFO, a cleared row alone for OPERATOR, and one with a single dot for Guides.
  EXPECT_EQ(result.console, "..\x1b[u\x1b[K...\x1b[u\x1b[K\x1b[u\x1b[K.");
  EXPECT_EQ(bbs.lists.groupCount(), 3);
  EXPECT_EQ(bbs.lists.itemCount(), 4);
  EXPECT_EQ(describe(bbs.lists),
            "group Information\ngroup Operator\ngroup How-To Guides\n"
            "item 0 First\nitem 0 Second\nitem 0 Third\nitem 2 Using RIP\n"
            "section INFO Information\nsection OPERATOR Operator\nsection Guides How-To Guides\n");
  EXPECT_EQ(describe(AreaLists{{}, {}, bbs.lists.textSections}), sectionsBefore);
  EXPECT_EQ(bbs.lists.textSectionCount(), 3);
}

TEST(ReadTextFiles, NoSectionsOpensNothingAndPrintsNothing) {
  SbbsFixture bbs;
  int opens = 0;
  // Returning false lets the operation go ahead, so this hook just counts the opens.
  bbs.files.setFaultHook([&](host::IoOp op) {
    opens += op == host::IoOp::open;
    return false;
  });
  SbbsFixture::Result result = bbs.run(readTextFiles);
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(bbs.lists.groupCount(), 0);
  EXPECT_EQ(bbs.lists.itemCount(), 0);
}

// Each code here must be refused before a path is opened. The files laid out below would yield an
// item if one of these paths were followed, so a lapse shows in the item count as well as in the
// number of opens.
TEST(ReadTextFiles, CodesThatLeadOutOfTheTextDirectoryOpenNothing) {
  // An empty code (what an unsafe one of FILE.INI becomes) names no file either.
  for (std::string_view code :
       {"..\\CTRL", "../ctrl", "A\\B", "C:INFO", "INFO/X", "..\\..\\X", ""}) {
    SCOPED_TRACE(code);
    SbbsFixture bbs;
    addSection(bbs.lists, code, "Escape");
    // Files where such a path would lead.
    std::vector<const char*> baits = {
        "ctrl.ixt", "data/ctrl.ixt",  "data/text/a/b.ixt", "data/text/info/x.ixt",
        "x.ixt",    "data/text/.ixt", "data/text/.ini"};
    // Not a name on Windows: there the ':' makes it a stream of the file "c" (under Wine, a
    // file that Windows can neither reach nor remove).
    if (host::thisHostKind == host::HostKind::linuxLike) baits.push_back("data/text/c:info.ixt");
    for (const char* file : baits) bbs.write(file, "A.TXT\r\nFirst\r\n");
    int opens = 0;
    // Set after the files are written, so the count covers the run alone.
    bbs.files.setFaultHook([&](host::IoOp op) {
      opens += op == host::IoOp::open;
      return false;
    });
    SbbsFixture::Result result = bbs.run(readTextFiles);
    EXPECT_FALSE(result.stopStatus);
    // The row is cleared before the code is checked, so a refused section still shows that much,
    // and it keeps its group.
    EXPECT_EQ(result.console, clear);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(bbs.lists.groupCount(), 1);
    EXPECT_EQ(bbs.lists.itemCount(), 0);
  }
  // Plain codes still pass, also one with a single dot inside, so the check does not refuse every
  // dot.
  EXPECT_TRUE(isSafeTextSectionCode("INFO"));
  EXPECT_TRUE(isSafeTextSectionCode("A.B"));
}

// An index that exists but cannot be read must stop the run with status 1, instead of passing for
// an empty or missing one.
TEST(ReadTextFiles, AnIndexFileThatCannotBeReadEndsTheRun) {
  const std::string message =
      "\n\x1b[0;1;31mFailed to read C:\\SBBS\\DATA\\TEXT\\INFO.IXT file.\n"
      "\x1b[0;36m%n: %s\n"
      "\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m";
  // Fills in the path as the host spells it and the system's reason. The first line of the message
  // keeps the DOS path.
  auto with = [&](std::string_view reason, SbbsFixture& bbs) {
    std::string text = message;
    text.replace(text.find("%n"), 2, (bbs.sbbs() / "data/text/info.ixt").make_preferred().string());
    return text.replace(text.find("%s"), 2, reason);
  };
  {
    SbbsFixture bbs;
    addSection(bbs.lists, "INFO", "Information");
    bbs.write("data/text/info.ixt", "A.TXT\r\nFirst\r\n");
    // Opening works and reading fails. No entry comes out of such a file, so without the check of
    // file.failed() after the reading it would look like an empty index.
    bbs.files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
    SbbsFixture::Result result = bbs.run(readTextFiles);
    EXPECT_EQ(result.stopStatus, 1);
    EXPECT_EQ(result.console, std::string(clear) + with("Input/output error", bbs));
  }
  {
    SbbsFixture bbs;
    addSection(bbs.lists, "INFO", "Information");
    // A directory under the index's name exists, so it must not count as a missing file, which
    // would be passed over quietly.
    std::filesystem::create_directories(bbs.sbbs() / "data/text/info.ixt");
    SbbsFixture::Result result = bbs.run(readTextFiles);
    EXPECT_EQ(result.stopStatus, 1);
    EXPECT_EQ(result.console, std::string(clear) + with("Is a directory", bbs));
  }
}

// Two groups and three items make five nodes. Each round lets `failing` nodes through and refuses
// the next, so each node is the refused one once.
TEST(ReadTextFiles, AllocationFailureAtEveryNode) {
  const std::string later =
      "\n\x1b[0;1;31mInsufficient memory available to load file...exiting\n"
      "It is VERY possible that C:\\SBBS\\DATA\\TEXT\\%s.IXT is empty.\n"
      "Please check the file and if it is empty just delete it and run\n"
      "Zantor! again.  Synchronet will recreate the file when you add a \n"
      "document to that General Text Section.\n";
  auto laterFor = [&](std::string_view code) {
    std::string text = later;
    return text.replace(text.find("%s"), 2, code);
  };
  struct Node {
    std::string console;  // up to the failure
    std::string message;
  };
  // Indexed by the number of nodes allowed. The first node of a list has a message that names no
  // file; later items name the index being read. With four nodes allowed, the third item is
  // refused while GUIDES is read, so that message names GUIDES although INFO supplied the two
  // items before.
  const Node nodes[] = {
      {"", std::string(noMemoryForFirstNode)},
      {"", std::string(noMemoryForLaterGroup)},
      {".\x1b[u\x1b[K", std::string(noMemoryForFirstNode)},
      {".\x1b[u\x1b[K.", laterFor("INFO")},
      {".\x1b[u\x1b[K..\x1b[u\x1b[K", laterFor("GUIDES")},
  };
  // The bound is inclusive on purpose: the last round allows five nodes and must succeed, which
  // proves that the table leaves no node out.
  for (std::size_t failing = 0; failing <= std::size(nodes); ++failing) {
    SCOPED_TRACE("node " + std::to_string(failing));
    SbbsFixture bbs;
    addSection(bbs.lists, "INFO", "Information");
    addSection(bbs.lists, "GUIDES", "Guides");
    bbs.write("data/text/info.ixt", "A.TXT\r\nFirst\r\nB.TXT\r\nSecond\r\n");
    bbs.write("data/text/guides.ixt", "C.TXT\r\nThird\r\n");
    // The text sections are there already; only the text area's nodes count.
    bbs.allocationCheck = testing::allowingNodes(static_cast<long>(failing));
    SbbsFixture::Result result = bbs.run(readTextFiles);
    if (failing == std::size(nodes)) {
      EXPECT_FALSE(result.stopStatus);
      EXPECT_EQ(result.console, ".\x1b[u\x1b[K..\x1b[u\x1b[K.");
    } else {
      EXPECT_EQ(result.stopStatus, 1);
      // The colours are normal again after the message.
      EXPECT_EQ(result.console, nodes[failing].console + nodes[failing].message + "\x1b[0m");
    }
  }
}

// Past the largest count the entries are left out with a warning naming the file; the run
// goes on, and no message blames the memory.
TEST(ReadTextFiles, TheItemCountStopsAtItsLargestValueWithAWarning) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> indexes;  // file, entries
    const char* warned;                                // the file named, as on the disk
  };
  // The list holds 32767 items. One .ixt with 32768 entries is over by a single entry. In the last
  // case 30000 entries leave room for 2767 of the 3000 in more.ixt, so the warning has to name
  // that second file and not the larger first one.
  const std::vector<Case> cases = {
      {"one .ixt", {{"data/text/big.ixt", INT16_MAX + 1}}, "data/text/big.ixt"},
      {"one .ini", {{"data/text/big.ini", INT16_MAX + 5}}, "data/text/big.ini"},
      {"two .ixt together",
       {{"data/text/big.ixt", 30000}, {"data/text/more.ixt", 3000}},
       "data/text/more.ixt"},
  };
  for (const Case& c : cases) {
    SbbsFixture bbs;
    addSection(bbs.lists, "BIG", "Big");
    addSection(bbs.lists, "MORE", "More");
    // Sections after the list is full: each would repeat the warning.
    for (int s = 0; s < 3; ++s) {
      addSection(bbs.lists, "IXT" + std::to_string(s), "Later");
      addSection(bbs.lists, "INI" + std::to_string(s), "Later");
      bbs.write("data/text/ixt" + std::to_string(s) + ".ixt", "F.TXT\r\nD\r\n");
      bbs.write("data/text/ini" + std::to_string(s) + ".ini", "[F.TXT]\r\n");
    }
    for (const auto& [file, entries] : c.indexes) {
      std::string index;
      bool ini = file.ends_with(".ini");
      for (int i = 0; i < entries; ++i) {
        // Sections of an .ini are told apart by name, so they are numbered. An .ixt can repeat one
        // name, because its file-name lines are skipped unread.
        index += ini ? "[F" + std::to_string(i) + ".TXT]\r\n" : std::string("F.TXT\r\nD\r\n");
      }
      bbs.write(file, index);
    }
    SbbsFixture::Result result = bbs.run(readTextFiles);
    EXPECT_FALSE(result.stopStatus) << c.what;
    EXPECT_EQ(bbs.lists.itemCount(), INT16_MAX) << c.what;
    // On failure just the tail of the console is printed, since more than thirty thousand dots
    // stand before it.
    EXPECT_NE(
        result.console.find("zantor: warning: " + bbs.shown(c.warned) + " holds more than 32767"),
        std::string::npos)
        << c.what << ": " << result.console.substr(result.console.size() - 300);
    EXPECT_EQ(result.console.find("Insufficient memory"), std::string::npos) << c.what;
    std::size_t warnings = 0;
    // Moves one character past each find, so the search does not stop at the same warning again.
    for (std::size_t at = 0;
         (at = result.console.find("zantor: warning:", at)) != std::string::npos; ++at) {
      ++warnings;
    }
    // Once the list is full the sections behind it still have entries to offer, yet the warning
    // may not come back. This is what the toldFull flag, shared by the sections of one run, is
    // for.
    EXPECT_EQ(warnings, 1u) << c.what;
  }
}

TEST(ReadTextFiles, PathsLongerThan127Characters) {
  SbbsFixture bbs;
  std::string a(60, 'a'), b(60, 'b');
  bbs.config.synchronetPath = "C:\\" + a + "\\" + b + "\\";
  addSection(bbs.lists, "INFORMAT", "Information");
  // The drive C: of the configuration stands for the directory that holds the fixture's SBBS
  // directory, hence parent_path().
  testing::writeFile(bbs.sbbs().parent_path() / a / b / "data/text/informat.ixt",
                     "A.TXT\r\nFirst\r\n");
  SbbsFixture::Result result = bbs.run(readTextFiles);
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(bbs.lists.itemCount(), 1);
}

// Covers the three states of a section: an .ini alone, both forms, and neither. Only the second
// may give a warning.
TEST(ReadTextFiles, AnIniIndexWinsOverAnIxt) {
  SbbsFixture bbs;
  // Sends warnings to result.warnings, so the console comparison sees nothing but the progress
  // row.
  bbs.diagnosticsApart = true;
  addSection(bbs.lists, "INFO", "Information");   // .ini only
  addSection(bbs.lists, "OPERATOR", "Operator");  // both: the .ini counts
  addSection(bbs.lists, "GUIDES", "Guides");      // neither
  // The keys ahead of the first section belong to no text file and give no item. Quotes keep the
  // blanks around a description, whereas an .ixt loses the leading ones.
  bbs.write("data/text/INFO.ini",
            "mode=0\r\ncols=1\r\n"
            "[welcome.txt]\r\n\tdesc=Welcome to the board\r\n"
            "[rules.msg]\r\n\tpath=rules.msg\r\n"  // no desc: its file name
            "[Long.txt]\r\n\tdesc: \"  Spaced out  \"\r\n");
  bbs.write("data/text/operator.ixt", "OPS.TXT\r\nFor operators\r\n");
  bbs.write("data/text/operator.ini", "[a.txt]\ndesc=The live one\n");
  SbbsFixture::Result result = bbs.run(readTextFiles);
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(result.console, "..\x1b[u\x1b[K...\x1b[u\x1b[K.\x1b[u\x1b[K");
  EXPECT_EQ(result.warnings, "zantor: warning: " + bbs.shown("data/text/operator.ini") +
                                 " is read; the older " + bbs.shown("data/text/operator.ixt") +
                                 " beside it is ignored, as Synchronet ignores it\n");
  EXPECT_EQ(bbs.lists.groupCount(), 3);
  EXPECT_EQ(bbs.lists.itemCount(), 4);
  EXPECT_EQ(describe(bbs.lists),
            "group Information\ngroup Operator\ngroup Guides\n"
            "item 0 Welcome to the board\nitem 0 rules.msg\nitem 0   Spaced out  \n"
            "item 1 The live one\n"
            "section INFO Information\nsection OPERATOR Operator\nsection GUIDES Guides\n");
}

// Since 3.20 a code holds 16 characters, and the index is found by all of them; a text section
// and its index read from the .ini form end to end.
TEST(ReadTextFiles, AnIndexIsFoundByACodeOfSixteenCharacters) {
  SbbsFixture bbs;
  bbs.write("ctrl/file.ini",
            "[text:GUIDES_FOR_2026]\n\tname=Guides\n"
            "[text:GUIDES_FOR_20]\n\tname=\n");  // a code that is a cut form of the first
  bbs.write("data/text/guides_for_2026.ini", "[a.txt]\n\tdesc=The long one\n");
  bbs.write("data/text/guides_for_20.ini", "[b.txt]\n\tdesc=The short one\n");
  bbs.write("data/text/guides_f.ini", "[c.txt]\n\tdesc=Cut at 8\n");
  // This run must come first: it fills the text sections that the next one turns into groups. Both
  // work on the same lists, and file.ini names no file libraries, so the groups and items are
  // still empty when the second run starts.
  EXPECT_FALSE(bbs.run(readFileAreas).stopStatus);
  EXPECT_FALSE(bbs.run(readTextFiles).stopStatus);
  // A code cut at 8 characters would find guides_f.ini and show "Cut at 8" for both sections. The
  // second section has an empty name and is listed under its code.
  EXPECT_EQ(describe(bbs.lists),
            "group Guides\ngroup GUIDES_FOR_20\n"
            "item 0 The long one\nitem 1 The short one\n"
            "section GUIDES_FOR_2026 Guides\nsection GUIDES_FOR_20 GUIDES_FOR_20\n");
}

// The same entries as .IXT and as .INI give the same row, and the same message at every node
// that cannot be allocated, naming the file being read.
TEST(ReadTextFiles, AnIniIndexFailsAsAnIxtDoes) {
  // Builds a fresh board for each call, because a run that was stopped leaves its lists partly
  // filled.
  auto run = [](std::string_view extension, long budget) {
    SbbsFixture bbs;
    addSection(bbs.lists, "INFO", "Information");
    addSection(bbs.lists, "GUIDES", "Guides");
    if (extension == "ixt") {
      bbs.write("data/text/info.ixt", "A.TXT\r\nFirst\r\nB.TXT\r\nSecond\r\n");
      bbs.write("data/text/guides.ixt", "C.TXT\r\nThird\r\n");
    } else {
      bbs.write("data/text/info.ini", "[A.TXT]\r\n\tdesc=First\r\n[B.TXT]\r\n\tdesc=Second\r\n");
      bbs.write("data/text/guides.ini", "[C.TXT]\r\n\tdesc=Third\r\n");
    }
    bbs.allocationCheck = testing::allowingNodes(budget);
    SbbsFixture::Result result = bbs.run(readTextFiles);
    return std::pair(result, describe(bbs.lists));
  };
  // Five nodes are needed, so budgets 0 to 4 must stop the run and 5 and 6 must let it finish.
  for (long failing = 0; failing <= 6; ++failing) {
    SCOPED_TRACE("node " + std::to_string(failing));
    auto [ixt, ixtLists] = run("ixt", failing);
    auto [ini, iniLists] = run("ini", failing);
    std::string expected = ixt.console;
    // Needs no step of its own: each replacement removes one .IXT, so the search runs dry.
    for (std::size_t at; (at = expected.find(".IXT")) != std::string::npos;) {
      expected.replace(at, 4, ".INI");
    }
    EXPECT_EQ(ini.console, expected);
    EXPECT_EQ(ini.stopStatus, ixt.stopStatus);
    EXPECT_EQ(iniLists, ixtLists);
    EXPECT_EQ(ixt.stopStatus.has_value(), failing < 5);
  }
  {
    SbbsFixture bbs;
    addSection(bbs.lists, "INFO", "Information");
    bbs.write("data/text/info.ini", "[A.TXT]\r\n\tdesc=First\r\n");
    // With a failed read the .ini still counts as existing. The run stops and names it, and does
    // not fall back to the .IXT.
    bbs.files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
    SbbsFixture::Result result = bbs.run(readTextFiles);
    EXPECT_EQ(result.stopStatus, 1);
    EXPECT_EQ(
        result.console,
        std::string(clear) +
            "\n\x1b[0;1;31mFailed to read C:\\SBBS\\DATA\\TEXT\\INFO.INI file.\n"
            "\x1b[0;36m" +
            (bbs.sbbs() / "data/text/info.ini").make_preferred().string() +
            ": Input/output error\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m");
  }
}

}  // namespace
}  // namespace zantor
