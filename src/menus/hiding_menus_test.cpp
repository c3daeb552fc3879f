#include "menus/hiding_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/text.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;

constexpr SynchronetVersions head = SynchronetVersions::exactly(322);

// What the warnings of hiding files say for GRPS over a Synchronet directory that holds `files`
// (each with the text "menu"), the menus written into TEXT\MENU\.
std::string hidingWarningsFor(const testing::TempDir& root, const std::vector<const char*>& files,
                              SynchronetVersions versions = head) {
  fs::create_directories(root / "sbbs/text/menu");
  for (const char* file : files) testing::writeFile(root / "sbbs" / file, "menu");
  host::FileSystem fileSystem(root.path(), root / "work");
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{fileSystem, console, {}, &warnings};
  Config config;
  config.synchronetPath = "C:\\SBBS\\";
  config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
  ShadowingMenus(config, host, versions).warnFor("GRPS");
  return warnings.str();
}

// The warning that `hiding` (under the Synchronet directory) is shown in place of the written
// menu `hidden`, to `callers` (empty: to every caller), by `versions` (empty: by the board's).
std::string hidingWarning(const testing::TempDir& root, const char* hiding, const char* hidden,
                          std::string_view callers = {}, std::string_view versions = {}) {
  return "zantor: warning: " + (root / "sbbs" / hiding).make_preferred().string() +
         " is shown by the BBS in place of " +
         (root / "sbbs/text/menu" / hidden).make_preferred().string() + std::string(callers) +
         (versions.empty() ? "" : " (" + std::string(versions) + ")") +
         "; remove or rename it to have the new menu shown.\n";
}

struct Warning {
  const char* hiding;  // under the Synchronet directory
  const char* hidden;  // the menu it hides
  const char* callers = "";
  const char* versions = "";
};
struct Case {
  std::vector<const char*> files;  // under the Synchronet directory
  std::vector<Warning> warnings;
  SynchronetVersions versions = head;
};

void expectWarnings(const Case& c) {
  testing::TempDir root;
  std::string expected;
  for (const Warning& w : c.warnings) {
    expected += hidingWarning(root, w.hiding, w.hidden, w.callers, w.versions);
  }
  EXPECT_EQ(hidingWarningsFor(root, c.files, c.versions), expected) << c.files.front();
}

