/*
 * Builds the starting inputs for the fuzz targets, as a map from target name to named byte
 * strings. Board descriptions are parsed once into a list, and loops over that list turn each
 * board into single data files for the parsers and into file trees for the whole-run target.
 * Hand-written strings add untidy cases. The map keys must match the names in fuzzTargets, and the
 * menu_head and whole_run seeds must keep to the input layouts that those targets decode.
 */
#include "fuzz/seeds.h"

#include <algorithm>

#include "bbs_builder/bbs_description.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/whole_run_target.h"
#include "menus/menu_head.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor::fuzz {

namespace {

using bbs_builder::BbsDescription;

// A small board with something of every kind: names that RIP text must escape, an item of no
// group, a text section with an index and one without, non-empty skipped tables.
constexpr std::string_view smallBbs = R"(message-group Local
  sub-board General
  sub-board Sysop | Notices \ here!
message-group Net
  sub-board Chat
file-tables 1 0 2 0 0 1 0
file-library Main
  directory Uploads
text-section INFO Information
  text-file RULES.TXT The Rules
  text-file NEWS.TXT News of the day
text-section EMPTY Nothing here
program-tables 2 1
program-section Games
  program Trade Wars
)";

// Besides plain entries these hold an item of an undeclared group, a text section code with a path
// in it, group names in differing case, an include, and a section after !eof. They become seed1 to
// seed4 by position.
constexpr std::string_view iniSeeds[] = {
    // MSGS.INI
    "; message areas\r\n[grp:Local]\r\n\tdescription=Local Areas\r\n"
    "[sub:Local:GENERAL]\r\n\tdescription=General Chat\r\n"
    "[sub:local:SYSOP]\r\n\tdescription: \"Sysop \\\"Notices\\\"\\t\"\r\n"
    "[sub:Nowhere:LOST]\r\n\tdescription=Lost\r\n",
    // FILE.INI
    "[lib:Main]\n\tdescription=Main Library\n[dir:Main:UPLOADS]\n\tdescription=Uploads\n"
    "[dir_defaults:Main]\n\tdescription=not a directory\n"
    "[text:INFO]\n\tname=Information\n[text:..\\EVIL]\n\tname=Elsewhere\n",
    // XTRN.INI
    "[sec:GAMES]\n\tname=Games\n[prog:GAMES:TW2002]\n\tname=Trade Wars\n"
    "[prog:games:LORD:X]\n\tname=Legend\n!include more.ini\n!eof\n[sec:AFTER]\n",
    // a text section's index
    "mode=0\ncols=1\n[RULES.TXT]\n\tdesc=The Rules\n[NEWS.TXT]\n",
};

std::string lowerCase(std::string text) {
  // Folds only A to Z, whatever the locale: 'I' (73) becomes 'i' (105), and digits and bytes above
  // 127 stay as they are.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return text;
}

std::string configText(std::string_view synchronetPath, std::string_view menuDirectory) {
  std::string text = defaultConfigText();
  std::size_t firstLine = text.find('\n');
  std::size_t secondLine = text.find('\n', firstLine + 1);
  // The tail starts at the second line end itself, so the new menu directory needs no line end of
  // its own. The default text must have at least two lines ends: without them secondLine is npos
  // and substr throws.
  return std::string(synchronetPath) + "\n" + std::string(menuDirectory) + text.substr(secondLine);
}

