// Menus in blocks per caller pattern, checked against an independent reading of the access
// requirements: what each sample caller receives of a menu must be, byte for byte, the menu
// written for the list that Synchronet shows him, numbered 1, 2, 3 ... without a gap or a
// blank line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/area_lists.h"
#include "menus/menu_area.h"
#include "menus/menu_entries.h"
#include "menus/menu_writer.h"
#include "menus/requirement_eval.h"
#include "settings/config.h"
#include "support/rip_check.h"
#include "support/temp_dir.h"

namespace zantor::testing {
namespace {

namespace fs = std::filesystem;

// One list of an area as "<group>[=req]: <item>[=req], ...", one group a line.
struct AreaCase {
  const char* what;
  AreaKind kind;
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // "name=requirement"
  std::size_t expectedBlocks;  // in the menu of the list that needs them most; 0: none
};

std::pair<std::string, std::string> nameAndRequirement(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return {text, ""};
  return {text.substr(0, equals), text.substr(equals + 1)};
}

AreaLists listsOf(const AreaCase& area) {
  AreaLists lists;
  for (std::size_t g = 0; g < area.groups.size(); ++g) {
    auto [name, requirement] = nameAndRequirement(area.groups[g].first);
    EXPECT_TRUE(lists.groups.append({std::string_view(name), std::string_view(requirement)}));
    for (const std::string& item : area.groups[g].second) {
      auto [itemName, itemRequirement] = nameAndRequirement(item);
      EXPECT_TRUE(lists.items.append({static_cast<std::int16_t>(g), std::string_view(itemName),
                                      std::string_view(itemRequirement)}));
    }
  }
  return lists;
}

bool meets(const Requirement& requirement, const SampleCaller& caller) {
  if (requirement.empty()) return true;
  std::optional<bool> met = meetsRequirement(requirement.view(), caller);
  EXPECT_TRUE(met) << requirement.view();
  return met.value_or(false);
}

// The lists as `caller` sees them, with no requirement left. `keepGroups`: every group stays
// in its place, with only his items (for the group menus, named by a group's place); else only
// the groups the BBS lists for him (for the top menu, and the text sections' menus, named by
// his own numbers).
AreaLists seenBy(const AreaLists& lists, const SampleCaller& caller, bool emptyGroupsListed,
                 bool keepGroups) {
  AreaLists seen;
  ItemsByGroup byGroup(lists);
  for (std::size_t g = 0; g < lists.groups.size(); ++g) {
    std::vector<const ItemNode*> items;
    for (const ItemNode* item : byGroup.of(g)) {
      if (meets(item->requirement, caller)) items.push_back(item);
    }
    const bool listed =
        meets(lists.groups[g].requirement, caller) && (emptyGroupsListed || !items.empty());
    if (!keepGroups && !listed) continue;
    const auto at = static_cast<std::int16_t>(seen.groups.size());
    EXPECT_TRUE(seen.groups.append({lists.groups[g].name}));
    for (const ItemNode* item : items) EXPECT_TRUE(seen.items.append({at, item->name}));
  }
  return seen;
}

class PerCallerMenus : public ::testing::Test {
 protected:
  PerCallerMenus() : files(temp.path(), temp / "work") {
    fs::create_directories(temp / "work");
    config.synchronetPath = "C:\\SBBS\\";
    config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
    host.consoleMode.terminal = false;
    host.diagnostics = &warnings;
  }

  // Every menu the writer gives for `lists`, by file name.
  std::map<std::string, std::string> write(const AreaLists& lists, AreaKind kind,
                                           PerCallerBlocks blocks,
                                           SynchronetVersions versions = {322, anyNewVersion}) {
    const fs::path directory = temp / "SBBS/TEXT/MENU";
    fs::remove_all(directory);
    fs::create_directories(directory);
    MenuArea area;
    selectMenuArea(area, kind, config);
    MenuCounts counts;
    writeMenus(config, lists, area, colors, counts, host, blocks, versions);
    std::map<std::string, std::string> menus;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
      menus[entry.path().filename().string()] = readFile(entry.path());
    }
    return menus;
  }

  TempDir temp;
  host::FileSystem files;
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console};
  Config config;
  ColorSet colors;
};

std::size_t codesIn(const std::string& menu) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = menu.find("@SHOW:", at)) != std::string::npos; ++at) ++count;
  return count;
}

