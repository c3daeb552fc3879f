#include "menus/menu_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;

struct Entry {
  int group;  // -1: a group, otherwise an item of that group
  const char* name;
  const char* requirement = "";
  bool eventOnly = false;
};

AreaLists listsOf(const std::vector<Entry>& entries) {
  AreaLists lists;
  for (const Entry& entry : entries) {
    if (entry.group < 0) {
      GroupNode group{entry.name, entry.requirement};
      EXPECT_TRUE(lists.groups.append(group));
    } else {
      ItemNode item{static_cast<std::int16_t>(entry.group), entry.name, entry.requirement,
                    entry.eventOnly};
      EXPECT_TRUE(lists.items.append(item));
    }
  }
  return lists;
}

std::string warningsFor(const std::vector<Entry>& entries, AreaKind kind) {
  Config config;
  MenuArea area;
  selectMenuArea(area, kind, config);
  AreaLists lists = listsOf(entries);
  host::FileSystem files({}, {});
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  warnRestrictedBeforeOpen(lists, menuEntries(lists, listsEmptyGroups(area)), area, host);
  EXPECT_EQ(console.str(), "");
  return warnings.str();
}

std::string restricted(std::string_view menu, std::string_view entry, std::string_view why) {
  return "zantor: warning: " + std::string(menu) + " lists \"" + std::string(entry) + "\" (" +
         std::string(why) +
         ") before entries open to more callers: the BBS numbers only what each caller may use, "
         "so a caller who does not meet it types the number of another entry than the one "
         "shown.\nMove it to the end of its list in SCFG.\n";
}

// The names of an ASC menu that Synchronet 3.20 and older read an @-code from, each once.
TEST(MenuEntries, NamesHoldingOldAtCodesAreWarnedOfOnce) {
  AreaLists lists = listsOf({{-1, "Mail@2day@home"},
                             {-1, "user@home"},
                             {0, "Hi @USER@"},
                             {0, "at @ the @ end"},
                             {0, "mail@2day"},
                             {1, "@@"},
                             {1, (std::string(66, 'x') + "@abc@").c_str()}});
  Config config;
  MenuArea area;
  selectMenuArea(area, AreaKind::messages, config);
  host::FileSystem files({}, {});
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  warnOldAtCodesInNames(lists, menuEntries(lists, false), area, host);
  auto warning = [](std::string_view menus, std::string_view name, std::string_view code) {
    return "zantor: warning: " + std::string(menus) +
           (menus.find(" and ") == std::string_view::npos ? " lists \"" : " list \"") +
           std::string(name) + "\", in which Synchronet 3.20 and older read \"" +
           std::string(code) +
           "\" as an @-code in the ASC menu and show what it stands for in its place (for "
           "digits, a string of their own text table); put a blank between the two '@' in SCFG "
           "to have the name shown as it stands.\n";
  };
  // An item's name is shown cut to 70 characters: "@abc@" past them is no code there.
  EXPECT_EQ(warnings.str(), warning("GRPS and SUBS1", "Mail@2day@home", "@2day@") +
                                warning("SUBS1", "Hi @USER@", "@USER@") +
                                warning("SUBS2", "@@", "@@"));
}

// Restricted entries that end their list: the prompt refuses their numbers.
std::string ending(std::string_view menu, std::string_view entry, std::string_view why) {
  return "zantor: warning: " + std::string(menu) + " ends with \"" + std::string(entry) + "\" (" +
         std::string(why) +
         "), which not every caller may use: a caller who does not meet it has a shorter list, "
         "and the BBS's number prompt refuses each digit that would pass its end, so typing a "
         "number shown past it gives him the entry of the digits it kept (1 for 11), or none.\n";
}

TEST(MenuEntries, EmptyGroupsAndEventOnlyProgramsAreNotOffered) {
  AreaLists lists = listsOf({{-1, "A"},
                             {-1, "Empty"},
                             {-1, "C"},
                             {0, "a1"},
                             {2, "c1", "", true},
                             {2, "c2"},
                             {7, "of no group"}});
  MenuEntries messages = menuEntries(lists, false);
  EXPECT_EQ(messages.listed, (std::vector<std::size_t>{0, 2}));
  ASSERT_EQ(messages.shown.size(), 3u);
  ASSERT_EQ(messages.shown[2].size(), 1u);
  EXPECT_EQ(messages.shown[2][0]->name, "c2");
  MenuEntries programs = menuEntries(lists, true);
  EXPECT_EQ(programs.listed, (std::vector<std::size_t>{0, 1, 2}));
  // A group of nothing but event-only programs is empty to callers.
  AreaLists events = listsOf({{-1, "Events"}, {0, "nightly", "", true}});
  EXPECT_TRUE(menuEntries(events, false).listed.empty());
}

