/*
 * Checks the warnings about menus that callers number differently, in two ways. The first tests
 * build small boards from entry tables and compare the captured text word for word. The later ones
 * work out each sample caller's own lists from the requirements, note which menus come out
 * different, and expect the warnings to name just those menus. Both ways go through warningsFor,
 * which builds the menus of one area and returns what was written to the warning stream, so a
 * change to the wording affects the exact strings as well as the code that reads menu names back
 * out of the lines.
 */
#include "menus/numbering_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/text_files.h"
#include "menus/requirement_eval.h"
#include "support/area_entries.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::Entry;
using testing::listsOf;

// What the area's lists are warned of on standard error, the advice after them included.
std::string warningsFor(const AreaLists& lists, AreaKind kind, PerCallerBlocks blocks) {
  // The area must be selected before the menus are built from it. The objects passed to AreaMenus
  // are locals declared ahead of it, so they are destroyed after it.
  Config config;
  MenuArea area;
  selectMenuArea(area, kind, config);
  host::FileSystem files({}, {});
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  ColorSet colors;
  MenuCounts counts;
  const AreaMenus menus(config, lists, area, colors, counts, host, blocks);
  warnMisnumberedLists(menus);
  // Comes after the warnings, so the advice for the whole run ends the captured text; that is why
  // offAdvice stands last in the expected strings.
  giveAdvice(host);
  // Warnings and advice go to their own stream, and building the menus here must leave the console
  // untouched.
  EXPECT_EQ(console.str(), "");
  return warnings.str();
}

// With the default, blocks are written, so a list is warned of only where it falls back to a
// single list.
std::string warningsFor(const std::vector<Entry>& entries, AreaKind kind,
                        PerCallerBlocks blocks = PerCallerBlocks::written) {
  return warningsFor(listsOf(entries), kind, blocks);
}

// Adds the prefix and the newline, so the text passed in must end without one.
std::string warning(std::string_view text) {
  return "zantor: warning: " + std::string(text) + "\n";
}

// Advice has the program's prefix but not the word "warning:", and
// expectWarnedAsSampleCallersNumber relies on that to skip it. The newline is part of the string.
const std::string offAdvice =
    "zantor: No per-caller blocks were written (--no-per-caller): without it, each caller of "
    "Synchronet 3.19 and later sees his own list, numbered as he types.\n";

// The list grows by one entry per pass, so shown[k] is the text for k + 1 entries. Five entries
// are still joined with "and" before the last, shown[4]; with six, the five named ones are
// separated by commas alone and the "and" goes to the count, 6 - 5 = 1 more.
TEST(NamedEntries, FiveThenHowManyMore) {
  std::vector<RestrictedEntry> entries;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
  std::vector<std::string> shown;
  for (const char* name : names) {
    entries.push_back({name, std::string("R") + name});
    shown.push_back(namedEntries(entries));
  }
  EXPECT_EQ(shown[0], "\"A\" (RA)");
  EXPECT_EQ(shown[1], "\"A\" (RA) and \"B\" (RB)");
  EXPECT_EQ(shown[4], "\"A\" (RA), \"B\" (RB), \"C\" (RC), \"D\" (RD) and \"E\" (RE)");
  EXPECT_EQ(shown[5], "\"A\" (RA), \"B\" (RB), \"C\" (RC), \"D\" (RD), \"E\" (RE) and 1 more");
  EXPECT_EQ(shown[6], "\"A\" (RA), \"B\" (RB), \"C\" (RC), \"D\" (RD), \"E\" (RE) and 2 more");
  EXPECT_EQ(namedMenus("TEXT", {1, 3}), "TEXT1 and TEXT3");
  // Eight menus, five named: 8 - 5 = 3 more. The numbers are printed as given, with no shift from
  // 0-based to 1-based.
  EXPECT_EQ(namedMenus("TEXT", {1, 2, 3, 4, 5, 6, 7, 8}),
            "TEXT1, TEXT2, TEXT3, TEXT4, TEXT5 and 3 more");
}