// The settings file without its help text: its 20 setting lines alone, so that a tree fits in
// the few kilobytes that the whole-run fuzzer gives an input.
std::string settingsLinesOnly(const std::string& text) {
  // After each round this is the position just past a line end, so the last line kept is whole,
  // with its CR if it has one. A text of fewer than 20 lines ends at npos and is returned
  // complete.
  std::size_t end = 0;
  for (int line = 0; line < 20 && end != std::string::npos; ++line) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

std::map<std::string, Seeds> makeSeeds(std::string_view sampleDescription) {
  using namespace std::string_literals;
  std::map<std::string, Seeds> seeds;

  // The order counts: the other_paths seed at the end takes boards[1] as the small board, so a new
  // board belongs after these two.
  std::vector<std::pair<std::string, BbsDescription>> boards = {
      {"empty", BbsDescription{}},
      {"small", bbs_builder::parseBbsDescription(smallBbs)},
  };
  if (!sampleDescription.empty()) {
    boards.emplace_back("sample", bbs_builder::parseBbsDescription(sampleDescription));
  }

  const std::string defaultConfig = crLf(defaultConfigText());
  // Control codes are written as the octal \1 because an octal escape ends at the first character
  // that is no octal digit. In hexadecimal, a following letter such as b or c would be taken into
  // the number.
  seeds["config"] = {
      {"default", defaultConfig},
      {"short", crLf("/sbbs/\n/sbbs/text/menu/\n-3\nMessage Groups\n")},
      {"crowded", "\r\n  C:\\SBBS\\  \r\n\r\nMENU\\\r\n+4 Titles\tand tabs \r\n" +
                      std::string(70, 'x') + "\r\n\1gPrompt\x1aignored"},
  };

  const std::string defaultColors = crLf(colorFileText(defaultColorSet()));
  seeds["color_set"] = {
      {"default", defaultColors},
      {"no_brackets", crLf("\1c ;a\n\1b\n\1b\n\1c\n\1y\n09\n01\n01\n01\n04\nNONE\nnone ;b\n")},
      {"partial", crLf("\1r\1h\1i;x\n\1g\n\n\1w\n")},
  };

  for (const auto& [name, board] : boards) {
    seeds["message_areas"].emplace_back(name, bbs_builder::msgsCnf(board));
    seeds["file_areas"].emplace_back(name, bbs_builder::fileCnf(board));
    seeds["external_programs"].emplace_back(name, bbs_builder::xtrnCnf(board));
    // Only a section with entries gives an index, so the small board adds small_INFO and nothing
    // for EMPTY.
    for (const bbs_builder::TextSection& section : board.textSections) {
      if (!section.entries.empty()) {
        seeds["text_index"].emplace_back(name + "_" + section.code, bbs_builder::ixtFile(section));
      }
    }
  }
  // The s suffix keeps the zero byte in the middle, where a plain literal would end. The literal
  // is broken after \x1a because the a of "after" would otherwise be read as another hexadecimal
  // digit.
  seeds["text_index"].emplace_back("untidy",
                                   "FIRST.TXT\r\n\r\n   Spaced out\r\n\r\nSECOND.TXT\nbare LF\r\n"
                                   "THIRD.TXT\r\nwith\0zero\r\n\x1a"
                                   "after the end"s);

  const std::string scene = crLf(defaultRipScene());
  // The first byte is the flags that fuzzMenuHead reads. \x03 makes both files exist, \x01 the
  // header alone, and \x0F both with their content repeated past the block boundary; \xFE\xED
  // parts header from background. The lone zero is built by count, since the literal "\0" would
  // convert to an empty string.
  seeds["menu_head"] = {
      {"none", std::string(1, '\0')},
      {"both", "\x03\1l\1n\1hWelcome to the board\r\n\r\n\xFE\xED" + scene},
      {"header_only", "\x01Header with a lone LF\nand a Ctrl-Z\x1a gone"},
      {"repeated", "\x0F" + std::string(3000, '=') + "\r\n\xFE\xED!|e\r\n"},
  };

  for (std::size_t i = 0; i < std::size(iniSeeds); ++i) {
    seeds["ini"].emplace_back("seed" + std::to_string(i + 1), std::string(iniSeeds[i]));
  }
  for (const auto& [name, board] : boards) {
    seeds["ini"].emplace_back(name + "_msgs", bbs_builder::msgsIni(board));
    seeds["ini"].emplace_back(name + "_file", bbs_builder::fileIni(board));
    seeds["ini"].emplace_back(name + "_xtrn", bbs_builder::xtrnIni(board));
  }

  for (const auto& [name, board] : boards) {
    // The settings file must stay first: the brief variants below replace files.front() and then
    // copy the rest from the second element on.
    std::vector<TreeFile> files = {
        {'w', "ZANTOR.CFG", defaultConfig},
        {'c', "msgs.cnf", bbs_builder::msgsCnf(board)},
        {'c', "FILE.CNF", bbs_builder::fileCnf(board)},
        {'c', "xtrn.cnf", bbs_builder::xtrnCnf(board)},
    };
    for (const bbs_builder::TextSection& section : board.textSections) {
      if (section.entries.empty()) continue;
      files.push_back({'t', lowerCase(section.code) + ".ixt", bbs_builder::ixtFile(section)});
    }
    seeds["whole_run"].emplace_back(name, encodeWholeRunInput(files));

    // The same with the sysop's own files and the menus of an earlier run.
    const std::vector<TreeFile> ownFiles = {
        {'w', "MSGGRP.CLR", defaultColors},
        {'w', "SUBLIST.CLR", crLf("\1r\n\1g\n\1b\n\1c\n\1y\n0C\n0A\n09\n0B\n0E\n(\n)\n")},
        {'w', "MSGGRP.ASC", "\1l\1h\1wOur message groups\r\n"},
        {'w', "TEXTSECS.RIP", scene},
        {'m', "GRPS.ASC", "an old menu\r\n"},
        {'m', "subs9.rip", "an old group menu\r\n"},
    };
    // A copy, since the brief variants still need the list without the sysop's files.
    std::vector<TreeFile> customised = files;
    customised.insert(customised.end(), ownFiles.begin(), ownFiles.end());
    seeds["whole_run"].emplace_back(name + "_customised", encodeWholeRunInput(customised));

    // Both with a settings file of its settings alone, the sysop's files first: the size
    // the whole-run fuzzer works in holds the small board's binary form that way.
    files.front().bytes = settingsLinesOnly(defaultConfig);
    seeds["whole_run"].emplace_back(name + "_brief", encodeWholeRunInput(files));
    // Starts again with the shortened settings file; the two inserts then put the sysop's files
    // ahead of the board's data, and begin() + 1 keeps the settings from going in twice.
    customised = {files.front()};
    customised.insert(customised.end(), ownFiles.begin(), ownFiles.end());
    customised.insert(customised.end(), files.begin() + 1, files.end());
    seeds["whole_run"].emplace_back(name + "_customised_brief", encodeWholeRunInput(customised));
  }
  // The .ini form of 3.20 and later, one of its files split by an include.
  for (const auto& [name, board] : boards) {
    std::string msgs = bbs_builder::msgsIni(board);
    // Looks for the first section that starts at or after the middle. In "[a]\nx=1\n[b]\n", 12
    // bytes long, the search from 6 finds 7, and adding 1 leaves the line end in the first part
    // and starts the second at "[b]".
    std::size_t half = msgs.find("\n[", msgs.size() / 2);
    if (half != std::string::npos) {
      half += 1;
    } else {
      // No section starts in the second half, so all the text stays in msgs.ini and the included
      // file is empty.
      half = msgs.size();
    }
    std::vector<TreeFile> files = {
        {'w', "ZANTOR.CFG", defaultConfig},
        {'c', "msgs.ini", msgs.substr(0, half) + "!include msgs2.ini\n"},
        {'c', "msgs2.ini", msgs.substr(half)},
        {'c', "FILE.INI", bbs_builder::fileIni(board)},
        {'c', "xtrn.ini", bbs_builder::xtrnIni(board)},
    };
    for (const bbs_builder::TextSection& section : board.textSections) {
      if (!section.entries.empty()) {
        files.push_back(
            {'t', lowerCase(section.code) + ".ini", bbs_builder::textIndexIni(section)});
      }
    }
    seeds["whole_run"].emplace_back(name + "_ini", encodeWholeRunInput(files));
  }
  seeds["whole_run"].emplace_back("first_run", encodeWholeRunInput({}));
  // One path ends in a backslash and the other does not, and the message areas are the only data
  // file in the tree.
  seeds["whole_run"].emplace_back(
      "other_paths",
      encodeWholeRunInput(
          {{'w', "zantor.cfg", crLf(configText("C:\\sbbs\\", "C:\\SBBS\\TEXT\\MENU"))},
           {'c', "MSGS.CNF", bbs_builder::msgsCnf(boards[1].second)}}));
  return seeds;
}

}  // namespace zantor::fuzz
