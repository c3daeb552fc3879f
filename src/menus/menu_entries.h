#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

/// Warns once for each name of the area's ASC menus (as they show it: an item's cut to 70
/// characters) in which Synchronet 3.20 and older read an @-code from one '@' of it to another.
void warnOldAtCodesInNames(const AreaLists& lists, const MenuEntries& entries, const MenuArea& area,
                           Host& host);

/// Warns of the files that the BBS shows in place of written menus: a .mon, .ans, .seq or .msg
/// of a menu's name in the menu directory, any menu of its name in Synchronet's
/// MODS\TEXT\MENU\, the variants for callers of a terminal width (<name>.<N>col.<ext>,
/// exactly N columns, and <name>.c<N>.<ext>, N columns or more) in either, and any of these in
/// a language's folder of either (MENU\<language>\), which the BBS tries first for callers of
/// that language. Where to look is settled once for the menus of a run.
class ShadowingMenus {
 public:
  ShadowingMenus(const Config& config, Host& host);

  /// Warns for menu `stem` (as the menu writer names it, "GRPS", "SUBS1") of each such file
  /// the BBS shows to some callers, in the order it looks: each variant before the first file
  /// shown to every caller (of that language), and that one.
  void warnFor(std::string_view stem);

 private:
  // A file of a menu's name, where the BBS finds it.
  struct Hider {
    std::size_t folder;     // the folder's place in the order the BBS looks
    std::size_t extension;  // the extension's place in the order the BBS looks
    int variant;            // 0: <N>col, 1: c<N>, 2: the plain name, shown to every width
    unsigned columns;       // the N of a variant
    std::string path;       // the folder and the name as it is there
    bool rip;               // in place of the .RIP menu, else the .ASC
  };
  struct Folder {
    std::string directory;
    std::size_t chain;     // the folders tried for the same callers share it
    std::string language;  // empty outside a language's folder
  };
  void addFolder(std::string directory, std::size_t chain, std::string language, bool ours);

  Host& host_;
  std::string menuDirectory_;
  std::vector<Folder> folders_;
  // By the lower-case stem, in the order the BBS looks: most runs find none, so a run of
  // thousands of menus asks the disk for nothing.
  std::unordered_map<std::string, std::vector<Hider>> hiders_;
};

}  // namespace zantor