// Each list that callers number differently, written once for all of them, is warned of once,
// naming every restricted entry with its requirement; the advice that holds for the whole run
// comes once, after the warnings.
TEST(NumberingWarnings, EachListOnceWithItsRestrictedEntries) {
  // In an entry, -1 marks a group, and any other number is the 0-based index of the group the
  // entry belongs to; the third value is its requirement. The warnings are the whole expected
  // output, advice included, and empty where no list may be warned of.
  struct Case {
    const char* what;
    AreaKind kind;
    std::vector<Entry> entries;
    std::string warnings;
  };
  // The ending for one restricted entry with no open entry after it: no number shifts, the list
  // only gets shorter.
  const std::string shorter =
      ": a caller who does not meet it sees a shorter list, and typing a number past its end "
      "selects the entry of the digits the prompt keeps (11 selects 1), or none.\n";
  // The ending for one restricted entry with an open one somewhere after it.
  const std::string lower =
      " before entries open to more callers: a caller who does not meet it sees the entries "
      "after it numbered one lower, so typing a number shown selects another entry, or none.\n";
  // The ending for two or more different requirements. It is the same whether or not open entries
  // follow, so it serves both "ends with" and "among" below.
  const std::string mixed =
      ": a caller who does not meet every one of these requirements, even one who meets some, "
      "has the entries numbered without those he may not use, so typing a number shown selects "
      "another entry, or none.\n";
  // Group menus are numbered from 1, so entries with index 0 appear in SUBS1 or DIRS1. Uploads has
  // no requirement of its own but counts as restricted, because both its entries are and file
  // areas do not list empty groups. Of the three text sections Operator, Information and Guides, a
  // caller without SYSOP has Information at place 1 and Guides at place 2, so TEXT1 and TEXT2 are
  // named; TEXT3 is not, since he has no third place. With Operator last, the places before it
  // stay as they were and no text menu is named.
  const Case cases[] = {
      {"restricted entries last",
       AreaKind::messages,
       {{-1, "Main"},
        {-1, "Ops", "SYSOP"},
        {0, "General"},
        {0, "Sysops", "LEVEL 90"},
        {0, "Uploads", "LEVEL 90"},
        {1, "Secret"}},
       "zantor: warning: GRPS ends with \"Ops\" (SYSOP)" + shorter +
           "zantor: warning: SUBS1 ends with \"Sysops\" (LEVEL 90) and \"Uploads\" (LEVEL 90): a "
           "caller who does not meet their requirement sees a shorter list, and typing a number "
           "past its end selects the entry of the digits the prompt keeps (11 selects 1), or "
           "none.\n" +
           offAdvice},
      {"requirements of nothing the BBS knows",
       AreaKind::messages,
       {{-1, "Main", "BOGUS"}, {0, "General", "LEVEL"}, {0, "Chat"}},
       ""},
      {"a restricted group first",
       AreaKind::messages,
       {{-1, "Ops", "SYSOP"}, {-1, "Main"}, {0, "Secret"}, {1, "General"}},
       "zantor: warning: GRPS lists \"Ops\" (SYSOP)" + lower + offAdvice},
      {"a group whose every entry is restricted",
       AreaKind::files,
       {{-1, "Uploads"},
        {-1, "Main"},
        {0, "Incoming", "LEVEL 90"},
        {0, "Sysop", "SYSOP"},
        {1, "Games"}},
       "zantor: warning: LIBS lists \"Uploads\" (all of its entries are restricted)" + lower +
           "zantor: warning: DIRS1 ends with \"Incoming\" (LEVEL 90) and \"Sysop\" (SYSOP)" +
           mixed + offAdvice},
      {"restricted entries of different requirements: callers who meet one misnumber too",
       AreaKind::messages,
       {{-1, "Main"},
        {-1, "Net"},
        {0, "General"},
        {1, "SYNCOPS", "LEVEL 90 OR REST Q"},
        {1, "SYNCDATA", "REST Q"},
        {1, "Chat"},
        {1, "OPS", "LEVEL 90"},
        {1, "Debate"},
        {1, "Entertainment", "USER=1"}},
       "zantor: warning: SUBS2 lists \"SYNCOPS\" (LEVEL 90 OR REST Q), \"SYNCDATA\" (REST Q), "
       "\"OPS\" (LEVEL 90) and \"Entertainment\" (USER=1) among entries open to more callers" +
           mixed + offAdvice},
      {"more than five restricted entries",
       AreaKind::messages,
       {{-1, "Main"},
        {0, "Open"},
        {0, "A", "LEVEL 10"},
        {0, "B", "LEVEL 20"},
        {0, "C", "LEVEL 30"},
        {0, "D", "LEVEL 40"},
        {0, "E", "LEVEL 50"},
        {0, "F", "LEVEL 60"},
        {0, "G", "LEVEL 70"}},
       "zantor: warning: SUBS1 ends with \"A\" (LEVEL 10), \"B\" (LEVEL 20), \"C\" (LEVEL 30), "
       "\"D\" (LEVEL 40), \"E\" (LEVEL 50) and 2 more" +
           mixed + offAdvice},
      {"an empty group is not listed, restricted or not",
       AreaKind::messages,
       {{-1, "Hidden", "SYSOP"}, {-1, "Main"}, {1, "General"}},
       ""},
      {"an empty program section is listed, and open",
       AreaKind::externalPrograms,
       {{-1, "Ops", "SYSOP"}, {-1, "Empty"}, {0, "Config"}},
       "zantor: warning: XTRN_SEC lists \"Ops\" (SYSOP)" + lower + offAdvice},
      {"an event-only program is no entry",
       AreaKind::externalPrograms,
       {{-1, "Doors"}, {0, "Config", "ANSI"}, {0, "Nightly", "", true}},
       "zantor: warning: XTRN1 ends with \"Config\" (ANSI)" + shorter + offAdvice},
      // The BBS opens text<n> by the section's place in the caller's own list.
      {"a restricted text section first",
       AreaKind::text,
       {{-1, "Operator", "SYSOP"}, {-1, "Information"}, {-1, "Guides"}},
       "zantor: warning: TEXT_SEC lists \"Operator\" (SYSOP)" + lower +
           warning("TEXT1 and TEXT2 follow the order of TEXT_SEC, \"Operator\" (SYSOP), "
                   "\"Information\" and \"Guides\", but the BBS opens TEXT<n> by the section's "
                   "place in the caller's own list: a caller who may not use \"Operator\" and "
                   "picks \"Information\" is shown TEXT1, the files of \"Operator\".") +
           offAdvice},
      {"restricted text sections of two requirements",
       AreaKind::text,
       {{-1, "Information"}, {-1, "Operator", "SYSOP"}, {-1, "Staff", "LEVEL 60"}},
       "zantor: warning: TEXT_SEC ends with \"Operator\" (SYSOP) and \"Staff\" (LEVEL 60)" + mixed +
           warning("TEXT2 follows the order of TEXT_SEC, \"Information\", \"Operator\" (SYSOP) "
                   "and \"Staff\" (LEVEL 60), but the BBS opens TEXT<n> by the section's place "
                   "in the caller's own list: a caller who may not use some of them is shown the "
                   "files of another section.") +
           offAdvice},
      {"a restricted text section last misopens no menu",
       AreaKind::text,
       {{-1, "Information"}, {-1, "Operator", "SYSOP"}},
       "zantor: warning: TEXT_SEC ends with \"Operator\" (SYSOP)" + shorter + offAdvice},
      {"the top menu and a group menu each",
       AreaKind::files,
       {{-1, "Sysop", "SYSOP"},
        {-1, "Main"},
        {0, "Incoming"},
        {1, "New", "LEVEL 20"},
        {1, "Games"}},
       "zantor: warning: LIBS lists \"Sysop\" (SYSOP)" + lower +
           "zantor: warning: DIRS2 lists \"New\" (LEVEL 20)" + lower + offAdvice},
  };
  // With blocks turned off for the run, a warning carries no reason of its own, and the advice
  // appears once, only if some list was warned of.
  for (const Case& c : cases) {
    EXPECT_EQ(warningsFor(c.entries, c.kind, PerCallerBlocks::turnedOff), c.warnings) << c.what;
  }
}

