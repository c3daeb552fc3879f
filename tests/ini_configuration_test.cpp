// Synchronet 3.20 and later: a BBS whose configuration is only .ini files, run end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "bbs_builder/bbs_description.h"
#include "bbsdata/ini_areas.h"
#include "bbsdata/ini_file.h"
#include "driver/run.h"
#include "host/directory_lock.h"
#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct RunOutput {
  int exitStatus = -1;
  std::string console;
  std::string warnings;
  std::map<std::string, std::string> menus;  // file name to bytes
};

// The whole program, in-process, on a machine whose drive root is `root`: Synchronet at
// C:\SBBS\ (root/sbbs), the default ZANTOR.CFG in root/work, a FileSystem of its own.
RunOutput runOnTree(const fs::path& root, const RunOptions& options = {}) {
  writeFile(root / "work" / "ZANTOR.CFG", testing::toDos(defaultConfigText()));
  host::FileSystem files(root, root / "work");
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  // Standard error apart from the screen: the console holds the rows of the run alone, which
  // a warning on the same screen would interrupt.
  host.consoleMode.errorsInColor = false;
  RunOutput output;
  output.exitStatus = runZantor(options, host);
  output.console = console.str();
  output.warnings = warnings.str();
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "sbbs" / "text" / "menu")) {
    const std::string name = entry.path().filename().string();
    if (name == host::lockFileName || name == host::writtenRecordName) continue;  // no menu
    output.menus[entry.path().filename().string()] = readFile(entry.path());
  }
  return output;
}

// What the binary form can carry of a name: its 41-byte field holds 40 characters.
struct BinaryNames {
  int cut = 0;

  std::string fit(std::string_view name) {
    if (name.size() <= 40) return std::string(name);
    ++cut;
    return std::string(name.substr(0, 40));
  }

  bbs_builder::Area area(const IniArea& ini) {
    bbs_builder::Area area;
    for (const GroupNode& group : ini.groups) {
      area.groups.push_back(fit(group.name));
      area.groupRequirements.push_back(group.requirement.str());
    }
    for (const ItemNode& item : ini.items) {
      area.items.push_back({item.groupIndex, fit(item.name), item.requirement.str()});
      // An event-only program as SCFG stores one: run at logon, and only then.
      if (item.eventOnly) {
        area.items.back().misc = 0x20;
        area.items.back().event = 1;
      }
    }
    return area;
  }
};

// The BBS that the .ini readers read under `sbbs`, in the builder's terms.
bbs_builder::BbsDescription describeIniTree(const fs::path& root, BinaryNames& names) {
  host::FileSystem files(root, root);
  std::ostringstream console;
  Host host{files, console};
  auto load = [&](std::string path) -> IniPass {
    return
        [&host, path](IniHandler& handler) { EXPECT_TRUE(loadIni(host, path, handler)) << path; };
  };
  bbs_builder::BbsDescription bbs;
  bbs.messages = names.area(messageAreasFromIni(load("C:\\SBBS\\CTRL\\MSGS.INI")));
  IniArea file = fileAreasFromIni(load("C:\\SBBS\\CTRL\\FILE.INI"));
  bbs.files = names.area(file);
  for (std::size_t t = 0; t < file.tableCounts.size(); ++t) {
    bbs.fileTableCounts[t] = static_cast<std::int16_t>(file.tableCounts[t]);
  }
  for (const TextSectionNode& section : file.textSections) {
    bbs_builder::TextSection text{
        section.code.str(), names.fit(section.name), {}, section.requirement.str()};
    const std::string index = "C:\\SBBS\\DATA\\TEXT\\" + section.code.str() + ".INI";
    if (files.findExisting(index)) {
      for (const ItemName& description : textFileDescriptionsFromIni(load(index))) {
        text.entries.push_back({"FILE.TXT", names.fit(description)});
      }
    }
    bbs.textSections.push_back(std::move(text));
  }
  bbs.programs = names.area(externalProgramsFromIni(load("C:\\SBBS\\CTRL\\XTRN.INI")));
  EXPECT_EQ(console.str(), "");
  return bbs;
}

