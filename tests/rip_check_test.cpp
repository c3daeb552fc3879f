// The RIP check itself, on small menus, and on the RIP menus of whole runs.

#include "support/rip_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/area_lists.h"
#include "menus/menu_area.h"
#include "menus/menu_writer.h"
#include "menus/requirement_eval.h"
#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor::testing {
namespace {

namespace fs = std::filesystem;

// Feeds RIP menu text to checkRipMenu and compares the faults it reports with those expected,
// where no text at all means a sound menu. The first tests build small menus from the string
// pieces below, one sound or broken in one respect. The later ones get whole directories of menus
// from a stored sample, from runs of the real binary or from the writer called in-process, and
// pass them through checkMenuDirectory. That function takes the expected entry names from the ASC
// menu beside each RIP menu, so the two forms are also checked against each other.
const std::string title = "!|c0B|Y07000100|m0K0F|TSub-Boards of |c0E|TMain\r\n";
// Numbers in RIP commands are base 36, two digits to a coordinate: 42 1Y 4D 25 is a button from
// (146, 70) to (157, 77). The 29 after them is the hot key, 2 * 36 + 9 = 81, the code of 'Q'.
const std::string quit =
    "!|1B00000213BQ010C0F0F080704000107000000\r\n"
    "!|Y02000300|1U421Y4D252900<>Q<>Q\r\n"
    "!|Y00000100|c0C|m4V1Y|TQuit Menu\r\n"
    "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! 1.0  \r\n";

// The entry buttons' style: recessed, bevel 1.
const std::string recessed = "!|1B00000213BQ01010F0F080704000107000000\r\n";

// The first four characters of `text` are the position, the rest is what is drawn: "4V1CGeneral"
// puts "General" at x 4 * 36 + 31 = 175, y 36 + 12 = 48. A `text` shorter than four characters
// makes substr throw.
std::string entry(const std::string& button, const std::string& text) {
  return "!|Y02000300|1U" + button + "\r\n!|Y00000100|c0E|m" + text.substr(0, 4) + "|T" +
         text.substr(4) + "\r\n";
}

// Two rows 11 pixels apart: the buttons run from y 48 to 55 and from 59 to 66, and the quit button
// follows at 70.
const std::string goodEntries =
    entry("421C4D1J0000<>1<>1", "4V1CGeneral") + entry("421N4D1U0000<>2<>2", "4V1NChat");

// One fault to a line, so a failed comparison prints them all. The default facts are those of a
// group menu with no names given, and its texts are then not held against any list.
std::string faultsOf(const std::string& rip, const RipMenuFacts& facts = {true, {}}) {
  std::string all;
  for (const std::string& f : checkRipMenu(rip, facts)) all += f + "\n";
  return all;
}

// In the "user@" entry the five characters of 8 pixels from x 175 end where x 215 begins, which is
// 5Z. The blank is drawn there, the move goes back to 5Z, and "home" is drawn over it, so the text
// reads "user@home".
TEST(RipCheck, ASoundMenuPasses) {
  EXPECT_EQ(faultsOf(title + goodEntries + quit), "");
  // Broken variables, escapes and a line joined by a trailing escape are read as drawn.
  EXPECT_EQ(faultsOf(title + entry("421C4D1J0000<>1<>1", "4V1CTicker $|TIBM$ \\| \\!") +
                     entry("421N4D1U0000<>2<>2", "4V1NTwo \\\r\nlines") + quit),
            "");
  // A bar after a backslash goes on in a run of its own; a blank drawn after an '@' and a move
  // back to where it started go on with the same text.
  EXPECT_EQ(faultsOf(title + entry("421C4D1J0000<>1<>1", "4V1CDrive C:\\\\|T\\|Erase") +
                         entry("421N4D1U0000<>2<>2", "4V1Nuser@|T |m5Z1N|Thome") + quit,
                     {true, {"Drive C:\\|Erase", "user@home"}}),
            "");
  // Entries alike by name may show alike texts.
  EXPECT_EQ(faultsOf(title + entry("421C4D1J0000<>1<>1", "4V1CGeneral") +
                         entry("421N4D1U0000<>2<>2", "4V1CGeneral") + quit,
                     {true, {"General", "General"}}),
            "");
}

// Whether a number needs a return depends on the other entries: alone, button 1 must not send
// "1^M", but beside a button 10 a bare "1" is the fault, since it also begins the longer number.
// The any-key case differs from the sound quit button in its hot key, 73, which is 7 * 36 + 3 =
// 255.
TEST(RipCheck, FindsEachFault) {
  struct Case {
    const char* what;
    std::string rip;
    RipMenuFacts facts;
    // Only a part of the message, but its figures pin the measuring too: 57 characters of 8 pixels
    // from x 175 end at 175 + 456 - 1 = 630. The recess case has its button at y 301 (8D) and
    // expects 298, so the recess counts as 3 pixels above the button.
    const char* fault;
  } cases[] = {
      {"quit on any key",
       title + goodEntries + "!|Y02000300|1U421Y4D257300<>Q<>Q\r\n",
       {},
       "fires on any key"},
      {"no quit", title + goodEntries, {}, "quit button is not the last"},
      {"quit not last",
       title + quit + entry("421N4D1U0000<>2<>2", "4V1NChat"),
       {},
       "quit button is not the last"},
      {"return after the largest's length",
       title + entry("421C4D1J0000<>1<>1^M", "4V1CGeneral") + quit,
       {},
       "sends \"1^M\""},
      {"no return before a longer number",
       title + entry("421C4D1J0000<>1<>1", "4V1CGeneral") +
           entry("421N4D1U0000<>10<>10", "4V1NChat") + quit,
       {},
       "sends \"1\""},
      {"row below the panel",
       title + entry("428Z4D960000<>1<>1", "4V8ZGeneral") + quit,
       {},
       "button 1 outside the list area"},
      {"text past the panel",
       title + entry("421C4D1J0000<>1<>1", "4V1C" + std::string(57, 'x')) + quit,
       {},
       "outside the list area (to x 630)"},
      {"text into the next column",
       title + "!|Y02000300|1U0O1C0Z1J0000<>1<>1\r\n!|Y02000400|c0E|m1I19|T" +
           std::string(48, 'x') + "\r\n!|Y02000300|1U9A1C9L1J0000<>2<>2\r\n" + quit,
       {},
       "runs into button 2"},
      {"text a pixel before the next column's recess",
       title + recessed + "!|Y02000300|1U0O1C0Z1J0000<>1<>1\r\n!|Y02000400|c0E|m1I19|T" +
           std::string(46, 'x') + "\r\n!|Y02000300|1U9A1C9L1J0000<>2<>2\r\n" + quit,
       {},
       "ends 1 px before button 2"},
      {"recess of the 24th row on the text window",
       title + recessed + entry("428D4D8K0000<>1<>1", "4V8DGeneral") + quit,
       {},
       "button 1 outside the list area (y 298 to 310)"},
      {"narrow button for three digits",
       title + entry("421C4D1J0000<>100<>100", "4V1CGeneral") + quit,
       {},
       "too narrow"},
      {"alike texts of other names",
       title + entry("421C4D1J0000<>1<>1", "4V1CSynchronet") +
           entry("421N4D1U0000<>2<>2", "4V1NSynchronet") + quit,
       {true, {"Synchronet A", "Synchronet B"}},
       "as another does"},
      {"variable in an entry",
       title + entry("421C4D1J0000<>1<>1", "4V1CTicker $IBM$") + quit,
       {},
       "text variable in \"Ticker $IBM$\""},
      {"variable in the group's name",
       "!|c0B|Y07000100|m0K0F|TSub-Boards of |c0E|TMy $USER$\r\n" + goodEntries + quit,
       {true, {}},
       "text variable in the group's name"},
      {"entries left out unsaid",
       title + goodEntries + quit,
       {true, {"General", "Chat", "Third"}},
       "1 entries without a button"},
      {"carriage return in an entry",
       title + entry("421C4D1J0000<>1<>1", "4V1CGeneral\rChat") + quit,
       {},
       "line 3: a carriage return ends"},
      {"line feed in an entry, written as a line end",
       title + entry("421C4D1J0000<>1<>1", "4V1CGeneral\r\nChat") + quit,
       {},
       "line 4: a carriage return ends"},
      {"an escaped bar after an escaped backslash",
       title + entry("421C4D1J0000<>1<>1", "4V1CDrive C:\\\\\\|Erase") + quit,
       {true, {"Drive C:\\|Erase"}},
       "command |E in the list"},
      {"another text than the name",
       title + entry("421C4D1J0000<>1<>1", "4V1CDrive D:") + quit,
       {true, {"Drive C:"}},
       "shows \"Drive D:\" for \"Drive C:\""},
      {"texts at |@, which 3.20 reads as @-codes",
       title + "!|Y02000300|1U421C4D1J0000<>1<>1\r\n!|Y00000100|c0E|@4V1CGeneral\r\n" +
           "!|Y02000300|1U421N4D1U0000<>2<>2\r\n!|Y00000100|c0E|@4V1NChat\r\n" + quit,
       {},
       "line 3: the BBS of 3.20 and older takes \"@4V1CGeneral"},
      {"an '@' of a name reaching the next",
       title + entry("421C4D1J0000<>1<>1", "4V1Cmail@2day") +
           entry("421N4D1U0000<>2<>2", "4V1Na@b") + quit,
       {},
       "takes \"@2day"},
      {"title past the bar",
       "!|c0B|Y07000100|m0K0F|T" + std::string(29, 'm') + "\r\n" + goodEntries + quit,
       {false, {}},
       "title ends at x 628"},
  };
  for (const Case& c : cases) {
    // The fault need only be among those reported, as one broken piece may cause several. The
    // second call serves the failure message alone.
    EXPECT_NE(faultsOf(c.rip, c.facts).find(c.fault), std::string::npos)
        << c.what << ":\n"
        << faultsOf(c.rip, c.facts);
  }
  // A sysop's own title may use the terminal's variables.
  EXPECT_EQ(faultsOf("!|c0B|Y07000100|m0K0F|TToday $DATE$\r\n" + goodEntries + quit, {false, {}}),
            "");
}

// The heading before the first entry and the closing "Menu created" line must not come out as
// names. Both number styles are read, bracketed and bare, and the two blanks inside "Two  words"
// are kept.
TEST(RipCheck, ReadsEntryNamesFromTheAscForm) {
  EXPECT_EQ(ascEntryNames("\1l\1n\1h\1cTitle\r\n\r\n   \1n\1b\1h[\1n\1h\1w 1\1n\1b\1h] General\r\n"
                          "   \1n\1n12\1n Two  words\r\n\r\n\1n\1h\1KMenu created\r\n"),
            (std::vector<std::string>{"General", "Two  words"}));
}

// Every RIP menu in a directory, with the names of its ASC partner.
std::string checkMenuDirectory(const fs::path& directory) {
  // Stays empty when nothing is at fault, and so also for a directory that holds no RIP menu.
  std::string all;
  for (const auto& file : fs::directory_iterator(directory)) {
    // New menus take lower-case names where names are case-sensitive.
    const std::string extension = file.path().extension().string();
    if (extension != ".RIP" && extension != ".rip") continue;
    fs::path asc = file.path();
    // The partner is looked for in the same letter case as the RIP menu's extension, which matters
    // where file names are case-sensitive.
    asc.replace_extension(extension == ".RIP" ? ".ASC" : ".asc");
    std::string stem = file.path().stem().string();
    RipMenuFacts facts;
    // A group's menu is known by the digit that ends its name: "subs2" is one, "grps" is not. The
    // test for an empty stem must come first, as back() needs a character.
    facts.groupMenu = !stem.empty() && stem.back() >= '0' && stem.back() <= '9';
    const std::string rip = readFile(file.path());
    // Without an ASC partner there are no names, and then a single '@' counted below is one too
    // many.
    const std::string ascText = fs::exists(asc) ? readFile(asc) : std::string();
    // No '@' of zantor's own after the head, the sysop's: the codes of the blocks and those of
    // names alone.
    std::string names;
    for (const std::string& name : ascEntryNames(ascText)) names += name;
    std::size_t ats = 0;
    // Counting starts at the first switch to the title's font, so an '@' in the head before it is
    // not counted. Where that font is missing, find gets npos as its start and the loop does not
    // run.
    for (std::size_t at = rip.find('@', rip.find("|Y07000100")); at != std::string::npos;
         at = rip.find('@', at + 1)) {
      const std::string_view from = std::string_view(rip).substr(at);
      // Both signs of a block code belong to the code: "@SHOW:RESTQ@" adds nothing to the count,
      // nor does the closing "@SHOW@".
      if (from.starts_with("@SHOW@") || from.starts_with("@SHOW:")) {
        at = rip.find('@', at + 1);
        continue;
      }
      ++ats;
    }
    // More is a fault, fewer is not: names "mail@2day" and "a@b" allow up to two.
    if (ats > static_cast<std::size_t>(std::count(names.begin(), names.end(), '@'))) {
      all += file.path().filename().string() + " holds an '@' of zantor's own\n";
    }
    if (rip.find("@SHOW") == std::string::npos) {
      // Only an ASC menu that exists sets the names. Without one the check still runs, on the
      // layout alone.
      if (fs::exists(asc)) facts.entryNames = ascEntryNames(ascText);
      for (const std::string& f : checkRipMenu(rip, facts)) {
        all += file.path().filename().string() + " " + f + "\n";
      }
      continue;
    }
    // A menu in blocks is checked as each caller receives it: his own list, on its own.
    for (const SampleCaller& caller : sampleCallers()) {
      // Both forms are reduced for the same caller, so the numbers and names he gets in one can be
      // compared with those in the other.
      const std::optional<std::string> received = receivedBy(rip, caller);
      const std::optional<std::string> receivedAsc = receivedBy(ascText, caller);
      if (!received || !receivedAsc) {
        all += file.path().filename().string() + " a code no caller's BBS reads\n";
        // Leaves the callers of this menu, so it is reported once; the other menus are still
        // checked.
        break;
      }
      // Replaced for each caller, while groupMenu holds for the whole file.
      facts.entryNames = ascEntryNames(*receivedAsc);
      for (const std::string& f : checkRipMenu(*received, facts)) {
        all += file.path().filename().string() + " (" + caller.name + ") " + f + "\n";
      }
    }
  }
  return all;
}

TEST(RipCheck, TheSampleRunsMenusAreSound) {
  EXPECT_EQ(checkMenuDirectory(sourceDirectory() / "tests/data/sample_run/expected/menu"), "");
}

// The stock Synchronet sets through a whole run of the real binary, at each minimum column
// count, the binary's own headings and defaults in force.
std::string checkStockRun(const std::string& set, int minimumColumns,
                          std::string_view arguments = "") {
  TempDir work;
  // Comes before the copy, which creates only the last directory of its target and needs "sbbs" to
  // be there.
  fs::create_directories(work / "sbbs/text/menu");
  fs::copy(sharedData("sbbs-stock") / set / "ctrl", work / "sbbs/ctrl");
  std::string config = toDos(defaultConfigText());
  std::size_t columns = config.find("\r\n1\r\n");
  // Replaces everything up to and including that line: the 5 is the length of "\r\n1\r\n". Two
  // paths relative to the work directory and the wanted count take its place, and the settings
  // after it stay at their defaults.
  config.replace(0, columns + 5,
                 "sbbs\\\r\nsbbs\\text\\menu\\\r\n" + std::to_string(minimumColumns) + "\r\n");
  writeFile(work / "ZANTOR.CFG", config);
  ProgramResult result = runProgram(work.path(), arguments);
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The menus
  // are checked even after a failed run.
  EXPECT_EQ(result.exitStatus, 0) << result.console;
  return checkMenuDirectory(work / "sbbs/text/menu");
}

TEST(RipCheck, StockMenusAreSound) {
  if (sharedData("sbbs-stock").empty()) GTEST_SKIP() << withoutSharedData("sbbs-stock");
  for (const char* set : {"v2.30b-2000", "v3.19c-2022"}) {
    for (int minimumColumns : {1, 2, 3}) {
      EXPECT_EQ(checkStockRun(set, minimumColumns), "") << set << ", " << minimumColumns;
    }
  }
  // The newer set in four columns has a test of its own below.
  EXPECT_EQ(checkStockRun("v2.30b-2000", 4), "");
}

// Menus in blocks per caller pattern, each block checked as the list its callers receive.
TEST(RipCheck, StockMenusPerCallerAreSound) {
  if (sharedData("sbbs-stock").empty()) GTEST_SKIP() << withoutSharedData("sbbs-stock");
  for (const char* set : {"v2.30b-2000", "v3.19c-2022"}) {
    for (int minimumColumns : {1, 2, 3, 4}) {
      EXPECT_EQ(checkStockRun(set, minimumColumns, "--per-caller"), "")
          << set << ", " << minimumColumns;
    }
  }
}

// Four columns cut the 3.19c set's sub-boards "Synchronet Programming (...)" and programs
// "... Configuration (...)" to alike starts: their ends tell them apart.
TEST(RipCheck, StockMenusInFourColumnsAreSound) {
  if (sharedData("sbbs-stock").empty()) GTEST_SKIP() << withoutSharedData("sbbs-stock");
  EXPECT_EQ(checkStockRun("v3.19c-2022", 4), "");
}

// Menus written in-process from generated lists.
class GeneratedMenus : public ::testing::Test {
 protected:
  // `files` is built from `temp`, so `temp` must stay declared before it: members are initialised
  // in the order of their declaration.
  GeneratedMenus() : files(temp.path(), temp / "work") {
    fs::create_directories(temp / "work");
    fs::create_directories(temp / "SBBS/TEXT/MENU");
    // DOS paths on drive C:, which `files` finds under the temporary directory; the menus are
    // therefore read back from SBBS/TEXT/MENU there.
    config.synchronetPath = "C:\\SBBS\\";
    config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
    config.messageGroupsTitleRip = "Message Groups";
    config.subBoardsTitlePrefixRip = "Sub-Boards of";
  }