// A list of blocks needs no warning; one that falls back to a single list says why in its own
// warning, and there is no advice for the whole run; a .cnf board's advice says what writes
// the blocks.
TEST(NumberingWarnings, WhyAListHasNoBlocks) {
  // Main and General are open to everyone, so the top menu is the same for all callers and only
  // SUBS1 can be warned of.
  const std::vector<Entry> entries = {{-1, "Main"}, {0, "Ops", "SYSOP"}, {0, "General"}};
  EXPECT_EQ(warningsFor(entries, AreaKind::messages), "");
  // Ends without a newline, unlike its namesake above, because a reason may follow it and
  // warning() adds the newline.
  const std::string lower =
      " before entries open to more callers: a caller who does not meet it sees the entries "
      "after it numbered one lower, so typing a number shown selects another entry, or none.";
  // Blocks are on for the run, but this requirement makes the one list fall back. The reason
  // therefore belongs to that list's warning, and no advice may follow.
  EXPECT_EQ(warningsFor({{-1, "Main"}, {0, "Ops", "$Z Q"}, {0, "General"}}, AreaKind::messages),
            warning("SUBS1 lists \"Ops\" ($Z Q)" + lower +
                    " No per-caller blocks were written for it: the BBS itself misreads \"$Z "
                    "Q\"."));
  // The cause holds for the whole run here, so the warning itself gives no reason and the advice
  // explains it.
  EXPECT_EQ(warningsFor(entries, AreaKind::messages, PerCallerBlocks::unknownVersion),
            warning("SUBS1 lists \"Ops\" (SYSOP)" + lower) +
                "zantor: No per-caller blocks were written: a .cnf configuration does not tell "
                "whether the BBS reads them (3.19 and later do). With --per-caller, as by default "
                "for the .ini configuration of 3.20 and later, each caller sees his own list, "
                "numbered as he types.\n");
}