const AreaCase areaCases[] = {
    {"no requirement", AreaKind::messages, {{"Main", {"General", "Chat"}}}, 0},
    // Last: a caller who does not meet it has a shorter list, and the BBS's prompt takes no
    // number past its end.
    {"restricted entries last",
     AreaKind::messages,
     {{"Main", {"General", "Chat", "Sysops=SYSOP", "Ops=SYSOP"}}},
     2},
    {"restricted entries in the middle",
     AreaKind::messages,
     {{"Main", {"General", "Ops=USER=1", "Chat"}}},
     2},
    // The stock file library: three sysop directories at its end.
    {"a library ending in directories for level 90",
     AreaKind::files,
     {{"Main", {"BBS Related", "Games", "Blind=LEVEL 90", "To Sysop=LEVEL 90", "Users=LEVEL 90"}}},
     2},
    {"the whole language",
     AreaKind::messages,
     {{"Local", {"Notices", "Entertainment=USER=1", "Late=TIME 22:00", "Flagged=FLAG1 A"}},
      {"Net",
       {"Fifty=LEVEL EQUAL TO 50", "General", "Here=SUBCODE DOVE-SYSOPS",
        "Ops=(LEVEL 90 OR REST Q) AND ANSI"}},
      {"Odd", {"One=$U1", "Days=DAY SATURDAY OR SEX F", "Open", "Wide=ANSI AND COLS 80"}},
      {"Nests", {"Open", "Either=LEVEL 90 OR USER=1", "Ansi=ANSI"}},
      {"Private", {"Mine=USER=1", "Late Too=TIME 22:00"}},
      {"Last", {"Open"}}},
     8},
    // Last, but a caller who meets only the second requirement numbers its entry 3.
    {"restricted entries last with different requirements",
     AreaKind::messages,
     {{"Main", {"General", "Chat", "Sysops=SYSOP", "Ops=LEVEL 90 OR REST Q"}}},
     4},
    {"one requirement",
     AreaKind::messages,
     {{"Main", {"Sysops=SYSOP", "General", "Chat", "Sysops Too=SYSOP"}}},
     2},
    // The stock DOVE-Net order.
    {"two requirements",
     AreaKind::messages,
     {{"Local", {"Notices", "General"}},
      {"DOVE-Net",
       {"General", "Synchronet Sysops Only=LEVEL 90 OR REST Q", "Programming",
        "Synchronet Data=LEVEL 90 OR REST Q", "DOVE-Net Sysops Only=REST Q", "Chat"}}},
     4},
    {"a group restricted by its own requirement and one by its entries'",
     AreaKind::files,
     {{"Uploads=SYSOP", {"Incoming", "Sorted"}},
      {"Operators", {"Private=LEVEL 90", "Logs=LEVEL 90"}},
      {"Main", {"Games"}}},
     4},
    {"programs for ANSI callers",
     AreaKind::externalPrograms,
     {{"Main", {"Avatar Chooser=ANSI AND !GUEST", "Bulletins"}},
      {"Operator=SYSOP", {"Configuration=ANSI", "Shell"}},
      {"Games", {"Minesweeper"}}},
     2},
    {"text sections numbered per caller",
     AreaKind::text,
     {{"Operator=SYSOP", {"Logs", "Keys"}},
      {"Information", {"Rules", "News", "Links"}},
      {"Guests=GUEST", {"Welcome"}},
      {"Empty", {}}},
     4},
    {"a list too long to show whole",
     AreaKind::messages,
     {{"Main",
       [] {
         std::vector<std::string> items{"Sysops=SYSOP"};
         for (int i = 1; i <= 120; ++i) items.push_back("Area " + std::to_string(i));
         return items;
       }()}},
     2},
};