  // A menu area of one group of `count` items, or of `count` groups of no items, named by
  // `nameOf`.
  std::string write(int count, bool groups, int minimumColumns,
                    const std::function<std::string(int)>& nameOf) {
    // The whole of `config` lives as long as the fixture, so the count is set anew on every call.
    config.minimumColumns = static_cast<std::int16_t>(minimumColumns);
    AreaLists lists;
    if (groups) {
      // The string that nameOf returns is a temporary, which lasts until the end of this statement
      // and so through the append.
      for (int i = 0; i < count; ++i) lists.groups.append({std::string_view(nameOf(i))});
    } else {
      // Index -1 asks for the group's own name, so each nameOf used with items must accept it. The
      // items then all belong to group 0.
      lists.groups.append({std::string_view(nameOf(-1))});
      for (int i = 0; i < count; ++i) lists.items.append({0, std::string_view(nameOf(i))});
    }
    // A test calls this function many times. Menus left by an earlier call with more groups would
    // otherwise be checked again among the new ones.
    fs::remove_all(temp / "SBBS/TEXT/MENU");
    fs::create_directories(temp / "SBBS/TEXT/MENU");
    MenuArea area;
    selectMenuArea(area, AreaKind::messages, config);
    std::ostringstream console;
    Host host{files, console};
    MenuCounts counts;
    writeMenus(config, lists, area, colors, counts, host);
    return checkMenuDirectory(temp / "SBBS/TEXT/MENU");
  }