// For every sample caller, his own list of each menu as Synchronet offers it: the entries whose
// requirements he meets; a group of a top menu only with an entry he may use, where empty
// groups are not offered.
struct CallerLists {
  // Keyed by the menu's name without extension, such as SUBS1; a menu in which the caller may use
  // nothing is present with an empty list.
  std::map<std::string, std::vector<std::string>> of;  // per menu, the names in his order
};

// Evaluates each requirement for the caller with meetsRequirement rather than through the caller
// patterns the warnings are based on, so the two results can check each other.
CallerLists listsOfCaller(const AreaLists& lists, const MenuArea& area,
                          const SampleCaller& caller) {
  auto meets = [&](const Requirement& requirement) {
    const std::optional<bool> met = meetsRequirement(requirement.view(), caller);
    EXPECT_TRUE(met.has_value()) << requirement.view();
    // A requirement that cannot be evaluated has already failed the test above; counting it as met
    // just lets the remaining checks run.
    return met.value_or(true);
  };
  const MenuEntries entries = menuEntries(lists, listsEmptyGroups(area));
  CallerLists out;
  // This reference stays valid while the loop adds group menus, because inserting into a std::map
  // does not move its elements.
  std::vector<std::string>& top = out.of[area.topMenuFileBase.str()];
  for (std::size_t g : entries.listed) {
    // The number comes from the group's place among all groups, not among the listed ones: with an
    // unlisted group at index 0, the group at index 1 still has menu 2. Indexing creates the list
    // even if nothing is added, so all callers get the same menu keys.
    std::vector<std::string>& items = out.of[area.groupMenuFileBase.str() + std::to_string(g + 1)];
    for (const ItemNode* item : entries.shown[g]) {
      if (meets(item->requirement)) items.push_back(item->name.str());
    }
    // Needs the group's items filled in first, since where empty groups are not offered a group
    // without a usable entry is left out. A group's own requirement affects only the top menu, not
    // its item list.
    if (meets(lists.groups[g].requirement) && (listsEmptyGroups(area) || !items.empty())) {
      top.push_back(lists.groups[g].name.str());
    }
  }
  return out;
}