TEST_F(PerCallerMenus, EachCallerReceivesTheMenuOfHisOwnList) {
  for (const AreaCase& c : areaCases) {
    SCOPED_TRACE(c.what);
    for (int minimumColumns : {1, 3}) {
      config.minimumColumns = static_cast<std::int16_t>(minimumColumns);
      const AreaLists lists = listsOf(c);
      MenuArea area;
      selectMenuArea(area, c.kind, config);
      const bool emptyGroupsListed = listsEmptyGroups(area);
      const bool byOwnPosition = c.kind == AreaKind::text;
      const std::map<std::string, std::string> menus =
          write(lists, c.kind, PerCallerBlocks::written);
      std::size_t mostCodes = 0;
      for (const auto& [name, bytes] : menus) mostCodes = std::max(mostCodes, codesIn(bytes));
      EXPECT_EQ(mostCodes, c.expectedBlocks);

      for (const SampleCaller& caller : sampleCallers()) {
        SCOPED_TRACE(caller.name);
        const auto ownTop = write(seenBy(lists, caller, emptyGroupsListed, false), c.kind,
                                  PerCallerBlocks::written);
        const auto ownGroups =
            write(seenBy(lists, caller, emptyGroupsListed, true), c.kind, PerCallerBlocks::written);
        std::string top(area.topMenuFileBase.view());
        for (char& ch : top) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const auto& [name, bytes] : menus) {
          SCOPED_TRACE(name);
          std::optional<std::string> received = receivedBy(bytes, caller);
          ASSERT_TRUE(received);
          const bool isTop = name.starts_with(top + ".");
          const auto& own = isTop || byOwnPosition ? ownTop : ownGroups;
          auto ownMenu = own.find(name);
          if (codesIn(bytes) == 0) {
            // Written once for all: his list must be the first entries of it, in its numbers.
            if (ownMenu == own.end() || !name.ends_with(".asc")) continue;
            std::vector<std::string> all = ascEntryNames(bytes);
            std::vector<std::string> his = ascEntryNames(ownMenu->second);
            ASSERT_LE(his.size(), all.size());
            EXPECT_TRUE(std::equal(his.begin(), his.end(), all.begin()));
            continue;
          }
          if (ownMenu == own.end()) continue;  // a menu he is never offered
          EXPECT_EQ(*received, ownMenu->second);
        }
      }
    }
  }
}

// GRPS as the default shell of each version numbers it: that of 3.20 (JavaScript) lists every
// group a caller may enter, one without a sub-board he may use too; 3.19 and older and 3.21 and
// later leave those out. Where 3.20 is possible but not certain, GRPS is numbered as the others
// number it, with a warning naming the groups concerned.
TEST_F(PerCallerMenus, GrpsIsNumberedAsEachVersionsDefaultShellNumbersIt) {
  const AreaCase board = {"an empty group and an all-restricted one",
                          AreaKind::messages,
                          {{"Main", {"General"}},
                           {"Empty", {}},
                           {"Ops", {"Sysops=SYSOP", "Staff=LEVEL 90"}},
                           {"Chat", {"Talk"}},
                           {"Closed=LEVEL 99", {}}},
                          0};
  const AreaLists lists = listsOf(board);
  struct Version {
    const char* what;
    SynchronetVersions versions;
    bool listsEveryGroup;  // as 3.20's default shell numbers them
    bool warned;
  } versions[] = {
      {"3.19 and older", {anyOldVersion, 319}, false, false},
      {"3.20", SynchronetVersions::exactly(320), true, false},
      {"3.21", SynchronetVersions::exactly(321), false, false},
      {"3.20 or later, not known", {320, anyNewVersion}, false, true},
  };
  for (const Version& v : versions) {
    SCOPED_TRACE(v.what);
    warnings.str("");
    const auto menus = write(lists, AreaKind::messages, PerCallerBlocks::written, v.versions);
    EXPECT_EQ(warnings.str().find("numbers the message groups that hold no sub-board a caller "
                                  "may use (\"Empty\", \"Ops\", \"Closed\")") != std::string::npos,
              v.warned)
        << warnings.str();
    for (const SampleCaller& caller : sampleCallers()) {
      SCOPED_TRACE(caller.name);
      std::optional<std::string> received = receivedBy(menus.at("grps.asc"), caller);
      ASSERT_TRUE(received);
      const AreaLists seen = seenBy(lists, caller, v.listsEveryGroup, false);
      std::vector<std::string> expected;
      for (const GroupNode& group : seen.groups) expected.emplace_back(group.name.view());
      EXPECT_EQ(ascEntryNames(*received), expected);
      // The group menus keep their names by the group's place, whoever lists them.
      EXPECT_EQ(menus.count("subs4.asc"), 1u);
    }
  }
}

