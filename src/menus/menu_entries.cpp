/*
 * Decides which groups and items of an area a caller is offered, and derives checks from that.
 * menuEntries sorts the items under their groups into a MenuEntries; warnOldAtCodesInNames walks
 * such a result, built beforehand by its caller, while groupsNumberedByVersion builds its own with
 * the empty groups included. Groups are handled by their position in the whole list, from which a
 * group menu's number is made.
 */
#include "menus/menu_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/messages.h"
#include "host/text.h"
#include "menus/caller_patterns.h"
#include "menus/requirement_syntax.h"

namespace zantor {

namespace {

// A requirement of nothing the BBS knows lets every caller in.
bool restricted(const ItemNode& item) {
  return !item.requirement.empty() && !compileRequirement(item.requirement.view()).empty();
}

// MenuArea carries no AreaKind, so an area is told by its top menu's file stem, which must match
// what selectMenuArea sets.
bool listsSections(const MenuArea& area) {
  return host::equalsIgnoringAsciiCase(area.topMenuFileBase, "XTRN_SEC") ||
         host::equalsIgnoringAsciiCase(area.topMenuFileBase, "TEXT_SEC");
}

bool listsMessageGroups(const MenuArea& area) {
  return host::equalsIgnoringAsciiCase(area.topMenuFileBase, "GRPS");
}

}  // namespace

bool listsEmptyGroups(const MenuArea& area, const SynchronetVersions& versions) {
  return listsSections(area) ||
         (listsMessageGroups(area) && versions.known() && versions.oldest == 320);
}

std::vector<std::size_t> groupsNumberedByVersion(const AreaLists& lists, const MenuArea& area,
                                                 const SynchronetVersions& versions) {
  if (!listsMessageGroups(area) || !versions.mayBe(320, 320) || versions.surely(320, 320)) {
    return {};
  }
  const MenuEntries entries = menuEntries(lists, true);
  std::vector<std::size_t> groups;
  for (std::size_t g : entries.listed) {
    const std::vector<const ItemNode*>& shown = entries.shown[g];
    // all_of holds for an empty list as well, so a group without shown items is taken along with
    // one whose items are all restricted; a single open item keeps a group out.
    if (std::all_of(shown.begin(), shown.end(),
                    [](const ItemNode* item) { return restricted(*item); })) {
      groups.push_back(g);
    }
  }
  return groups;
}

MenuEntries menuEntries(const AreaLists& lists, bool emptyGroupsListed) {
  MenuEntries entries;
  ItemsByGroup byGroup(lists);
  // Sized for all groups, listed or not, so that shown[g] can be indexed by position: a `listed`
  // of {0, 2} still goes with three lists.
  entries.shown.resize(lists.groups.size());
  for (std::size_t g = 0; g < lists.groups.size(); ++g) {
    for (const ItemNode* item : byGroup.of(g)) {
      if (!item->eventOnly) entries.shown[g].push_back(item);
    }
    if (emptyGroupsListed || !entries.shown[g].empty()) entries.listed.push_back(g);
  }
  return entries;
}

void warnOldAtCodesInNames(const AreaLists& lists, const MenuEntries& entries, const MenuArea& area,
                           Host& host) {
  auto codeIn = [](std::string_view name) -> std::string_view {
    name = name.substr(0, name.find('\0'));
    for (std::size_t at = name.find('@'); at != std::string_view::npos;
         at = name.find('@', at + 1)) {
      if (std::size_t length = oldAtCodeLength(name, at)) return name.substr(at, length);
    }
    return {};
  };
  for (std::size_t g : entries.listed) {
    const std::string groupMenu = area.groupMenuFileBase.str() + std::to_string(g + 1);
    if (std::string_view code = codeIn(lists.groups[g].name.view()); !code.empty()) {
      warnAtCodeInName(host, area.topMenuFileBase.str() + " and " + groupMenu,
                       lists.groups[g].name.view(), code);
    }
    for (const ItemNode* item : entries.shown[g]) {
      std::string_view name = item->name.view();
      // The cut comes before the search: 66 letters and "@abc@" make 71 characters, so the closing
      // '@' falls away and no code is found.
      name = name.substr(0, std::min<std::size_t>(name.find('\0'), 70));
      if (std::string_view code = codeIn(name); !code.empty()) {
        warnAtCodeInName(host, groupMenu, name, code);
      }
    }
  }
}

}  // namespace zantor