// The warnings' lists are exactly the menus that some two sample callers number differently,
// and each names every restricted entry of its list; the text-section menus are warned of
// where some caller's section at a place is not the one its TEXT<n> is written for.
void expectWarnedAsSampleCallersNumber(const AreaLists& lists, AreaKind kind) {
  // Collects the expected menus in `differ` from the sample callers, then the reported ones in
  // `warned` from the text, and compares the two sets at the end.
  Config config;
  MenuArea area;
  selectMenuArea(area, kind, config);
  std::set<std::string> differ;
  // Comparing with the first caller is enough: if two callers' lists differ from each other, at
  // least one of them differs from the first caller's.
  std::map<std::string, std::vector<std::string>> first;
  bool firstCaller = true;
  std::set<std::size_t> misopened;
  std::vector<std::string> whole;
  // The sections in the order the TEXT<n> menus are written for, with menu n at index n - 1.
  for (std::size_t g = 0; g < lists.groups.size(); ++g) whole.push_back(lists.groups[g].name.str());
  for (const SampleCaller& caller : sampleCallers()) {
    const CallerLists own = listsOfCaller(lists, area, caller);
    for (const auto& [menu, names] : own.of) {
      if (firstCaller) {
        first[menu] = names;
      } else if (first[menu] != names) {
        differ.insert(menu);
      }
    }
    firstCaller = false;
    if (kind == AreaKind::text) {
      const std::vector<std::string>& sections = own.of.at(area.topMenuFileBase.str());
      for (std::size_t n = 1; n <= sections.size(); ++n) {
        // For Operator, Information, Staff and FAQ, a caller who may use only the two open
        // sections has Information at place 1 and FAQ at place 2. Neither matches the whole list,
        // so 1 and 2 are recorded.
        if (sections[n - 1] != whole[n - 1]) misopened.insert(n);
      }
    }
  }
  // Wrongly opened text menus are expected by name alongside the lists that differ, because their
  // warning names them too.
  for (std::size_t n : misopened) differ.insert(area.groupMenuFileBase.str() + std::to_string(n));

  // Blocks are turned off so that no list can escape its warning by being written per caller.
  std::istringstream warnings(warningsFor(lists, kind, PerCallerBlocks::turnedOff));
  std::set<std::string> warned;
  for (std::string line; std::getline(warnings, line);) {
    if (!line.starts_with("zantor: warning: ")) continue;
    line.erase(0, std::string_view("zantor: warning: ").size());
    // The name ends at a space, as in "SUBS2 lists", or at a comma, as in "TEXT1, TEXT2".
    const std::string menu = line.substr(0, line.find_first_of(" ,"));
    warned.insert(menu);
    // The menus of TEXT<n> named in one warning.
    for (std::size_t n : misopened) {
      const std::string text = area.groupMenuFileBase.str() + std::to_string(n);
      // Only names ahead of " follow" are the subject of the warning; a later one, as in "is shown
      // TEXT1", is just its example. A name that is absent gives npos, which is never smaller.
      if (line.find(text) < line.find(" follow")) warned.insert(text);
    }
    // Every restricted entry of a list warned of, with its requirement, where it names five
    // or fewer.
    if (line.find(" more ") != std::string::npos || line.find(" follow") != std::string::npos) {
      continue;
    }
    // Looks for the quoted name followed by the stored requirement in parentheses, the form
    // namedEntries writes. An entry with no requirement is not looked for.
    auto expectNamed = [&](const std::string& name, const Requirement& requirement) {
      if (requirement.empty()) return;
      EXPECT_NE(line.find("\"" + name + "\" (" + requirement.str() + ")"), std::string::npos)
          << line;
    };
    if (menu == area.topMenuFileBase.str()) {
      for (std::size_t g = 0; g < lists.groups.size(); ++g) {
        expectNamed(lists.groups[g].name.str(), lists.groups[g].requirement);
      }
    }
    for (const ItemNode& item : lists.items) {
      // groupIndex counts from 0 and menu names from 1, so an item with index 1 belongs to the
      // menu ending in 2.
      if (menu == area.groupMenuFileBase.str() + std::to_string(item.groupIndex + 1)) {
        expectNamed(item.name.str(), item.requirement);
      }
    }
  }
  // Comparing whole sets fails both for a menu that went without a warning and for a warning that
  // no two sample callers bear out.
  EXPECT_EQ(warned, differ) << area.topMenuFileBase.str();
}

