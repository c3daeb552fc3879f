/*
 * Checks how the lines of MSGS.INI, FILE.INI, XTRN.INI and a text section's index become lists of
 * groups, items, text sections and descriptions. Most tests hand a short text to a reader as an
 * IniPass, a callable that sends the file's lines to a handler and can be run again when an item
 * precedes its group. The dump helpers flatten a result into one string, so that a single
 * comparison covers order, names and group links. The fixture tests read stock Synchronet files
 * instead, and the last test feeds in random fragments and checks only rules that must hold for
 * whatever text is read.
 */
#include "bbsdata/ini_areas.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "test_support/ini_document.h"

namespace zantor {
namespace {

// "Group|Group" then, per item, "\n<groupIndex> <name>".
std::string dump(const IniArea& area) {
  // Items are shown with their group's index, not its name, so a link to the wrong one of two
  // groups with equal names still shows.
  std::string out;
  for (const GroupNode& group : area.groups) {
    out += (out.empty() ? "" : "|") + group.name.str();
  }
  for (const ItemNode& item : area.items) {
    out += "\n" + std::to_string(item.groupIndex) + " " + item.name.str();
  }
  return out;
}

// A text section whose code was refused shows with nothing before its '=', as in "=Slash;".
std::string dump(const std::vector<TextSectionNode>& sections) {
  std::string out;
  for (const TextSectionNode& section : sections) {
    out += section.code.str() + "=" + section.name.str() + ";";
  }
  return out;
}

// The closing ';' after each name makes a blank name visible and keeps two names from running
// together.
std::string dump(const std::vector<ItemName>& names) {
  std::string out;
  for (const ItemName& name : names) out += name.str() + ";";
  return out;
}

// Runs the readers on the stock configuration from the shared test data, with the file system
// rooted there, so that DOS paths such as C:\CTRL\MSGS.INI lead into it.
class StockIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path stock = testing::sharedData("sbbs-stock/v3.22a-2026-ini");
    // GTEST_SKIP leaves SetUp at once and keeps the test body from running, so no test gets as far
    // as load without a file system in files_.
    if (stock.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock/v3.22a-2026-ini");
    files_.emplace(stock, stock);
  }

  // Through the host's files, as the readers will: DOS path, found without regard to case.
  IniPass load(std::string_view dosPath) {
    // The path is copied into the lambda because the pass outlives this call and may run twice; a
    // captured string_view could dangle by then. Each run loads the file afresh.
    return [this, path = std::string(dosPath)](IniHandler& handler) {
      EXPECT_TRUE(loadIni(host_, path, handler)) << path;
      EXPECT_EQ(console_.str(), "");
    };
  }

