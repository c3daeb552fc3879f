// The narrow forms of the menus (<name>.40col.asc), which Synchronet shows to callers of exactly
// 40 columns, as the real binary writes them: beside each ASC menu with a line too wide for 40
// columns and no other, every line within 40 columns, the entries and their numbers those of
// the ASC menu in each per-caller block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/config.h"
#include "support/bbs_fixture.h"
#include "support/narrow_check.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

// The settings of a first run, edited for the tree under the working directory.
void writeSettings(const fs::path& dir) {
  std::string config = testing::toDos(defaultConfigText());
  config.replace(0, config.find("\r\n1\r\n"), "sbbs\\\r\nsbbs\\text\\menu\\");
  testing::writeFile(dir / "ZANTOR.CFG", config);
}

// Checks every ASC menu of the menu directory and its narrow form; gives the names of the
// narrow forms, in order.
std::string checkNarrowForms(const fs::path& menus) {
  std::vector<std::string> names;
  // In lower case: a new menu's name on Windows is upper case, and found in either.
  for (const auto& entry : fs::directory_iterator(menus)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string narrowForms;
  for (const std::string& name : names) {
    if (!name.ends_with(".asc") || name.ends_with(".40col.asc")) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string asc = readFile(menus / name);
    const bool wide = testing::shownWidth(asc) > 40;
    const fs::path narrow = menus / (stem + ".40col.asc");
    EXPECT_EQ(fs::exists(narrow), wide) << name << " takes " << testing::shownWidth(asc);
    if (!fs::exists(narrow)) continue;
    narrowForms += stem + ".40col.asc\n";
    for (const std::string& fault : testing::checkNarrowForm(asc, readFile(narrow))) {
      ADD_FAILURE() << stem << ".40col.asc: " << fault;
    }
  }
  return narrowForms;
}

TEST(NarrowMenus, TheStockSetsHaveThemWhereALineIsTooWide) {
  const fs::path stockSets = testing::sharedData("sbbs-stock");
  if (stockSets.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock");
  struct Stock {
    const char* set;
    const char* options;  // the binary sets told that the BBS reads per-caller blocks
    const char* narrowForms;
  } stocks[] = {
      {"v2.30b-2000", "--per-caller", "subs2.40col.asc\n"},
      {"v3.19c-2022", "--per-caller", "subs2.40col.asc\nxtrn3.40col.asc\n"},
      {"v3.22a-2026-ini", "", "subs2.40col.asc\nxtrn3.40col.asc\n"},
  };
  for (const Stock& stock : stocks) {
    SCOPED_TRACE(stock.set);
    TempDir work;
    fs::create_directories(work / "sbbs/text/menu");
    fs::copy(stockSets / stock.set / "ctrl", work / "sbbs/ctrl");
    writeSettings(work.path());
    testing::ProgramResult result =
        testing::runProgram(work.path(), std::string(stock.options) + " 2>warnings.txt");
    ASSERT_EQ(result.exitStatus, 0) << result.console;
    EXPECT_EQ(checkNarrowForms(work / "sbbs/text/menu"), stock.narrowForms);
    // The run's own narrow forms hide nothing of its own.
    EXPECT_EQ(readFile(work / "warnings.txt").find("40col"), std::string::npos);
    EXPECT_NE(readFile(work / "sbbs/text/menu/subs2.40col.asc").find("@SHOW:"), std::string::npos);
  }
}

// A board of the .ini form (3.20 and later, per-caller blocks by default) whose names are long
// and alike, with restricted entries in the lists and numbers past 100.
bbs_builder::BbsDescription longAndAlikeNames() {
  bbs_builder::BbsDescription bbs;
  bbs.messages.groups = {"Synchronet Programming Discussion Echoes: Baja",
                         "Synchronet Programming Discussion Echoes: JavaScript", "Big"};
  bbs.messages.groupRequirements = {"", "LEVEL 20"};
  for (int n = 1; n <= 12; ++n) {
    const std::string part = (n < 10 ? "0" : "") + std::to_string(n);
    bbs.messages.items.push_back(
        {0, "alt.binaries.multimedia.collection.part" + part, n == 5 ? "LEVEL 90" : ""});
  }
  bbs.messages.items.push_back({1, "Synchronet Programming (JavaScript) for Beginners"});
  bbs.messages.items.push_back({1, "Synchronet Programming (JavaScript) for Experts", "SYSOP"});
  for (int n = 1; n <= 105; ++n) {
    bbs.messages.items.push_back(
        {2, "Sub-board number " + std::to_string(n) + " of the big group", n == 2 ? "REST Q" : ""});
  }
  bbs.files.groups = {"Main"};
  bbs.files.items = {{0, "Uploads"}};
  bbs.programs.groups = {"Games"};
  bbs.programs.items = {{0, "Trade Wars"}};
  return bbs;
}

TEST(NarrowMenus, LongAndAlikeNamesFitAndKeepTheirNumbersInEachBlock) {
  TempDir work;
  bbs_builder::writeBbsIniTree(longAndAlikeNames(), work / "sbbs");
  fs::create_directories(work / "sbbs/text/menu");
  writeSettings(work.path());
  testing::ProgramResult result = testing::runProgram(work.path(), "2>warnings.txt");
  ASSERT_EQ(result.exitStatus, 0) << result.console << readFile(work / "warnings.txt");
  const fs::path menus = work / "sbbs/text/menu";
  EXPECT_EQ(checkNarrowForms(menus),
            "grps.40col.asc\nsubs1.40col.asc\nsubs2.40col.asc\nsubs3.40col.asc\n");
  // Each alike name keeps what tells it apart from the others of its caller's list; the
  // numbers from 100 on take a column more.
  const std::string grps = readFile(menus / "grps.40col.asc");
  for (const char* text :
       {"@SHOW:LEVEL20@   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Synchronet Programming Dis..Baja\r\n",
        "   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] Synchronet Programmi..JavaScript\r\n",
        "@SHOW:!LEVEL20@   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Synchronet Programming Discussio\r\n"}) {
    EXPECT_NE(grps.find(text), std::string::npos) << text << " in " << grps;
  }
  const std::string subs1 = readFile(menus / "subs1.40col.asc");
  for (const char* text :
       {"] alt.binaries.multimedia...part01\r\n", "] alt.binaries.multimedia...part11\r\n"}) {
    EXPECT_NE(subs1.find(text), std::string::npos) << text << " in " << subs1;
  }
  const std::string subs3 = readFile(menus / "subs3.40col.asc");
  EXPECT_NE(subs3.find("105\1n\1c\1h] Sub-board number 105 of the big\r\n"), std::string::npos)
      << subs3;
}

// zantor's own narrow forms go when their menus fit 40 columns again; the sysop's own stay, in
// use, and so do his .ASC menus, which no narrow form of zantor's hides.
TEST(NarrowMenus, OwnOnesGoWhenNoLongerNeededAndTheSysopsStay) {
  TempDir work;
  bbs_builder::writeBbsIniTree(longAndAlikeNames(), work / "sbbs");
  fs::create_directories(work / "sbbs/text/menu");
  writeSettings(work.path());
  const fs::path menus = (work / "sbbs/text/menu").make_preferred();
  ASSERT_EQ(testing::runProgram(work.path(), "-q").exitStatus, 0);
  for (const char* stem : {"grps", "subs1", "subs2", "subs3"}) {
    ASSERT_TRUE(fs::exists(menus / (std::string(stem) + ".40col.asc"))) << stem;
  }

  // Drawn by hand for 40 columns: left in place, with one warning that says so.
  const std::string drawn = "\1h\1yOur message groups, for 40 columns\r\n";
  testing::writeFile(menus / "grps.40col.asc", drawn);
  // The sysop's own SUBS1: no narrow form of zantor's may hide it; zantor's earlier one goes.
  const std::string subs1 = "\1h\1yOur own sub-boards of the first group, drawn by hand\r\n";
  testing::writeFile(menus / "subs1.asc", subs1);
  testing::ProgramResult run = testing::runProgram(work.path(), "-v 2>warnings.txt");
  ASSERT_EQ(run.exitStatus, 0) << run.console;
  auto named = [&](const char* name) { return (menus / testing::newMenuNames(name)).string(); };
  const std::string left = "zantor: warning: " + named("grps.40col.asc") +
                           " is not zantor's (edited or drawn by hand): left in place, callers see "
                           "it. To have zantor write GRPS for 40 columns again, delete or rename "
                           "it, or run zantor --replace-own.\n";
  // In the order of the commits: the top menu's last.
  EXPECT_EQ(readFile(work / "warnings.txt"),
            "zantor: warning: " + named("subs1.asc") +
                " is not zantor's (edited or drawn by hand): left in place, callers see it. To "
                "have zantor write SUBS1 again, delete or rename it, or run zantor "
                "--replace-own.\n" +
                left);
  EXPECT_NE(run.console.find("removed: " + testing::newMenuNames("subs1.40col.asc") +
                             " (it would hide your own SUBS1)\n"),
            std::string::npos)
      << run.console;
  EXPECT_TRUE(run.console.ends_with(" up to date, 1 removed, 2 left as yours, 2 warnings\n"))
      << run.console;
  EXPECT_EQ(readFile(menus / "grps.40col.asc"), drawn);
  EXPECT_EQ(readFile(menus / "subs1.asc"), subs1);
  EXPECT_FALSE(fs::exists(menus / "subs1.40col.asc"));

  // Names that fit: zantor's narrow forms would go, the sysop's stays, shown to the callers of
  // 40 columns in place of the new GRPS, as a warning says.
  bbs_builder::BbsDescription fitting = longAndAlikeNames();
  fitting.messages.groups = {"Baja", "JavaScript", "Big"};
  for (bbs_builder::Item& item : fitting.messages.items) item.name.resize(20);
  bbs_builder::writeBbsIniTree(fitting, work / "sbbs");
  testing::ProgramResult check = testing::runProgram(work.path(), "--check 2>warnings.txt");
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.console.find("would remove: " + testing::newMenuNames("subs2.40col.asc") +
                               " (SUBS2 fits 40 columns)\n"),
            std::string::npos)
      << check.console;
  EXPECT_NE(check.console.find(", 2 would be removed, 1 left as yours, 2 warnings\n"),
            std::string::npos)
      << check.console;
  EXPECT_TRUE(fs::exists(menus / "subs2.40col.asc"));
  run = testing::runProgram(work.path(), "2>warnings.txt");
  ASSERT_EQ(run.exitStatus, 0) << run.console;
  EXPECT_TRUE(run.console.ends_with(", 2 removed, 1 left as yours, 2 warnings\n")) << run.console;
  for (const char* stem : {"subs1", "subs2", "subs3"}) {
    EXPECT_FALSE(fs::exists(menus / (std::string(stem) + ".40col.asc"))) << stem;
  }
  EXPECT_EQ(readFile(menus / "grps.40col.asc"), drawn);
  EXPECT_EQ(readFile(work / "warnings.txt"),
            "zantor: warning: " + named("subs1.asc") +
                " is not zantor's (edited or drawn by hand): left in place, callers see it. To "
                "have zantor write SUBS1 again, delete or rename it, or run zantor "
                "--replace-own.\n"
                "zantor: warning: " +
                named("grps.40col.asc") + " is shown by the BBS in place of " + named("grps.asc") +
                " to callers with exactly 40 columns; remove or rename it to have the new menu "
                "shown.\n");
  // Nothing is left to remove.
  EXPECT_TRUE(testing::runProgram(work.path(), "-q 2>warnings.txt").console.empty());
}

}  // namespace
}  // namespace zantor