TEST(MenuEntries, RestrictedEntriesAreWarnedOfOncePerList) {
  struct Case {
    const char* what;
    AreaKind kind;
    std::vector<Entry> entries;
    std::string warnings;
  };
  const Case cases[] = {
      {"restricted entries last",
       AreaKind::messages,
       {{-1, "Main"},
        {-1, "Ops", "SYSOP"},
        {0, "General"},
        {0, "Sysops", "LEVEL 90"},
        {0, "Uploads", "LEVEL 90"},
        {1, "Secret"}},
       ending("GRPS", "Ops", "requires SYSOP") + ending("SUBS1", "Sysops", "requires LEVEL 90")},
      {"requirements of nothing the BBS knows",
       AreaKind::messages,
       {{-1, "Main", "BOGUS"}, {0, "General", "LEVEL"}, {0, "Chat"}},
       ""},
      {"a restricted group first",
       AreaKind::messages,
       {{-1, "Ops", "SYSOP"}, {-1, "Main"}, {0, "Secret"}, {1, "General"}},
       restricted("GRPS", "Ops", "requires SYSOP")},
      {"a group whose every entry is restricted",
       AreaKind::files,
       {{-1, "Uploads"},
        {-1, "Main"},
        {0, "Incoming", "LEVEL 90"},
        {0, "Sysop", "SYSOP"},
        {1, "Games"}},
       restricted("LIBS", "Uploads", "all of its entries are restricted") +
           ending("DIRS1", "Incoming", "requires LEVEL 90")},
      {"two restricted items before open ones, and the first one named",
       AreaKind::messages,
       {{-1, "Main"},
        {-1, "Net"},
        {0, "General"},
        {1, "SYNCOPS", "LEVEL 90 OR REST Q"},
        {1, "SYNCDATA", "REST Q"},
        {1, "Chat"},
        {1, "OPS", "LEVEL 90"},
        {1, "Debate"}},
       restricted("SUBS2", "SYNCOPS", "requires LEVEL 90 OR REST Q")},
      {"an empty group is not listed, restricted or not",
       AreaKind::messages,
       {{-1, "Hidden", "SYSOP"}, {-1, "Main"}, {1, "General"}},
       ""},
      {"an empty program section is listed, and open",
       AreaKind::externalPrograms,
       {{-1, "Ops", "SYSOP"}, {-1, "Empty"}, {0, "Config"}},
       restricted("XTRN_SEC", "Ops", "requires SYSOP")},
      {"an event-only program is no entry",
       AreaKind::externalPrograms,
       {{-1, "Doors"}, {0, "Config", "ANSI"}, {0, "Nightly", "", true}},
       ending("XTRN1", "Config", "requires ANSI")},
      {"a restricted text section first",
       AreaKind::text,
       {{-1, "Operator", "SYSOP"}, {-1, "Information"}},
       restricted("TEXT_SEC", "Operator", "requires SYSOP")},
      {"the top menu and a group menu each",
       AreaKind::files,
       {{-1, "Sysop", "SYSOP"},
        {-1, "Main"},
        {0, "Incoming"},
        {1, "New", "LEVEL 20"},
        {1, "Games"}},
       restricted("LIBS", "Sysop", "requires SYSOP") +
           restricted("DIRS2", "New", "requires LEVEL 20")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warningsFor(c.entries, c.kind), c.warnings) << c.what;
  }
}

// What the warning of hiding files says for GRPS over a Synchronet directory that holds
// `files` (each with the text "menu"), the menus written into TEXT\MENU\.
std::string hidingWarningsFor(const testing::TempDir& root, const std::vector<const char*>& files) {
  fs::create_directories(root / "sbbs/text/menu");
  for (const char* file : files) testing::writeFile(root / "sbbs" / file, "menu");
  host::FileSystem fileSystem(root.path(), root / "work");
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{fileSystem, console, {}, &warnings};
  Config config;
  config.synchronetPath = "C:\\SBBS\\";
  config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
  ShadowingMenus(config, host).warnFor("GRPS");
  return warnings.str();
}

// The warning that `hiding` (under the Synchronet directory) is shown in place of the written
// menu `hidden`, to `callers` (empty: to every caller).
std::string hidingWarning(const testing::TempDir& root, const char* hiding, const char* hidden,
                          std::string_view callers = {}) {
  return "zantor: warning: " + (root / "sbbs" / hiding).make_preferred().string() +
         " is shown by the BBS in place of " +
         (root / "sbbs/text/menu" / hidden).make_preferred().string() + std::string(callers) +
         "; remove or rename it to have the new menu shown.\n";
}