  std::optional<host::FileSystem> files_;
  std::ostringstream console_;
  Host host_{*files_, console_};
};

// General, Debate and Entertainment occur in both groups, so it is the index before the name that
// shows whether each sub-board was linked to its own group.
TEST_F(StockIniTest, MessageGroupsAndSubBoards) {
  EXPECT_EQ(dump(messageAreasFromIni(load("C:\\CTRL\\MSGS.INI"))),
            "Local|DOVE-Net"
            "\n0 Sysop Notices\n0 General\n0 Debate\n0 Entertainment"
            "\n1 General\n1 Advertisements\n1 Entertainment\n1 Debate"
            "\n1 Hardware/Software Help\n1 Programming\n1 Unix Discussion"
            "\n1 HAM Radio Operators\n1 Internet Discussion\n1 Pro-Audio Discussion"
            "\n1 Firearms Discussion\n1 Sports Discussion"
            "\n1 Religious Discussion/Debate/Evangelism\n1 Hobby Corner (RC/modeling/etc)"
            "\n1 Tech Talk\n1 Synchronet Announcements\n1 Synchronet Discussion"
            "\n1 Synchronet Sysops Only\n1 Synchronet Programming (Baja)"
            "\n1 Synchronet Programming (JavaScript)"
            "\n1 Synchronet Programming (C/C++ and Git)\n1 Synchronet Data"
            "\n1 DOVE-Net Sysops Only");
}

TEST_F(StockIniTest, FileLibrariesDirectoriesAndTextSections) {
  IniArea file = fileAreasFromIni(load("C:\\CTRL\\FILE.INI"));
  // [dir_defaults:Main] stands between the library and its first directory.
  EXPECT_EQ(dump(file),
            "Main File Library"
            "\n0 BBS Related\n0 Internet Related\n0 Text Files\n0 Communications Programs"
            "\n0 Utilities\n0 Games\n0 Programming\n0 Graphics Programs\n0 Business Programs"
            "\n0 Miscellaneous\n0 Blind Uploads\n0 Uploads to Sysop\n0 User to User Transfers");
  // The text sections come from the same reading as the libraries and directories, and each keeps
  // its code beside the name shown.
  EXPECT_EQ(dump(file.textSections), "INFO=Information;OPERATOR=Operator;");
}

TEST_F(StockIniTest, ProgramSectionsAndPrograms) {
  EXPECT_EQ(dump(externalProgramsFromIni(load("C:\\CTRL\\XTRN.INI"))),
            "Main|Games|Operator"
            "\n0 BullsEye! Bulletins\n0 Synchronet BBS List\n0 Avatar Chooser"
            "\n1 Synchronet Minesweeper"
            "\n2 Synchronet Configuration (ANSI)\n2 Synchronet Configuration (dumb)"
            "\n2 Check Setup\n2 File Manager\n2 Initial FidoNet Setup"
            "\n2 FidoNet Configuration (ANSI)\n2 FidoNet Configuration (dumb)"
            "\n2 Auto-install New External Programs");
}

// EARLY and LOST both miss their group in the first pass. The items found so far are then dropped
// and the file is read again with both groups known, which puts EARLY first, in file order, and
// leaves LOST out once more. Without the clearing, General and those after it would be listed
// twice.
TEST(MessageAreasFromIni, LinksSubBoardsToTheirGroupsByName) {
  IniPass msgs = iniTextPass(
      "[sub:local:EARLY]\n description=Before its group\n"  // groups are read first
      "[grp:Local]\n description=Local Talk\n"
      "[grp:Net]\n"  // no description: the short name
      "[sub:Local:GENERAL]\n description=General\n"
      "[sub:Nowhere:LOST]\n description=Unknown group\n"  // left out
      "[sub:NET:NEWS]\n description=News\n"
      "[sub:Local:NONAME]\n"                 // no description: the code
      "[sub:Local]\n description=No code\n"  // no second ':': no sub-board
      "[SUB:Local:UPPER]\n description=Kind in capitals\n"
      "[subs:Local:X]\n description=Not a sub-board\n"
      "[qhubsub:Local:2001]\n description=Not one either\n"
      "[sub:Local:BACK]\n description=Back to the first group\n");
  EXPECT_EQ(dump(messageAreasFromIni(msgs)),
            "Local Talk|Net\n0 Before its group\n0 General\n1 News\n0 NONAME"
            "\n0 Kind in capitals\n0 Back to the first group");
}

// The last ':' splits "a:b:C" into group a:b and code C. [grp:A] is listed as a third group, but
// its folded key is already taken by [grp:a], and emplace keeps the older entry, so D links to
// index 0. "[sub::E]" asks for a group with an empty name, finds none and is dropped.
TEST(MessageAreasFromIni, SplitsAtTheLastColonAndTakesTheFirstOfEqualGroups) {
  IniPass msgs = iniTextPass(
      "[grp:a]\n description=A\n[grp:a:b]\n description=A:B\n[grp:A]\n description=Again\n"
      "[sub:a:b:C]\n description=In a:b\n[sub:A:D]\n description=In the first a\n"
      "[sub::E]\n description=Empty group name\n");
  EXPECT_EQ(dump(messageAreasFromIni(msgs)), "A|A:B|Again\n1 In a:b\n0 In the first a");
}

// "Main:UP:LOADS" splits at its last ':' and so belongs to library Main:UP, which is defined
// further down and is found in the second pass. The look-alikes fail on the fourth character,
// where the kind "dir:" needs its colon.
TEST(FileAreasFromIni, DirectoriesOnlyFromDirSections) {
  IniPass file = iniTextPass(
      "[lib:Main]\n description=Main Library\n"
      "[dir_defaults:Main]\n description=Defaults\n"
      "[directory:Main:X]\n description=Look-alike\n"
      "[dir:Main:UP:LOADS]\n description=Colon in the library name\n"
      "[lib:Main:UP]\n description=Second\n"
      "[dir:main:GAMES]\n description=Games\n"
      "[dir:Main:UP:LOADS2]\n");
  EXPECT_EQ(dump(fileAreasFromIni(file)),
            "Main Library|Second\n1 Colon in the library name\n0 Games\n1 LOADS2");
}

// MAIN:X:DOOR goes to section MAIN, index 0, although a section MAIN:X exists, because programs
// are split at the first ':'. GAMES has no name key and is shown by its code.
TEST(ExternalProgramsFromIni, SplitsProgramsAtTheFirstColon) {
  IniPass xtrn = iniTextPass(
      "[sec:MAIN]\n name=Main\n[sec:MAIN:X]\n name=Colon section\n[sec:GAMES]\n"
      "[prog:MAIN:X:DOOR]\n name=Door\n"  // section MAIN, code X:DOOR
      "[prog:games:TW2002]\n name=Trade Wars\n"
      "[prog:GAMES:NONAME]\n"
      "[prog:ARCADE:PAC]\n name=Unknown section\n"
      "[prog:MAIN]\n name=No code\n"
      "[program:MAIN:Y]\n name=Look-alike\n");
  EXPECT_EQ(dump(externalProgramsFromIni(xtrn)),
            "Main|Colon section|GAMES\n0 Door\n2 Trade Wars\n2 NONAME");
}

// A description is first held in an item's field of 79 characters and, for a group, then cut to
// 60. The 61 characters given here lose their last one, and the 100 of the sub-board lose 21.
TEST(AreasFromIni, LongNamesAreKeptAsFarAsTheirFieldsGo) {
  std::string sixty(60, 'g');
  std::string hundred(100, 's');
  IniArea area = messageAreasFromIni(iniTextPass(
      "[grp:G]\ndescription=" + sixty + "x\n[sub:G:S]\n" + "description=" + hundred + "\n"));
  ASSERT_EQ(area.groups.size(), 1u);
  EXPECT_EQ(area.groups[0].name, sixty);
  ASSERT_EQ(area.items.size(), 1u);
  EXPECT_EQ(area.items[0].name, hundred.substr(0, 79));
}

// What a caller is shown where a name is blank, and what decides who is offered an entry.
TEST(AreasFromIni, BlankNamesRequirementsAndEventOnlyPrograms) {
  IniArea msgs =
      messageAreasFromIni(iniTextPass("[grp:Local]\n description=\n ars=LEVEL 20\n"
                                      "[sub:Local:GENERAL_CHAT_2026]\n description=\n"
                                      "[sub:Local:OPS]\n ars=SYSOP\n"));
  // A blank description falls back just as a missing one does: to the short name for the group and
  // to the code for a sub-board.
  EXPECT_EQ(dump(msgs), "Local\n0 GENERAL_CHAT_2026\n0 OPS");
  EXPECT_EQ(msgs.groups[0].requirement, "LEVEL 20");
  EXPECT_EQ(msgs.items[0].requirement, "");
  EXPECT_EQ(msgs.items[1].requirement, "SYSOP");

  // Numbers are read with base 0, so 0x20 and 32 set the same bit. A program counts as event-only
  // when that bit is set and its event is not 0: A and D meet both conditions, B has no event, C's
  // 0x1F lacks the bit, and E has neither key, so both its numbers are 0.
  IniArea xtrn = externalProgramsFromIni(
      iniTextPass("[sec:GAMES]\n name=\n"
                  "[prog:GAMES:A]\n settings=0x20\n event=1\n"    // event only, run at logon
                  "[prog:GAMES:B]\n settings=32\n event=0\n"      // the bit without an event
                  "[prog:GAMES:C]\n settings=0x1F\n event=2\n"    // an event, but offered too
                  "[prog:GAMES:D]\n settings=0xFFFF\n event=3\n"  // every bit
                  "[prog:GAMES:E]\n name=Plain\n"));
  EXPECT_EQ(dump(xtrn), "GAMES\n0 A\n0 B\n0 C\n0 D\n0 Plain");
  std::string eventOnly;
  for (const ItemNode& item : xtrn.items) eventOnly += item.eventOnly ? 'E' : '-';
  EXPECT_EQ(eventOnly, "E--E-");
}

// Only the first key of a name counts, in any case, a blank one too (its default shows).
TEST(AreasFromIni, TheFirstKeyOfANameCounts) {
  IniArea msgs = messageAreasFromIni(
      iniTextPass("[grp:G]\n description=\n description=Second\n ARS=LEVEL 1\n ars=LEVEL 2\n"
                  "[sub:G:S]\n Description=First\n description=Second\n"));
  // The group shows its short name G and not "Second": the blank first description has already
  // marked the key as seen, so the later one is ignored. ARS and ars count as one key for the same
  // reason.
  EXPECT_EQ(dump(msgs), "G\n0 First");
  EXPECT_EQ(msgs.groups[0].requirement, "LEVEL 1");
}

// The file is read a second time only where an item came before its group could be known.
TEST(AreasFromIni, ReadAgainOnlyWhereAnItemStandsBeforeItsGroup) {
  // The third case shows that an item of an undefined group costs a second reading too: when it is
  // met, it looks the same as one whose group is still to come.
  struct Case {
    const char* what;
    std::string text;
    int readings;
    std::string area;
  } cases[] = {
      {"groups first", "[grp:A]\n[sub:A:X]\n[grp:B]\n[sub:B:Y]\n", 1, "A|B\n0 X\n1 Y"},
      {"an item before its group", "[grp:A]\n[sub:B:Y]\n[grp:B]\n[sub:A:X]\n", 2, "A|B\n1 Y\n0 X"},
      {"an item of no group", "[grp:A]\n[sub:C:Z]\n[sub:A:X]\n", 2, "A\n0 X"},
  };
  for (const Case& c : cases) {
    int readings = 0;
    IniPass counted = [&](IniHandler& handler) {
      ++readings;
      parseIni(c.text, handler);
    };
    // This comparison runs the reader, so it must come before the check of the count it raises.
    EXPECT_EQ(dump(messageAreasFromIni(counted)), c.area) << c.what;
    EXPECT_EQ(readings, c.readings) << c.what;
  }
}

// A name longer than any real one is still matched by the whole of it, without regard to case.
TEST(AreasFromIni, GroupsOfLongNamesAreFoundByTheWholeName) {
  const std::string name(300, 'a');
  const std::string other = name.substr(0, 299) + "b";
  const std::string capitals(300, 'A');
  // All these names share their first 128 characters, so the hash and the length in groupKey have
  // to tell them apart. The hash is taken over lower-cased characters, which lets the 300 capitals
  // find the first group. Z names 299 letters and W 301; neither matches a group, and both are
  // left out.
  IniArea area = messageAreasFromIni(iniTextPass(
      "[grp:" + name + "]\n[grp:" + other + "]\n[sub:" + capitals + ":X]\n[sub:" +
      name.substr(0, 299) + "B:Y]\n[sub:" + name.substr(0, 299) + ":Z]\n[sub:" + name + "a:W]\n"));
  ASSERT_EQ(area.groups.size(), 2u);
  ASSERT_EQ(area.items.size(), 2u);
  EXPECT_EQ(area.items[0].groupIndex, 0);
  EXPECT_EQ(area.items[0].name, "X");
  EXPECT_EQ(area.items[1].groupIndex, 1);
  EXPECT_EQ(area.items[1].name, "Y");
}

// The loop writes 32769 groups, G0 to G32768, and the last two are left out without getting a key,
// so BEYOND finds no group instead of an index past the end of the list. LAST and the 32767 items
// of G0 make 32768, one too many; the list holds LAST and 32766 of the others.
TEST(AreasFromIni, CountsStopAt32767) {
  std::string text;
  for (int i = 0; i <= 32768; ++i) text += "[grp:G" + std::to_string(i) + "]\n";
  text += "[sub:G32767:BEYOND]\n";  // its group is the 32768th, which is left out
  text += "[sub:G32766:LAST]\n";
  for (int i = 0; i < 32767; ++i) text += "[sub:G0:S]\n";
  IniArea area = messageAreasFromIni(iniTextPass(text));
  ASSERT_EQ(area.groups.size(), 32767u);
  EXPECT_EQ(area.groups.back().name, "G32766");
  ASSERT_EQ(area.items.size(), 32767u);
  EXPECT_EQ(area.items[0].groupIndex, 32766);
  EXPECT_EQ(area.items[0].name, "LAST");
  EXPECT_EQ(area.items.back().groupIndex, 0);
}

TEST(TextSectionsFromIni, NamesAndCodes) {
  IniPass file = iniTextPass(
      "[text:INFO]\n name=Information\n"
      "[text:NONAME]\n"
      "[text:LONGERTHAN8]\n name=Long code\n"  // codes hold 16 characters since 3.20
      "[text:SEVENTEEN_LETTERS]\n name=\n"     // cut at 16; a blank name is the code
      "[text:RESTRICTED]\n name=Ops\n ars=LEVEL 90\n"
      "[text:../../etc]\n name=Escapes\n"
      "[text:a\\b]\n name=Backslash\n"
      "[text:a/b]\n name=Slash\n"
      "[text:C:X]\n name=Colon\n"
      "[text:]\n name=Empty\n"
      "[texts:X]\n name=Look-alike\n");
  // A refused code leaves the section in the list under its name, with the code empty. The shown
  // name is taken before the code is cut, which is why SEVENTEEN_LETTERS keeps its 17th character
  // on the right of the '=' only.
  EXPECT_EQ(dump(fileAreasFromIni(file).textSections),
            "INFO=Information;NONAME=NONAME;LONGERTHAN8=Long code;"
            "SEVENTEEN_LETTER=SEVENTEEN_LETTERS;RESTRICTED=Ops;=Escapes;=Backslash;=Slash;"
            "=Colon;=Empty;");
}

// One dot is allowed, two in a row are refused wherever they stand, even in "a..b", which names no
// parent directory.
TEST(TextSectionsFromIni, SafeCodes) {
  struct Case {
    const char* code;
    bool safe;
  } cases[] = {
      {"info", true},  {"GENERAL", true}, {"a.b", true},   {"", false},    {"..", false},
      {"a..b", false}, {"a/b", false},    {"a\\b", false}, {"C:x", false}, {"/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSafeTextSectionCode(c.code), c.safe) << c.code;
}

TEST(TextFileDescriptionsFromIni, OneDescriptionPerSectionInFileOrder) {
  IniPass index = iniTextPass(
      "mode=0\r\ncols=1\r\ndesc=Not a file\r\n"  // settings of the whole section
      "[Welcome.txt]\r\n\tdesc=Welcome to the board\r\n"
      "[rules.msg]\r\n\tpath=rules.msg\r\n\tDESC=House rules\r\n\tdesc=Second\r\n"
      "[nodesc.txt]\r\n"
      "[long.txt]\r\n\tdesc=" +
      std::string(90, 'd') + "\r\n");
  // The desc before the first section belongs to no file and is ignored. DESC matches desc, and
  // its second value is dropped; nodesc.txt stands in for its own missing text, and the 90 letters
  // are cut to 79.
  EXPECT_EQ(dump(textFileDescriptionsFromIni(index)),
            "Welcome to the board;House rules;nodesc.txt;" + std::string(79, 'd') + ";");
  EXPECT_TRUE(textFileDescriptionsFromIni(iniTextPass("mode=0\r\n")).empty());
}

TEST(AreasFromIni, GarbageGivesConsistentLists) {
  // The fixed seed gives the same 300 texts on every run, so a failure can be repeated.
  std::mt19937 random(11);
  const char* pieces[] = {
      "[grp:", "[sub:", "[lib:",        "[dir:", "[sec:", "[prog:", "[text:", "]", ":",  "A", "b",
      "\n",    "=",     "description=", "name=", "desc=", "\0",     "\x1a",   "[", "..", "/"};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int n = random() % 120; n > 0; --n) {
      const char* piece = pieces[random() % std::size(pieces)];
      // The "\0" piece looks empty to std::string's constructor from a C string, so it is
      // recognised by its first character and added as one zero byte.
      bytes += *piece ? std::string(piece) : std::string(1, '\0');
    }
    IniPass file = iniTextPass(bytes);
    // The same text goes through all three readers, so sections of one area also turn up as
    // foreign ones in the others.
    for (const IniArea& area :
         {messageAreasFromIni(file), fileAreasFromIni(file), externalProgramsFromIni(file)}) {
      for (const ItemNode& item : area.items) {
        EXPECT_GE(item.groupIndex, 0);
        // Code that uses the lists may index the groups with groupIndex directly; this is the rule
        // that makes it possible.
        EXPECT_LT(static_cast<std::size_t>(item.groupIndex), area.groups.size());
      }
    }
    // Binding the loop to a member of the returned IniArea keeps the whole temporary alive until
    // the loop ends.
    for (const TextSectionNode& section : fileAreasFromIni(file).textSections) {
      EXPECT_TRUE(section.code.empty() || isSafeTextSectionCode(section.code));
    }
    // A separate parser from the test support counts the sections, and each must give one
    // description, even one with a blank name. At most 119 pieces make up a text, far below the
    // limit at which descriptions are cut.
    EXPECT_EQ(textFileDescriptionsFromIni(file).size(),
              testing::parseIniDocument(bytes).sections.size());
  }
}

}  // namespace
}  // namespace zantor
