#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bbsdata/area_lists.h"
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

/// Whether the top menu of `area` lists its empty groups too.
bool listsEmptyGroups(const MenuArea& area);

/// Warns once for each list of the area that holds restricted entries, naming the first: the
/// BBS numbers only what each caller may use, so where an open entry follows it a caller types
/// the number of another entry than the menu shows, and where the restricted entries end the
/// list its number prompt refuses their numbers. A group counts as restricted when it has a
/// requirement, or entries all of which have one.
///
/// `fallback`, where given, tells for each list (nothing: the top menu; else the group's
/// position) whether it was written in per-caller blocks, which need no warning, or why not.
struct ListFallback {
  bool blocksWritten = false;
  std::string reason;  ///< added to the warning when not empty
};
using FallbackOf = std::function<ListFallback(std::optional<std::size_t> group)>;
void warnRestrictedBeforeOpen(const AreaLists& lists, const MenuEntries& entries,
                              const MenuArea& area, Host& host, const FallbackOf& fallback = {});

/// Warns of the files that the BBS shows in place of written menus: a .mon, .ans, .seq or .msg
/// of a menu's name in the menu directory, or any menu of its name in Synchronet's
/// MODS\TEXT\MENU\. Where to look is settled once for the menus of a run.
class ShadowingMenus {
 public:
  ShadowingMenus(const Config& config, Host& host);

  /// Warns once for menu `stem` (as the menu writer names it, "GRPS", "SUBS1") when such a
  /// file is there, naming the first in the order the BBS looks.
  void warnFor(std::string_view stem);

 private:
  struct Place {
    std::string directory;
    std::string_view extension;
    // The stems, in lower case, of the names of this extension that the directory holds:
    // most runs find none, so a run of thousands of menus asks the disk for nothing.
    std::unordered_set<std::string> stems;
  };
  Host& host_;
  std::string menuDirectory_;
  std::vector<Place> places_;
};

}  // namespace zantor
