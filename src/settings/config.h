#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "host/dos_text.h"
#include "host/fixed_string.h"
#include "host/host.h"

namespace zantor {

using PathSetting = FixedString<127>;
using TitleSetting = FixedString<64>;

/// The 20 settings of ZANTOR.CFG, in the order of its lines. Before a load every text is
/// empty and `minimumColumns` is 0; a setting the file does not supply keeps that value.
struct Config {
  PathSetting synchronetPath;       ///< Synchronet's directory, a prefix ending in a backslash
  PathSetting menuDirectory;        ///< where menus are written, a prefix ending in a backslash
  std::int16_t minimumColumns = 0;  ///< least number of RIP button columns (1 to 4 advised)
  TitleSetting messageGroupsTitleAsc;
  TitleSetting messageGroupsTitleRip;
  TitleSetting subBoardsTitlePrefixAsc;
  TitleSetting subBoardsTitlePrefixRip;
  TitleSetting fileLibraryListingTitleAsc;
  TitleSetting fileLibraryListingTitleRip;
  TitleSetting fileDirectoriesListingPrefixAsc;
  TitleSetting fileDirectoriesListingPrefixRip;
  TitleSetting externalProgramSectionsTitleAsc;
  TitleSetting externalProgramSectionsTitleRip;
  TitleSetting externalProgramListingPrefixAsc;
  TitleSetting externalProgramListingPrefixRip;
  TitleSetting textFileSectionTitleAsc;
  TitleSetting textFileSectionTitleRip;
  TitleSetting textFileListingTitlePrefixAsc;
  TitleSetting textFileListingTitlePrefixRip;
  TitleSetting externalProgramPromptAsc;  ///< closes the ASC menus of the program area
};

/// What is wrong with a ZANTOR.CFG, one line each, starting "ZANTOR.CFG line <n>: ".
/// An error stops the run before anything is written; a warning is a sign of lines that
/// moved, and the run goes on.
struct ConfigReport {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

/// Reads ZANTOR.CFG from the current directory into `config`. When the file does not exist,
/// writes the default file and ends the run with status 1; when it cannot be read, says so
/// and ends the run with status 1. The warnings and errors of its settings go to standard
/// error (see warn and complain), each line starting "zantor: "; an error ends the run with
/// status 1.
void loadConfig(Config& config, Host& host);

/// Writes the default ZANTOR.CFG in place of one that is missing (`missingReason`, the reason
/// the system gave) and tells the user to edit it; the run then ends.
[[noreturn]] void writeDefaultConfig(Host& host, const std::string& missingReason);

/// Reads the 20 positional settings from DOS text (a UTF-8 byte-order mark at its start is
/// passed over) and checks them.
ConfigReport readConfig(Config& config, host::DosTextReader& text);

/// The content of the default ZANTOR.CFG, with '\n' line ends.
std::string defaultConfigText();

}  // namespace zantor
