#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/synchronet_version.h"
#include "host/host.h"
#include "menus/menu_area.h"
#include "settings/config.h"

namespace zantor {

/// Which entries of an area the BBS offers a caller, in the order it numbers them: the top
/// menu lists the groups in `listed`, numbered 1, 2, 3 ... in that order; group menu
/// <groupMenuFileBase><g + 1> stays named by the group's position g in the whole list.
struct MenuEntries {
  /// 0-based positions of the groups the top menu lists. Message groups and file libraries
  /// without entries are not offered; program and text sections are, empty or not.
  std::vector<std::size_t> listed;
  /// Per group position, the items its menu lists: all but the programs that run only as
  /// events.
  std::vector<std::vector<const ItemNode*>> shown;
};

/// The entries of `lists` as the BBS offers them; `emptyGroupsListed` for program and text
/// sections.
MenuEntries menuEntries(const AreaLists& lists, bool emptyGroupsListed);

/// Whether the top menu of `area` lists its empty groups too: program and text sections always,
/// and, as the default shell of Synchronet 3.20 numbers them (its JavaScript group list holds
/// every group a caller may enter), the message groups on a board known to run 3.20.
bool listsEmptyGroups(const MenuArea& area, const SynchronetVersions& versions = {});

/// Whether the default shell of some version that `versions` leave open numbers the message
/// groups of `lists` otherwise than that of another: where 3.20 may be the board's version, or
/// not, and some group has no sub-board, or only restricted ones. The groups concerned, or
/// none.
std::vector<std::size_t> groupsNumberedByVersion(const AreaLists& lists, const MenuArea& area,
                                                 const SynchronetVersions& versions);

/// Warns once for each name of the area's ASC menus (as they show it: an item's cut to 70
/// characters) in which Synchronet 3.20 and older read an @-code from one '@' of it to another.
void warnOldAtCodesInNames(const AreaLists& lists, const MenuEntries& entries, const MenuArea& area,
                           Host& host);

}  // namespace zantor