// A list needs as many blocks as the patterns of its distinct requirements: up to four
// requirements fit in 16 blocks, a fifth falls back to one list and the warning, which says
// why; so do a requirement that cannot be written in a code and the per-caller modes off.
TEST_F(PerCallerMenus, FallsBackToOneListWithTheWarningThatSaysWhy) {
  // The warning names every restricted entry; the reason is its own where it is the list's,
  // and the advice given once after the run's warnings where it is the whole run's.
  const std::string warning = "zantor: warning: SUBS1 lists \"First\" (SYSOP)";
  struct Case {
    std::vector<std::string> requirements;  // of the entries after "First=SYSOP"
    PerCallerBlocks blocks;
    std::string reason;  // empty: written in blocks
    std::size_t codes;
  };
  const Case cases[] = {
      {{"LEVEL 90", "REST Q", "ANSI"}, PerCallerBlocks::written, "", 16},
      {{"LEVEL 90", "REST Q", "ANSI", "GUEST"},
       PerCallerBlocks::written,
       "the list would need more than 16 blocks",
       0},
      {{"$Z Q"}, PerCallerBlocks::written, "the BBS itself misreads \"$Z Q\"", 0},
      {{"SUBCODE A@B"},
       PerCallerBlocks::written,
       "\"SUBCODE A@B\" cannot be written in an @SHOW code",
       0},
      {{"ANSI AND (SYSOP OR GUEST)"},
       PerCallerBlocks::written,
       "a block's requirement would nest deeper than the BBS reads it rightly",
       0},
      {{"LEVEL 12 OR LEVEL 22 OR LEVEL 33 OR ANSI", "LEVEL 13 OR LEVEL 22 OR LEVEL 33 OR ANSI",
        "LEVEL 14 OR LEVEL 22 OR LEVEL 33 OR ANSI"},
       PerCallerBlocks::written,
       "a block's requirement would not fit in an @SHOW code",
       0},
      {{}, PerCallerBlocks::turnedOff, " (--no-per-caller): without it", 0},
      {{}, PerCallerBlocks::unknownVersion, ": a .cnf configuration does not tell", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    AreaCase area{"", AreaKind::messages, {{"Main", {"First=SYSOP", "Open"}}}, 0};
    for (const std::string& r : c.requirements) area.groups[0].second.push_back("Entry=" + r);
    area.groups[0].second.push_back("Last");
    warnings.str("");
    console.str("");
    auto menus = write(listsOf(area), AreaKind::messages, c.blocks);
    EXPECT_EQ(codesIn(menus["subs1.asc"]), c.codes);
    EXPECT_EQ(codesIn(menus["subs1.rip"]), c.codes);
    const std::string said = warnings.str();
    if (c.reason.empty()) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(console.str(),
                "SUBS1: written in 16 blocks, one per kind of caller (see the "
                "preview)\n");
    } else if (c.blocks == PerCallerBlocks::written) {
      EXPECT_TRUE(said.starts_with(warning)) << said;
      EXPECT_TRUE(said.ends_with(" No per-caller blocks were written for it: " + c.reason + ".\n"))
          << said;
      EXPECT_TRUE(host.pendingAdvice.empty());
      EXPECT_EQ(console.str(), "");
    } else {
      EXPECT_TRUE(said.starts_with(warning)) << said;
      EXPECT_EQ(said.find("No per-caller blocks"), std::string::npos) << said;
      ASSERT_EQ(host.pendingAdvice.size(), 1u);
      EXPECT_TRUE(host.pendingAdvice[0].starts_with("No per-caller blocks were written" + c.reason))
          << host.pendingAdvice[0];
      host.pendingAdvice.clear();
      EXPECT_EQ(console.str(), "");
    }
  }
}

// The block layout in bytes: the codes before each block's first line, every line end inside
// its block, @SHOW@ before the credit.
TEST_F(PerCallerMenus, BlocksHoldTheirLinesWhole) {
  AreaCase area{"", AreaKind::messages, {{"Main", {"Ops=SYSOP", "Open"}}}, 0};
  auto menus = write(listsOf(area), AreaKind::messages, PerCallerBlocks::written);
  const std::string& asc = menus["subs1.asc"];
  EXPECT_NE(asc.find("Main\r\n\r\n"
                     "@SHOW:SYSOP@   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Ops\r\n"
                     "   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] Open\r\n"
                     "@SHOW:!SYSOP@   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Open\r\n"
                     "@SHOW@\r\n\1n\1h\1KMenu created by Zantor! 1.0  \r\n"),
            std::string::npos)
      << asc;
  const std::string& rip = menus["subs1.rip"];
  EXPECT_NE(rip.find("|TMain\r\n@SHOW:SYSOP@!|1B00000213BQ01"), std::string::npos) << rip;
  EXPECT_NE(rip.find("Quit Menu\r\n@SHOW:!SYSOP@!|1B00000213BQ01"), std::string::npos) << rip;
  EXPECT_NE(rip.find("Quit Menu\r\n@SHOW@!|Y00000100|c08|m0F93|TMenu Created by Zantor"),
            std::string::npos)
      << rip;
}

}  // namespace
}  // namespace zantor::testing
