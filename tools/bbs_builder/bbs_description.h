#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::bbs_builder {

/// One sub-board, directory or program: the 0-based position of its group and its name.
struct Item {
  std::int16_t groupIndex = 0;
  std::string name;
  std::string requirement = {};  ///< access requirement; empty: everyone
  std::uint32_t misc = 0;        ///< a program's misc settings
  std::uint8_t event = 0;        ///< a program's event type
};

/// The groups of one area and its items, in file order. An item's group index may point
/// anywhere, even at no group.
struct Area {
  std::vector<std::string> groups;
  std::vector<Item> items;
  /// Access requirements of groups by position; a group beyond the list has none.
  std::vector<std::string> groupRequirements = {};

  const std::string& groupRequirement(std::size_t group) const;
};

/// One entry of a text section's index file.
struct IndexEntry {
  std::string fileName;
  std::string description;
};

/// A text section of FILE.CNF and its index file (none when it has no entries).
struct TextSection {
  std::string code;
  std::string name;
  std::vector<IndexEntry> entries;
  std::string requirement = {};
};

/// A whole BBS as far as its menus go.
struct BbsDescription {
  Area messages;  ///< message groups and sub-boards
  Area files;     ///< file libraries and directories
  Area programs;  ///< external program sections and programs
  std::vector<TextSection> textSections;
  /// Record counts of the seven FILE.CNF tables in front of the libraries.
  std::array<std::int16_t, 7> fileTableCounts{};
  /// Record counts of the two XTRN.CNF tables in front of the sections.
  std::array<std::int16_t, 2> programTableCounts{};
};

/// A description that cannot be read; what() names the line.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads the text form of a description. One statement a line; blank lines and lines whose
/// first non-blank character is '#' are ignored; indentation is for the eye only.
///
///     message-group Local              a group of the message area
///       sub-board General Chat         belongs to the latest message-group
///     file-library Main                a group of the file area
///       directory Uploads              belongs to the latest file-library
///     program-section Door Games       a group of the external program area
///       program Trade Wars             belongs to the latest program-section
///     text-section INFO Information    code, then the section's name
///       text-file RULES.TXT The Rules  file name, then the description
///     file-tables 0 0 12 2 0 6 0       record counts of the skipped FILE.CNF tables
///     program-tables 19 3              record counts of the skipped XTRN.CNF tables
///     requirement LEVEL 90             access requirement of the latest group, item or
///                                      text section
///     event 0x20 1                     misc settings and event type of the latest program
///
/// Names and requirements hold at most 40 characters and codes at most 8, as the files store
/// them.
BbsDescription parseBbsDescription(std::string_view text);

/// The bytes of CTRL\MSGS.CNF.
std::string msgsCnf(const BbsDescription& bbs);
/// The bytes of CTRL\FILE.CNF.
std::string fileCnf(const BbsDescription& bbs);
/// The bytes of CTRL\XTRN.CNF.
std::string xtrnCnf(const BbsDescription& bbs);
/// The bytes of a section's index file: name and description lines, CR LF ended.
std::string ixtFile(const TextSection& section);

/// The .ini form of Synchronet 3.20 and later. Groups get the short names G1, G2, ... (program
/// sections X1, X2, ...) and items the codes S1, S2, ... (per area), each with its name as
/// `description` (`name` for programs and text sections). An item whose group index names
/// no group is written under the short name NOGROUP, which no group has. Names are written
/// whole, with the literal `key: "..."` form where blanks at their ends would be trimmed.
///
/// The bytes of CTRL\MSGS.INI.
std::string msgsIni(const BbsDescription& bbs);
/// The bytes of CTRL\FILE.INI: the first six of `fileTableCounts` as that many numbered
/// sections each (alternate paths, the seventh, have no .ini form), then the libraries, the
/// directories and the text sections.
std::string fileIni(const BbsDescription& bbs);
/// The bytes of CTRL\XTRN.INI.
std::string xtrnIni(const BbsDescription& bbs);
/// The bytes of a section's DATA\TEXT\<code>.INI: one section per entry, named after the
/// file, with its `desc`.
std::string textIndexIni(const TextSection& section);

/// Writes the BBS under `root` with the lower-case names of a Linux install:
/// ctrl/msgs.cnf, ctrl/file.cnf, ctrl/xtrn.cnf, data/text/<code>.ixt for every section with
/// entries, and an empty text/menu/. Throws std::runtime_error when a file cannot be written.
void writeBbsTree(const BbsDescription& bbs, const std::filesystem::path& root);

/// Writes the BBS in its .ini form under `root`: ctrl/msgs.ini, ctrl/file.ini, ctrl/xtrn.ini,
/// data/text/<code>.ini for every section with entries, and an empty text/menu/.
void writeBbsIniTree(const BbsDescription& bbs, const std::filesystem::path& root);

}  // namespace zantor::bbs_builder
