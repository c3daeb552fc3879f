#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/ini_file.h"

namespace zantor {

/// The most groups, items or text sections taken from one .ini file: the counts of
/// `AreaLists` are 16-bit signed. Entries beyond it are left out.
constexpr std::size_t maxIniEntries = INT16_MAX;

/// One area's groups and items as `AreaLists` holds them: both in file order, each item's
/// `groupIndex` the 0-based position of its group. Items whose group is not defined are left
/// out, as Synchronet leaves them out.
struct IniArea {
  std::vector<GroupNode> groups;
  std::vector<ItemNode> items;
  bool groupsCut = false;  ///< groups beyond maxIniEntries were left out
  bool itemsCut = false;   ///< and items
  /// FILE.INI only: how many records it holds of each of the seven tables that stand before
  /// the libraries in FILE.CNF: extractors, compressors, viewers, testers, download events,
  /// protocols (`[extractor:<n>]` ... `[protocol:<n>]`) and alternate paths, which have no
  /// .ini form.
  std::array<int, 7> tableCounts{};
  /// FILE.INI only: the text sections (`[text:<code>]`), in file order. A code that could
  /// lead out of DATA/TEXT is stored empty, and an empty code names no index file.
  std::vector<TextSectionNode> textSections;
  bool textSectionsCut = false;  ///< text sections beyond maxIniEntries were left out
};

// Each reader reads the file once, keeping only the fields of what it lists; where an item
// stands before its group, or its group is not defined, it reads the file a second time for
// the items alone, with every group known.

/// Message groups (`[grp:<name>]`) and sub-boards (`[sub:<group>:<code>]`) of CTRL/MSGS.INI.
IniArea messageAreasFromIni(const IniPass& read);

/// File libraries (`[lib:<name>]`) and directories (`[dir:<library>:<code>]`) of
/// CTRL/FILE.INI, with its tables and its text sections.
IniArea fileAreasFromIni(const IniPass& read);

/// Program sections (`[sec:<code>]`) and programs (`[prog:<section>:<code>]`) of
/// CTRL/XTRN.INI.
IniArea externalProgramsFromIni(const IniPass& read);

/// The descriptions of a text section's files, from its DATA/TEXT/<code>.INI: one per
/// section, in file order, each the section's `desc` (the file's name where it has none).
/// `cut`, when given, tells whether descriptions beyond maxIniEntries were left out.
std::vector<ItemName> textFileDescriptionsFromIni(const IniPass& read, bool* cut = nullptr);

/// True when `code` can name an index file inside DATA/TEXT: not empty, and no separator,
/// drive colon or "..".
bool isSafeTextSectionCode(std::string_view code);

}  // namespace zantor