void expectSameRuns(const RunOutput& ini, const RunOutput& cnf) {
  EXPECT_EQ(ini.exitStatus, 0) << ini.console;
  EXPECT_EQ(cnf.exitStatus, 0) << cnf.console;
  ASSERT_EQ(ini.menus.size(), cnf.menus.size());
  for (const auto& [name, bytes] : cnf.menus) {
    auto menu = ini.menus.find(name);
    ASSERT_NE(menu, ini.menus.end()) << name;
    EXPECT_EQ(menu->second, bytes) << name;
  }
  // The same counts, and the same progress row for them; the same warnings but for the
  // .cnf beside the .ini. The count of menus names each tree's own directory, and counts
  // the warnings.
  auto beforeTheCount = [](const std::string& console) {
    return console.substr(0, console.rfind(" menus written in "));
  };
  EXPECT_EQ(beforeTheCount(ini.console), beforeTheCount(cnf.console));
  EXPECT_EQ(ini.warnings, cnf.warnings);
}

// The stock .ini set of a current Synchronet gives the menus that the same BBS gives in the
// binary form of 3.19 and before. The binary form holds names of at most 40 characters, so
// the conversion cuts longer ones; the stock set has none, and the test says so if that
// changes, since such a name is rightly shown whole from the .ini and cut from the .cnf.
TEST(IniConfiguration, TheStockSetGivesTheMenusOfItsBinaryForm) {
  const fs::path set = testing::sharedData("sbbs-stock/v3.22a-2026-ini");
  if (set.empty()) GTEST_SKIP() << testing::withoutSharedData("sbbs-stock/v3.22a-2026-ini");
  const fs::path stock = set / "ctrl";
  TempDir iniTree;
  fs::create_directories(iniTree / "sbbs" / "ctrl");
  fs::create_directories(iniTree / "sbbs" / "text" / "menu");
  for (const fs::directory_entry& entry : fs::directory_iterator(stock)) {
    fs::copy_file(entry.path(), iniTree / "sbbs" / "ctrl" / entry.path().filename());
  }
  BinaryNames names;
  bbs_builder::BbsDescription bbs = describeIniTree(iniTree.path(), names);
  ASSERT_EQ(names.cut, 0) << "names longer than the binary form holds";
  TempDir cnfTree;
  bbs_builder::writeBbsTree(bbs, cnfTree / "sbbs");

  // The .ini form tells that the BBS reads show codes; the binary form is told so.
  RunOptions perCaller;
  perCaller.perCaller = PerCallerMode::on;
  RunOutput ini = runOnTree(iniTree.path());
  RunOutput cnf = runOnTree(cnfTree.path(), perCaller);
  expectSameRuns(ini, cnf);
  EXPECT_NE(ini.console.find("SUBS2: written in \x1b[0;1;33m4\x1b[0;32m blocks"), std::string::npos)
      << ini.console;
  EXPECT_EQ(ini.warnings, "");
  std::size_t codes = 0;
  for (std::size_t at = 0; (at = ini.menus["subs2.asc"].find("@SHOW:", at)) != std::string::npos;
       ++at) {
    ++codes;
  }
  EXPECT_EQ(codes, 4u);
  // Blocks wherever some caller sees fewer entries than a list holds: Local's sub-board for
  // user 1, DOVE-Net's for sysops, the sysops' directories at the end of the library, the
  // programs for ANSI callers, the operators' sections at the end of both section lists.
  const std::map<std::string, std::size_t> blocks = {{"subs1", 2},   {"subs2", 4}, {"dirs1", 2},
                                                     {"xtrn1", 2},   {"xtrn3", 2}, {"xtrn_sec", 2},
                                                     {"text_sec", 2}};
  for (const auto& [name, bytes] : ini.menus) {
    const std::string stem = name.substr(0, name.find('.'));
    std::size_t count = 0;
    for (std::size_t at = 0; (at = bytes.find("@SHOW:", at)) != std::string::npos; ++at) ++count;
    const auto expected = blocks.find(stem);
    EXPECT_EQ(count, expected == blocks.end() ? 0 : expected->second) << name;
  }
  RunOptions off;
  off.perCaller = PerCallerMode::off;
  RunOutput once = runOnTree(iniTree.path(), off);
  EXPECT_EQ(once.menus["subs2.asc"].find("@SHOW"), std::string::npos);
  EXPECT_NE(once.warnings.find("SUBS2 lists \"Synchronet Sysops Only\""), std::string::npos);
  EXPECT_NE(once.warnings.find("No per-caller blocks were written (--no-per-caller)"),
            std::string::npos)
      << once.warnings;

  // What the stock set holds: 2 groups, 1 library, 3 program sections, 2 text sections; and
  // the narrow forms of the two menus with lines too wide for 40 columns, SUBS2 and XTRN3.
  EXPECT_EQ(ini.menus.size(), 2u * (3 + 2 + 4 + 3) + 2u);
  EXPECT_EQ(ini.menus.count("subs2.40col.asc") + ini.menus.count("xtrn3.40col.asc"), 2u);
  EXPECT_NE(ini.console.find("Number of Sub-Boards = \x1b[0;1;33m27\n"), std::string::npos);
  EXPECT_NE(ini.console.find("Number of Programs = \x1b[0;1;33m12\n"), std::string::npos);
  EXPECT_NE(ini.menus["grps.asc"].find("[\1n\1b\1h 1\1n\1c\1h] Local\r\n"
                                       "   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] DOVE-Net\r\n"),
            std::string::npos);
  // A program that 3.19's stock set did not have.
  EXPECT_NE(ini.menus["xtrn3.asc"].find("] File Manager\r\n"), std::string::npos);
}