// A file the BBS would show in place of a written menu, in the order the BBS looks; both named
// as they are on the disk, the menu as it is created.
TEST(MenuEntries, MenusThatHideTheWrittenOnesAreWarnedOf) {
  struct Case {
    std::vector<const char*> files;  // under the Synchronet directory
    const char* hiding;              // the one named; none: no warning
    const char* hidden;              // the menu it hides
  };
  const Case cases[] = {
      {{"text/menu/grps.asc", "text/menu/grps.rip", "text/menu/subs1.ans"}, nullptr, nullptr},
      {{"text/menu/grps.ans"}, "text/menu/grps.ans", "grps.asc"},
      {{"text/menu/GRPS.MSG", "text/menu/grps.seq"}, "text/menu/grps.seq", "grps.asc"},
      {{"text/menu/grps.mon", "mods/text/menu/grps.asc"}, "mods/text/menu/grps.asc", "grps.asc"},
      {{"mods/text/menu/Grps.Rip", "mods/text/menu/grps.ans"},
       "mods/text/menu/Grps.Rip",
       "grps.rip"},
      {{"text/menu/grps1.ans", "mods/text/menu/subs.asc"}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    testing::TempDir root;
    const std::string expected = c.hiding ? hidingWarning(root, c.hiding, c.hidden) : "";
    EXPECT_EQ(hidingWarningsFor(root, c.files), expected) << c.files.front();
  }
}

// The variants for a terminal's width and the languages' folders hide a menu from some callers:
// each is told with them, in the order the BBS looks, up to the file that every caller of the
// same language is shown.
TEST(MenuEntries, VariantsAndLanguageFoldersAreWarnedOfWithTheCallersTheyConcern) {
  struct Warning {
    const char* hiding;   // under the Synchronet directory
    const char* hidden;   // the menu it hides
    const char* callers;  // whom it is shown to
  };
  struct Case {
    std::vector<const char*> files;  // under the Synchronet directory
    std::vector<Warning> warnings;
  };
  const Case cases[] = {
      {{"text/menu/grps.c80.msg"},
       {{"text/menu/grps.c80.msg", "grps.asc", " to callers with 80 columns or more"}}},
      {{"text/menu/GRPS.40COL.ASC", "text/menu/grps.c132.rip"},
       {{"text/menu/grps.c132.rip", "grps.rip", " to callers with 132 columns or more"},
        {"text/menu/GRPS.40COL.ASC", "grps.asc", " to callers with exactly 40 columns"}}},
      {{"mods/text/menu/grps.80col.ans", "mods/text/menu/grps.msg", "text/menu/grps.c40.asc"},
       {{"mods/text/menu/grps.80col.ans", "grps.asc", " to callers with exactly 80 columns"},
        {"mods/text/menu/grps.msg", "grps.asc", ""}}},
      {{"text/menu/grps.ans", "text/menu/de/grps.asc"},
       {{"text/menu/de/grps.asc", "grps.asc", " to callers whose language is de"},
        {"text/menu/grps.ans", "grps.asc", ""}}},
      {{"text/menu/es/grps.rip", "mods/text/menu/es/grps.c80.rip"},
       {{"mods/text/menu/es/grps.c80.rip", "grps.rip",
         " to callers whose language is es, with 80 columns or more"},
        {"text/menu/es/grps.rip", "grps.rip", " to callers whose language is es"}}},
      {{"text/menu/grps.c80", "text/menu/grps.x80.asc", "text/menu/grps.asc.orig",
        "text/menu/grps.c.asc", "text/menu/subs1.c80.asc", "text/menu/de/subs1.asc",
        "text/menu/de.txt", "text/menu/.c80.asc"},
       {}},
  };
  for (const Case& c : cases) {
    testing::TempDir root;
    std::string expected;
    for (const Warning& warning : c.warnings) {
      expected += hidingWarning(root, warning.hiding, warning.hidden, warning.callers);
    }
    EXPECT_EQ(hidingWarningsFor(root, c.files), expected) << c.files.front();
  }
}

// Where the menus are written into MODS\TEXT\MENU\ itself, only the other kinds there hide them.
TEST(MenuEntries, MenusWrittenIntoTheModsDirectory) {
  testing::TempDir root;
  fs::create_directories(root / "sbbs/mods/text/menu");
  testing::writeFile(root / "sbbs/mods/text/menu/grps.asc", "ours");
  testing::writeFile(root / "sbbs/mods/text/menu/grps.rip", "ours");
  host::FileSystem files(root.path(), root / "work");
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  Config config;
  config.synchronetPath = "C:\\SBBS\\";
  config.menuDirectory = "C:\\SBBS\\MODS\\TEXT\\MENU\\";
  ShadowingMenus(config, host).warnFor("GRPS");
  EXPECT_EQ(warnings.str(), "");
  testing::writeFile(root / "sbbs/mods/text/menu/grps.ans", "theirs");
  host::FileSystem later(root.path(), root / "work");  // listings are kept for a whole run
  Host laterHost{later, console, {}, &warnings};
  ShadowingMenus(config, laterHost).warnFor("GRPS");
  const fs::path mods = root / "sbbs/mods/text/menu";
  EXPECT_EQ(warnings.str(), "zantor: warning: " + (mods / "grps.ans").make_preferred().string() +
                                " is shown by the BBS in place of " +
                                (mods / "grps.asc").make_preferred().string() +
                                "; remove or rename it to have the new menu shown.\n");
}

}  // namespace
}  // namespace zantor
