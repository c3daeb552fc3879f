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
bool restricted(const Requirement& requirement) {
  return !requirement.empty() && !compileRequirement(requirement.view()).empty();
}

bool restricted(const ItemNode& item) { return restricted(item.requirement); }

// A listed group is restricted by its own requirement, or when every entry it lists is, where
// a caller is offered only groups with entries he may use.
bool restricted(const GroupNode& group, const std::vector<const ItemNode*>& shown,
                bool emptyGroupsListed) {
  if (restricted(group.requirement)) return true;
  if (shown.empty() || emptyGroupsListed) return false;
  for (const ItemNode* item : shown) {
    if (!restricted(*item)) return false;
  }
  return true;
}

// `last`: the restricted entries end the list, which no other order mends.
void warnRestricted(Host& host, std::string_view menu, std::string_view entry,
                    std::string_view requirement, std::string_view reason, bool last) {
  std::string text(menu);
  text += last ? " ends with \"" : " lists \"";
  text += entry;
  text += "\" (";
  text += requirement;
  text += last ? "), which not every caller may use: a caller who does not meet it has a shorter "
                 "list, and the BBS's number prompt refuses each digit that would pass its end, "
                 "so typing a number shown past it gives him the entry of the digits it kept "
                 "(1 for 11), or none."
               : ") before entries open to more callers: the BBS numbers only what each caller "
                 "may use, so a caller who does not meet it types the number of another entry "
                 "than the one shown.";
  if (!reason.empty()) {
    text += "\nNo per-caller blocks were written: ";
    text += reason;
    text += '.';
  }
  if (!last) text += "\nMove it to the end of its list in SCFG.";
  warn(host, text);
}

std::string requirementOf(const GroupNode& group) {
  if (restricted(group.requirement)) return "requires " + group.requirement.str();
  return "all of its entries are restricted";
}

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
  entries.shown.resize(lists.groups.size());
  for (std::size_t g = 0; g < lists.groups.size(); ++g) {
    for (const ItemNode* item : byGroup.of(g)) {
      if (!item->eventOnly) entries.shown[g].push_back(item);
    }
    if (emptyGroupsListed || !entries.shown[g].empty()) entries.listed.push_back(g);
  }
  return entries;
}

void warnRestrictedBeforeOpen(const AreaLists& lists, const MenuEntries& entries,
                              const MenuArea& area, bool emptyGroupsListed, Host& host,
                              const FallbackOf& fallback) {
  auto fallbackOf = [&](std::optional<std::size_t> group) {
    return fallback ? fallback(group) : ListFallback{};
  };
  // Per list, its first restricted entry, and whether an open one follows it.
  std::optional<std::size_t> firstRestricted;
  bool openAfter = false;
  for (std::size_t g : entries.listed) {
    if (restricted(lists.groups[g], entries.shown[g], emptyGroupsListed)) {
      if (!firstRestricted) firstRestricted = g;
    } else if (firstRestricted) {
      openAfter = true;
      break;
    }
  }
  if (firstRestricted) {
    ListFallback top = fallbackOf(std::nullopt);
    if (!top.blocksWritten) {
      const GroupNode& group = lists.groups[*firstRestricted];
      warnRestricted(host, area.topMenuFileBase, group.name, requirementOf(group), top.reason,
                     !openAfter);
    }
  }
  for (std::size_t g : entries.listed) {
    const ItemNode* first = nullptr;
    openAfter = false;
    for (const ItemNode* item : entries.shown[g]) {
      if (restricted(*item)) {
        if (!first) first = item;
      } else if (first) {
        openAfter = true;
        break;
      }
    }
    if (!first) continue;
    ListFallback list = fallbackOf(g);
    if (list.blocksWritten) continue;
    warnRestricted(host, area.groupMenuFileBase.str() + std::to_string(g + 1), first->name,
                   "requires " + first->requirement.str(), list.reason, !openAfter);
  }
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
      name = name.substr(0, std::min<std::size_t>(name.find('\0'), 70));
      if (std::string_view code = codeIn(name); !code.empty()) {
        warnAtCodeInName(host, groupMenu, name, code);
      }
    }
  }
}

}  // namespace zantor