// A BBS described once, written in both forms.
TEST(IniConfiguration, AnIniTreeGivesTheMenusOfTheSameBinaryTree) {
  bbs_builder::BbsDescription bbs = bbs_builder::parseBbsDescription(
      "message-group Local\n  sub-board General\n  sub-board Sysop Notices\n"
      "message-group Net\n  sub-board Echoes\n"
      "file-library Main\n  directory Uploads\n  directory Games\n"
      "program-section Doors\n  program Trade Winds\n"
      "text-section INFO Information\n  text-file RULES.TXT House Rules\n"
      "  text-file NEWS.TXT What's New\n"
      "text-section EMPTY Nothing Here\n"
      "file-tables 0 1 4 2 0 3 0\n");
  TempDir iniTree;
  TempDir cnfTree;
  bbs_builder::writeBbsIniTree(bbs, iniTree / "sbbs");
  bbs_builder::writeBbsTree(bbs, cnfTree / "sbbs");
  expectSameRuns(runOnTree(iniTree.path()), runOnTree(cnfTree.path()));
}

// A board upgraded in place: the .cnf files of the day of the upgrade and the .ixt indexes
// stay beside the live .ini files, which have changed since. The menus are those of the
// .ini, with a warning for each old file.
TEST(IniConfiguration, AnUpgradedBoardGivesTheMenusOfItsIniFiles) {
  bbs_builder::BbsDescription before = bbs_builder::parseBbsDescription(
      "message-group Local\n  sub-board General\n"
      "file-library Main\n  directory Uploads\n"
      "program-section Doors\n  program Trade Winds\n"
      "text-section INFO Information\n  text-file RULES.TXT Old Rules\n");
  bbs_builder::BbsDescription now = bbs_builder::parseBbsDescription(
      "message-group Local Talk\n  sub-board General Chat\n  sub-board Trading Post\n"
      "message-group DOVE-Net\n  sub-board Echoes\n"
      "file-library Main Library\n  directory New Uploads\n"
      "program-section Door Games\n  program Trade Winds II\n"
      "text-section INFO Information\n  text-file RULES.TXT House Rules\n");
  TempDir upgraded;
  TempDir fresh;
  bbs_builder::writeBbsTree(before, upgraded / "sbbs");
  bbs_builder::writeBbsIniTree(now, upgraded / "sbbs");
  bbs_builder::writeBbsIniTree(now, fresh / "sbbs");
  RunOutput run = runOnTree(upgraded.path());
  RunOutput expected = runOnTree(fresh.path());
  EXPECT_NE(run.menus["grps.asc"].find("] DOVE-Net\r\n"), std::string::npos);
  EXPECT_NE(run.menus["text1.asc"].find("] House Rules\r\n"), std::string::npos);
  // Each file named as it is on the disk.
  const std::string old[][2] = {{"ctrl/msgs.ini", "ctrl/msgs.cnf"},
                                {"ctrl/file.ini", "ctrl/file.cnf"},
                                {"ctrl/xtrn.ini", "ctrl/xtrn.cnf"},
                                {"data/text/info.ini", "data/text/info.ixt"}};
  auto shown = [&](const std::string& file) {
    return (upgraded / "sbbs" / file).make_preferred().string();
  };
  std::string warnings;
  for (const auto& [live, ignored] : old) {
    warnings += "zantor: warning: " + shown(live) + " is read; the older " + shown(ignored) +
                " beside it is ignored, as Synchronet ignores it\n";
  }
  EXPECT_EQ(run.warnings, warnings);
  EXPECT_EQ(expected.warnings, "");
  run.warnings = expected.warnings;
  expectSameRuns(run, expected);
}