// A file the BBS would show in place of a written menu, in the order the BBS looks, named with
// the callers it is shown to by their kind of terminal; both files named as they are on the
// disk, the menu as it is created.
TEST(HidingMenus, EachIsToldWithTheCallersItIsShownTo) {
  const Case cases[] = {
      {{"text/menu/grps.asc", "text/menu/grps.rip", "text/menu/subs1.ans"}, {}},
      {{"text/menu/grps.ans"}, {{"text/menu/grps.ans", "grps.asc", " to ANSI callers"}}},
      {{"text/menu/grps.mon"},
       {{"text/menu/grps.mon", "grps.asc", " to ANSI callers without colour"}}},
      {{"text/menu/grps.ans", "text/menu/grps.mon"},
       {{"text/menu/grps.mon", "grps.asc", " to ANSI callers without colour"},
        {"text/menu/grps.ans", "grps.asc", " to ANSI callers with colour"}}},
      {{"text/menu/GRPS.MSG", "text/menu/grps.seq"},
       {{"text/menu/grps.seq", "grps.asc", " to PETSCII callers"},
        {"text/menu/GRPS.MSG", "grps.asc", " to ANSI callers"}}},
      {{"text/menu/grps.msg"},
       {{"text/menu/grps.msg", "grps.asc", " to ANSI callers and PETSCII callers"}}},
      // Since 3.22 the whole of MODS\TEXT\MENU\ comes first, for RIP callers too.
      {{"text/menu/grps.mon", "mods/text/menu/grps.asc"},
       {{"mods/text/menu/grps.asc", "grps.asc"},
        {"mods/text/menu/grps.asc", "grps.rip", " to RIP callers"}}},
      {{"mods/text/menu/Grps.Rip", "mods/text/menu/grps.ans"},
       {{"mods/text/menu/Grps.Rip", "grps.rip", " to RIP callers"},
        {"mods/text/menu/grps.ans", "grps.asc", " to ANSI callers"}}},
      {{"text/menu/grps1.ans", "mods/text/menu/subs.asc"}, {}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

// MODS\TEXT\MENU\ by version: 3.20 never reads it; 3.21 only for an extension whose plain name
// is there as the BBS spells it, so a RIP caller still gets the .RIP; 3.22 and later before
// the menu directory, whatever the case; where the version is not known, each warning says
// which versions it holds for.
TEST(HidingMenus, TheModsFolderFollowsTheVersion) {
  const std::vector<const char*> both = {"mods/text/menu/grps.asc", "mods/text/menu/GRPS.ASC"};
  const Warning ascOfMods = {"mods/text/menu/grps.asc", "grps.asc"};
  const Warning ripOfMods = {"mods/text/menu/grps.asc", "grps.rip", " to RIP callers"};
  const SynchronetVersions ini = {320, anyNewVersion};
  std::vector<Case> cases = {
      {{"mods/text/menu/grps.asc"}, {}, SynchronetVersions::exactly(320)},
      {{"mods/text/menu/grps.asc"}, {}, {anyOldVersion, 319}},
      {{"mods/text/menu/grps.asc"}, {ascOfMods}, SynchronetVersions::exactly(321)},
      {{"mods/text/menu/grps.asc"}, {ascOfMods, ripOfMods}, head},
      {{"mods/text/menu/grps.asc"},
       {{"mods/text/menu/grps.asc", "grps.asc", "", "Synchronet 3.21 and later"},
        {"mods/text/menu/grps.asc", "grps.rip", " to RIP callers", "Synchronet 3.22 and later"}},
       ini},
      // The c<N> variants are read since 3.20.
      {{"text/menu/grps.c80.asc"},
       {{"text/menu/grps.c80.asc", "grps.asc", " to callers with 80 columns or more",
         "Synchronet 3.20 and later"}},
       {}},
  };
  // Where names have case, the other spelling is never used beside the name as spelt, and by
  // 3.21 not even alone.
  cases.push_back({{"mods/text/menu/GRPS.ASC"}, {}, SynchronetVersions::exactly(321)});
  cases.push_back(
      {{"mods/text/menu/GRPS.ASC"},
       {{"mods/text/menu/GRPS.ASC", "grps.asc", "", "Synchronet 3.22 and later"},
        {"mods/text/menu/GRPS.ASC", "grps.rip", " to RIP callers", "Synchronet 3.22 and later"}},
       ini});
  if (host::thisHostKind == host::HostKind::linuxLike) {  // two such files side by side
    cases.push_back({both, {ascOfMods}, SynchronetVersions::exactly(321)});
    cases.push_back({both, {ascOfMods, ripOfMods}, head});
  }
  for (const Case& c : cases) expectWarnings(c);
}

// The variants for a terminal's width and the languages' folders hide a menu from some callers:
// each is told with them, in the order the BBS looks, up to the file that every caller of the
// same language and kind is shown.
TEST(HidingMenus, VariantsAndLanguageFoldersAreWarnedOfWithTheCallersTheyConcern) {
  const Case cases[] = {
      {{"text/menu/grps.c80.msg"},
       {{"text/menu/grps.c80.msg", "grps.asc",
         " to ANSI callers and PETSCII callers with 80 columns or more"}}},
      {{"text/menu/GRPS.40COL.ASC", "text/menu/grps.c132.rip"},
       {{"text/menu/grps.c132.rip", "grps.rip", " to RIP callers with 132 columns or more"},
        {"text/menu/GRPS.40COL.ASC", "grps.asc", " to callers with exactly 40 columns"}}},
      {{"mods/text/menu/grps.80col.ans", "mods/text/menu/grps.msg", "text/menu/grps.c40.asc"},
       {{"mods/text/menu/grps.80col.ans", "grps.asc", " to ANSI callers with exactly 80 columns"},
        {"mods/text/menu/grps.80col.ans", "grps.rip", " to RIP callers with exactly 80 columns"},
        {"mods/text/menu/grps.msg", "grps.asc"},
        {"mods/text/menu/grps.msg", "grps.rip", " to RIP callers"}}},
      {{"text/menu/grps.ans", "text/menu/de/grps.asc"},
       {{"text/menu/de/grps.asc", "grps.asc", " to callers whose language is de"},
        {"text/menu/de/grps.asc", "grps.rip", " to RIP callers whose language is de"},
        {"text/menu/grps.ans", "grps.asc", " to ANSI callers"}}},
      {{"text/menu/es/grps.rip", "mods/text/menu/es/grps.c80.rip"},
       {{"mods/text/menu/es/grps.c80.rip", "grps.rip",
         " to RIP callers whose language is es, with 80 columns or more"},
        {"text/menu/es/grps.rip", "grps.rip", " to RIP callers whose language is es"}}},
      {{"text/menu/grps.c80", "text/menu/grps.x80.asc", "text/menu/grps.asc.orig",
        "text/menu/grps.c.asc", "text/menu/subs1.c80.asc", "text/menu/de/subs1.asc",
        "text/menu/de.txt", "text/menu/.c80.asc"},
       {}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

// Where the menus are written into MODS\TEXT\MENU\ itself, only the other kinds there hide them.
TEST(HidingMenus, MenusWrittenIntoTheModsDirectory) {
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
  ShadowingMenus(config, host, head).warnFor("GRPS");
  EXPECT_EQ(warnings.str(), "");
  testing::writeFile(root / "sbbs/mods/text/menu/grps.ans", "theirs");
  host::FileSystem later(root.path(), root / "work");  // listings are kept for a whole run
  Host laterHost{later, console, {}, &warnings};
  ShadowingMenus(config, laterHost, head).warnFor("GRPS");
  const fs::path mods = root / "sbbs/mods/text/menu";
  EXPECT_EQ(warnings.str(), "zantor: warning: " + (mods / "grps.ans").make_preferred().string() +
                                " is shown by the BBS in place of " +
                                (mods / "grps.asc").make_preferred().string() +
                                " to ANSI callers; remove or rename it to have the new menu "
                                "shown.\n");
}

// The file the preview draws for a caller of 80 columns and for one of exactly 40, who is sent
// the narrow form the run writes (GRPS.40COL.ASC) before any other .ASC of the menu directory.
TEST(HidingMenus, WhatTheBbsSendsInPlaceOfTheMenuAndOfItsNarrowForm) {
  struct Shown {
    const char* file;    // under the Synchronet directory
    const char* wide;    // what an 80-column caller gets in place of GRPS.ASC; "" for it
    const char* narrow;  // what a 40-column caller gets in place of GRPS.40COL.ASC; "" for it
  };
  const Shown cases[] = {
      {"text/menu/grps.40col.asc", "", ""},
      {"text/menu/grps.c20.asc", "text/menu/grps.c20.asc", ""},
      {"text/menu/grps.ans", "text/menu/grps.ans", "text/menu/grps.ans"},
      {"text/menu/grps.40col.ans", "", "text/menu/grps.40col.ans"},
      {"mods/text/menu/grps.40col.asc", "", "mods/text/menu/grps.40col.asc"},
      {"mods/text/menu/grps.asc", "mods/text/menu/grps.asc", "mods/text/menu/grps.asc"},
  };
  for (const Shown& c : cases) {
    testing::TempDir root;
    fs::create_directories(root / "sbbs/text/menu");
    fs::create_directories(root / "sbbs/mods/text/menu");
    testing::writeFile(root / "sbbs" / c.file, "menu");
    host::FileSystem files(root.path(), root / "work");
    std::ostringstream console;
    Host host{files, console, {}, &console};
    Config config;
    config.synchronetPath = "C:\\SBBS\\";
    config.menuDirectory = "C:\\SBBS\\TEXT\\MENU\\";
    const ShadowingMenus shadows(config, host, head);
    for (const auto& [columns, expected] : {std::pair{80U, c.wide}, std::pair{40U, c.narrow}}) {
      const auto shown = shadows.shownInstead("GRPS", false, columns);
      const std::string path = shown ? fs::path(files.shownPath(shown->path)).string() : "";
      EXPECT_EQ(path, *expected ? (root / "sbbs" / expected).make_preferred().string() : "")
          << c.file << " at " << columns << " columns";
      if (shown && columns == 40) {
        // In place of the narrow form, named as the host names new menus.
        EXPECT_NE(host::asciiLowerCase(shown->why).find("grps.40col.asc"), std::string::npos)
            << shown->why;
      }
    }
  }
}

}  // namespace
}  // namespace zantor