  TempDir temp;
  host::FileSystem files;
  Config config;
  ColorSet colors;
};

// Counts on both sides of each step: 23, 46 and 69 are multiples of 23, and each stands beside its
// successor. 100 brings the first number of three digits, and 32767 is the largest value of a
// 16-bit signed integer.
const int entryCounts[] = {0, 1, 23, 24, 46, 47, 69, 70, 95, 96, 100, 500, 32767};

TEST_F(GeneratedMenus, MenusThatFitAreSoundAlready) {
  auto plain = [](int i) { return i < 0 ? std::string("Main") : "Area " + std::to_string(i + 1); };
  for (int count : entryCounts) {
    // Leaves nine of the counts, 0 to 95; AnyListAndAnyNamesAreSound goes through the larger ones.
    if (count > 95) continue;
    for (int minimumColumns = 1; minimumColumns <= 4; ++minimumColumns) {
      EXPECT_EQ(write(count, false, minimumColumns, plain), "") << count << ", " << minimumColumns;
      EXPECT_EQ(write(count, true, minimumColumns, plain), "") << count << ", " << minimumColumns;
    }
  }
}

// Names holding line ends, control characters and the terminal's own variables, in the
// entries and in the group's title.
TEST_F(GeneratedMenus, LineEndsAndVariablesInNamesAreSound) {
  // The last name is written as two literals because a hex escape takes every hex digit after it:
  // "\x01A" would be the one character 0x1A, not 0x01 and an 'A'.
  const std::vector<std::string> names = {"Chat\rRoom",
                                          "Line\nfeed",
                                          "Ends\r",
                                          "$X$",
                                          "$Y$ and $DATE$",
                                          "$$IBM$",
                                          "Tab\tand \x01"
                                          "A"};
  auto named = [&](int i) {
    return i < 0 ? std::string("$X$ $DATE$ $$IBM$\r") : names[static_cast<std::size_t>(i)];
  };
  const int count = static_cast<int>(names.size());
  for (int minimumColumns = 1; minimumColumns <= 4; ++minimumColumns) {
    EXPECT_EQ(write(count, false, minimumColumns, named), "") << minimumColumns;
    EXPECT_EQ(write(count, true, minimumColumns, named), "") << minimumColumns;
  }
}

// Alike names of the kinds that once showed the same text, at every column count: a
// differing part with no blank before it, differing digits, a differing middle with a long
// shared end, and short random names of few characters, some not drawn.
TEST_F(GeneratedMenus, AlikeNamesAreToldApart) {
  // Gives n + 1 with leading zeros: digits(11, 2) is "12", and -1 for the group gives "00". The
  // number must fit in `width`, or the unsigned subtraction wraps round.
  auto digits = [](int n, int width) {
    std::string text = std::to_string(n + 1);
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
  };
  const char* const words[] = {"one", "two", "three", "four", "five", "six", "seven", "eight"};
  // A fixed seed and plain remainders give the same names everywhere: the standard fixes this
  // generator's sequence, but not what its distributions make of it.
  std::mt19937 generator(29);
  // Six of the 18 characters are 'T', so that many names look much the same.
  const std::string alphabet = "TTTTT T$\\|!1..\x02\x7f\xb0\xff";
  std::vector<std::string> randomNames(95);
  for (std::string& name : randomNames) {
    // `length` is drawn once, before the first character, and lies between 18 and 25.
    for (std::size_t k = 0, length = 18 + generator() % 8; k < length; ++k) {
      name += alphabet[generator() % alphabet.size()];
    }
  }
  struct Kind {
    const char* what;
    int count;
    // Called with -1 for the group's name: "middles" then wraps to "eight", (-1 + 8) % 8 = 7, and
    // "random" takes its first name. The functions hold references to the locals above and must
    // not outlive them.
    std::function<std::string(int)> nameOf;
  } kinds[] = {
      {"parts", 12, [&](int i) { return "alt.binaries.multimedia.part" + digits(i, 2); }},
      {"digits", 50, [&](int i) { return "SoftwareCollection" + digits(i, 4); }},
      {"middles", 8,
       [&](int i) {
         return "The Guide to Synchronet, part " + std::string(words[(i + 8) % 8]) +
                ": the complete reference";
       }},
      {"random", 95, [&](int i) { return randomNames[static_cast<std::size_t>(i < 0 ? 0 : i)]; }},
  };
  for (const Kind& kind : kinds) {
    for (int minimumColumns = 1; minimumColumns <= 4; ++minimumColumns) {
      EXPECT_EQ(write(kind.count, false, minimumColumns, kind.nameOf), "")
          << kind.what << ", " << minimumColumns;
      EXPECT_EQ(write(kind.count, true, minimumColumns, kind.nameOf), "")
          << kind.what << ", " << minimumColumns;
    }
  }
}

// Long, wide, alike and $-bearing names at every entry count: sound once the writer lays
// out and cuts its menus by the measured widths.
TEST_F(GeneratedMenus, AnyListAndAnyNamesAreSound) {
  auto hard = [](int i) -> std::string {
    // Must come before the switch, as -1 % 4 is -1 and would fall to the default. The fourth kind
    // gives the same name every time, while the others carry their index at or near the end, past
    // a long shared start in the first two.
    if (i < 0) return std::string(40, 'W') + " $NAME$";
    switch (i % 4) {
      case 0:
        return std::string(70, 'W') + std::to_string(i);
      case 1:
        return "Synchronet Programming (variant " + std::to_string(i) + ")";
      case 2:
        return "Ticker $IBM$ and $USER$ " + std::to_string(i);
      default:
        return std::string(78, 'm') + "!";
    }
  };
  for (int count : entryCounts) {
    for (int minimumColumns = 1; minimumColumns <= 4; ++minimumColumns) {
      EXPECT_EQ(write(count, false, minimumColumns, hard), "") << count << ", " << minimumColumns;
      // Every group gets a menu of its own, so the largest count would write tens of thousands of
      // files for each column count.
      if (count <= 500) {
        EXPECT_EQ(write(count, true, minimumColumns, hard), "") << count << ", " << minimumColumns;
      }
    }
  }
}

}  // namespace
}  // namespace zantor::testing