// A sysop's tree of 3.21: only .ini files, written by hand, with a 60-character group name.
TEST(IniConfiguration, ATreeOfOnlyIniFilesRunsEndToEnd) {
  const std::string sixty = "The Lantern Room: Local Talk, Trading Post, Help Desk Corner";
  ASSERT_EQ(sixty.size(), 60u);
  TempDir dir;
  writeFile(dir / "sbbs/ctrl/msgs.ini",
            "[mail]\n\tmax_crcs=1000\n"
            "[grp:Local]\n\tdescription=" +
                sixty +
                "\n"
                "[grp:Net]\n\tdescription=DOVE-Net Echoes\n"
                "[sub:Net:GENERAL]\n\tdescription=General Chat\n"
                "[sub:Gone:ORPHAN]\n\tdescription=Of a group that is not there\n"
                "[sub:LOCAL:NOTICES]\n\tdescription=Sysop Notices\n");
  writeFile(dir / "sbbs/ctrl/file.ini",
            "[viewer:0]\n\textension=TXT\n[lib:Main]\n\tdescription=Main Library\n"
            "[dir_defaults:Main]\n\tsettings=0\n[dir:Main:UPLOADS]\n\tdescription=Uploads\n"
            "[text:INFO]\n\tname=Information\n");
  writeFile(dir / "sbbs/ctrl/xtrn.ini",
            "[sec:GAMES]\n\tname=Games\n[prog:GAMES:LORD]\n\tname=Red Dragon Inn\n");
  writeFile(dir / "sbbs/data/text/info.ini", "mode=0\n[rules.txt]\n\tdesc=House Rules\n");
  fs::create_directories(dir / "sbbs/text/menu");
  std::string config = testing::toDos(defaultConfigText());
  config.replace(0, config.find("\r\n", config.find("\r\n") + 2), "sbbs\\\r\nsbbs\\text\\menu\\");
  writeFile(dir / "ZANTOR.CFG", config);

  testing::ProgramResult result = testing::runProgram(dir.path());
  EXPECT_EQ(result.exitStatus, 0) << result.console;
  EXPECT_NE(result.console.find("Message Groups and Sub-Boards: 2 Message Groups, 2 Sub-Boards\n"),
            std::string::npos)
      << result.console;
  const fs::path menus = dir / "sbbs/text/menu";
  EXPECT_EQ(testing::listDirectory(menus),
            ".zantor-written\n" + testing::lockFileListed() +
                testing::newMenuNames(
                    "dirs1.asc\ndirs1.rip\ngrps.40col.asc\ngrps.asc\ngrps.rip\nlibs.asc\n"
                    "libs.rip\nsubs1.40col.asc\nsubs1.asc\nsubs1.rip\nsubs2.asc\nsubs2.rip\n"
                    "text1.asc\ntext1.rip\ntext_sec.asc\ntext_sec.rip\nxtrn1.asc\nxtrn1.rip\n"
                    "xtrn_sec.asc\nxtrn_sec.rip\n"));
  EXPECT_EQ(readFile(menus / "grps.asc"),
            "\1l"
            "\1n\1b\1hMessage Groups on YOUR BBS NAME HERE\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] "
            "The Lantern Room: Local Talk, Trading Post, Help Desk Corner\r\n"
            "   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] DOVE-Net Echoes\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  // In one column of RIP buttons a top-menu entry at x 175 holds 56 characters.
  EXPECT_NE(readFile(menus / "grps.rip").find(sixty.substr(0, 56) + "\r\n"), std::string::npos);
  EXPECT_EQ(readFile(menus / "grps.rip").find(sixty), std::string::npos);
  // Sub-boards numbered within their group, linked to it without regard to case; the one
  // of a group that is not there is in no menu.
  EXPECT_EQ(readFile(menus / "subs1.asc"),
            "\1l"
            "\1n\1b\1hSub-Boards of \1n\1c\1h"
            "The Lantern Room: Local Talk, Trading Post, Help Desk Corner\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Sysop Notices\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  // For 40 columns, the long name cut in the top menu and in the title, nothing else changed.
  EXPECT_EQ(readFile(menus / "grps.40col.asc"),
            "\1l"
            "\1n\1b\1hMessage Groups on YOUR BBS NAME HERE\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] The Lantern Room: Local Talk, Tr\r\n"
            "   \1n\1c\1h[\1n\1b\1h 2\1n\1c\1h] DOVE-Net Echoes\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_EQ(readFile(menus / "subs1.40col.asc"),
            "\1l"
            "\1n\1b\1hSub-Boards of \1n\1c\1hThe Lantern Room: Local Ta\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] Sysop Notices\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_EQ(readFile(menus / "subs2.asc"),
            "\1l"
            "\1n\1b\1hSub-Boards of \1n\1c\1hDOVE-Net Echoes\r\n"
            "\r\n"
            "   \1n\1c\1h[\1n\1b\1h 1\1n\1c\1h] General Chat\r\n"
            "\r\n"
            "\1n\1h\1KMenu created by Zantor! 1.0  \r\n");
  EXPECT_NE(readFile(menus / "dirs1.asc").find("] Uploads\r\n"), std::string::npos);
  EXPECT_NE(readFile(menus / "xtrn1.asc").find("] Red Dragon Inn\r\n"), std::string::npos);
  EXPECT_NE(readFile(menus / "text_sec.asc").find("] Information\r\n"), std::string::npos);
  EXPECT_NE(readFile(menus / "text1.asc").find("] House Rules\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zantor

namespace zantor {
namespace {

// The version the board runs, as its BBS module tells it or the command line gives it,
// decides how GRPS is numbered and which files are shown in place of a menu.
TEST(IniConfiguration, TheBbsModulesVersionDecidesTheRulesOfItsVersion) {
  TempDir dir;
  writeFile(dir / "sbbs/ctrl/msgs.ini",
            "[grp:Local]\n[sub:Local:GENERAL]\n\tdescription=General\n[grp:Empty]\n"
            "[grp:Net]\n[sub:Net:CHAT]\n\tdescription=Chat\n");
  writeFile(dir / "sbbs/ctrl/file.ini", "[lib:Main]\n[dir:Main:UPLOADS]\n");
  writeFile(dir / "sbbs/ctrl/xtrn.ini", "[sec:GAMES]\n[prog:GAMES:LORD]\n");
  writeFile(dir / "sbbs/mods/text/menu/grps.asc", "the sysop's own");
  fs::create_directories(dir / "sbbs/text/menu");
  auto groupsListed = [](const RunOutput& run) {
    return std::count(run.menus.at("grps.asc").begin(), run.menus.at("grps.asc").end(), ']');
  };
  const std::string numbering = "GRPS: the default shell of Synchronet 3.20 also numbers";
  const std::string hidden = "mods" + std::string(1, fs::path::preferred_separator) + "text";

  RunOutput unknown = runOnTree(dir.path());
  EXPECT_EQ(groupsListed(unknown), 2);
  EXPECT_NE(unknown.warnings.find(numbering + " the message groups that hold no sub-board a "
                                              "caller may use (\"Empty\")"),
            std::string::npos)
      << unknown.warnings;
  EXPECT_NE(unknown.warnings.find("grps.asc (Synchronet 3.21 and later)"), std::string::npos);

  writeFile(dir / "sbbs/exec/libsbbs.so",
            std::string("\x7f"
                        "ELF\0\0Synchronet BBS for Linux  Version 3.20\0",
                        46));
  RunOutput v320 = runOnTree(dir.path());
  EXPECT_EQ(groupsListed(v320), 3);
  EXPECT_EQ(v320.warnings.find(numbering), std::string::npos) << v320.warnings;
  EXPECT_EQ(v320.warnings.find(hidden), std::string::npos) << v320.warnings;

  RunOptions options;
  options.synchronetVersion = 321;  // the command line before the module
  RunOutput v321 = runOnTree(dir.path(), options);
  EXPECT_EQ(groupsListed(v321), 2);
  EXPECT_EQ(v321.warnings.find(numbering), std::string::npos) << v321.warnings;
  EXPECT_NE(v321.warnings.find("grps.asc; remove or rename it"), std::string::npos)
      << v321.warnings;
  EXPECT_EQ(v321.warnings.find("grps.rip"), std::string::npos) << v321.warnings;
}

}  // namespace
}  // namespace zantor