// A board with two restricted entries of different requirements in one list, one at its end,
// and a restricted first text section.
TEST(NumberingWarnings, EveryListThatTwoSampleCallersNumberDifferently) {
  struct Board {
    AreaKind kind;
    std::vector<Entry> entries;
  };
  // The third message group is open throughout, so a warning for SUBS3 would be an error. In the
  // program area, Operator has no programs but is still listed, and of Door and Avatar a guest
  // with ANSI may use only the first, so their differing requirements split callers three ways.
  const Board boards[] = {
      {AreaKind::messages,
       {{-1, "Local"},
        {-1, "DOVE-Net"},
        {-1, "Open"},
        {0, "General"},
        {0, "Sysops", "LEVEL 90"},
        {1, "Synchronet Sysops Only", "LEVEL 90 OR REST Q"},
        {1, "Synchronet Data", "REST Q"},
        {1, "Chat"},
        {1, "Entertainment", "USER=1"},
        {2, "Everyone"},
        {2, "Too"}}},
      {AreaKind::text,
       {{-1, "Operator", "SYSOP"}, {-1, "Information"}, {-1, "Staff", "LEVEL 60"}, {-1, "FAQ"}}},
      {AreaKind::externalPrograms,
       {{-1, "Main"},
        {-1, "Operator", "SYSOP"},
        {0, "Door", "ANSI"},
        {0, "Avatar", "ANSI AND !GUEST"}}},
  };
  for (const Board& board : boards)
    expectWarnedAsSampleCallersNumber(listsOf(board.entries), board.kind);
}

// The same on Synchronet's stock sets, each area as a run reads it.
TEST(NumberingWarnings, TheStockSetsAsSampleCallersNumberThem) {
  // Without the shared stock files the test is skipped rather than failed.
  const std::filesystem::path stock = testing::sharedData("sbbs-stock");
  if (stock.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  for (const char* set : {"v2.30b-2000", "v3.19c-2022", "v3.22a-2026-ini"}) {
    // Adds the set's name to any failure reported inside the loop, where the checks themselves
    // name only the area's menu.
    SCOPED_TRACE(set);
    testing::TempDir work;
    host::FileSystem files(testing::nativeDriveRoot(), work.path());
    std::ostringstream console;
    // Serves only to read the areas; the warnings are captured through the separate Host that
    // warningsFor makes.
    Host host{files, console};
    host.consoleMode.quiet = true;
    Config config;
    config.synchronetPath = (stock / set).string() + "\\";
    AreaLists lists;
    const std::pair<AreaKind, void (*)(AreaLists&, const Config&, Host&)> areas[] = {
        {AreaKind::messages, readMessageAreas},
        {AreaKind::files, readFileAreas},
        {AreaKind::externalPrograms, readExternalPrograms},
        {AreaKind::text, readTextFiles}};
    for (const auto& [kind, read] : areas) {
      // One AreaLists is reused for the four areas, so it is released before each read to keep the
      // previous area's groups and items out of the next comparison.
      releaseAreaLists(lists);
      read(lists, config, host);
      expectWarnedAsSampleCallersNumber(lists, kind);
    }
  }
}

}  // namespace
}  // namespace zantor
