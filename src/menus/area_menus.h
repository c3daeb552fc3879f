#pragma once

// What every menu of one area is written from: its entries and caller patterns, the loads of
// its colour files, and where each group menu goes.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsdata/area_lists.h"
#include "host/host.h"
#include "menus/caller_patterns.h"
#include "menus/menu_area.h"
#include "menus/menu_entries.h"
#include "menus/menu_head.h"
#include "menus/menu_lines.h"
#include "menus/menu_writer.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor {

// The loads of one area's two colour files. Each file is read at its first load and its
// values are put in force again at the later ones, as a new read would give them: between two
// loads nothing writes a colour file. The run writes a colour file only when it is missing,
// at that first load, and otherwise only menus, whose names end in .ASC and .RIP.
class ColorLoads {
 public:
  ColorLoads(ColorSet& colors, Host& host) : colors_(colors), host_(host) {}

  void load(std::string_view headBase);
  /// Whether a load of this colour file reads and writes no file any more.
  bool isKept(std::string_view headBase) const;

 private:
  ColorSet& colors_;
  Host& host_;
  std::vector<std::pair<std::string, ColorFileValues>> kept_;
  std::vector<std::string> unwritable_;  ///< colour files missing that could not be created
};

// What every menu of one area is written from, and the colour loads they share.
struct AreaMenus {
  AreaMenus(const Config& config, const AreaLists& lists, const MenuArea& area, ColorSet& colors,
            MenuCounts& counts, Host& host, PerCallerBlocks blocks,
            SynchronetVersions versions = {322, anyNewVersion});

  /// The blocks of a list, or null where it is written once for all callers.
  const CallerPatterns* blocksOf(const CallerPatterns& patterns) const;

  const Config& config;
  const AreaLists& lists;
  const MenuArea& area;
  ColorSet& colors;
  MenuCounts& counts;
  Host& host;
  const MenuEntries entries;
  const int groupCount;  ///< of the groups the top menu lists
  const bool programArea;
  const bool leftAligned;
  ColorLoads colorLoads;
  MenuHeads groupHeads;
  const PerCallerBlocks blocks;
  const SynchronetVersions versions;
  /// Whether the top menu lists groups without entries (listsEmptyGroups).
  const bool emptyGroupsListed;
  const bool textArea;               ///< TEXT<n> follows the caller's own list
  const host::OwnFileRule menuRule;  ///< how a menu file there that is not zantor's is treated
  CallerPatterns topPatterns;
  std::vector<CallerPatterns> groupPatterns;                    ///< per group position
  std::vector<std::pair<std::string, std::size_t>> blockMenus;  ///< menus written with blocks
};

/// Whether a list that callers number differently was written in per-caller blocks, or why not.
struct ListFallback {
  bool blocksWritten = false;
  std::string reason;  ///< why not, where a reason is known
};

/// Why a list that callers number differently is written once for all, or that it is not.
ListFallback fallbackFor(const CallerPatterns& patterns, PerCallerBlocks blocks);

/// A menu as written, before it replaces its files, and what the console is to show of it
/// then.
struct WrittenMenu {
  std::size_t number = 0;  ///< of its file: <groupMenuFileBase><number>
  menu_lines::MenuPair files;
  std::size_t progressDots = 0;
  std::vector<std::pair<std::string, std::size_t>> blockMenus;  ///< written with blocks
};

// Group menu <groupMenuFileBase><number>. Each section is a group's position and the code of
// the block that shows it; a single section without a code is shown to everyone. Several are
// written only for the text-section menus, whose number is the caller's own position.
struct Section {
  std::string_view code;
  std::size_t group;
};

/// Where the group at a position of the top menu has its menu: the file's number and what it
/// shows.
struct GroupMenuPlace {
  std::size_t number;
  std::vector<Section> sections;
};

/// The place of the group at `position` (0-based, in the top menu's order).
GroupMenuPlace groupMenuPlace(std::size_t position, const AreaMenus& menus);

/// The menu directory and name of group menu `number`, without its extension.
std::string groupMenuStem(std::size_t number, const AreaMenus& menus);

}  // namespace zantor
