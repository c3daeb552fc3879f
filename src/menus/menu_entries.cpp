#include "menus/menu_entries.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "host/text.h"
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
  text += last
              ? "), which not every caller may use: a caller who does not meet it has a shorter "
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

}  // namespace

bool listsEmptyGroups(const MenuArea& area) {
  return host::equalsIgnoringAsciiCase(area.topMenuFileBase, "XTRN_SEC") ||
         host::equalsIgnoringAsciiCase(area.topMenuFileBase, "TEXT_SEC");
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
                              const MenuArea& area, Host& host, const FallbackOf& fallback) {
  auto fallbackOf = [&](std::optional<std::size_t> group) {
    return fallback ? fallback(group) : ListFallback{};
  };
  // Per list, its first restricted entry, and whether an open one follows it.
  std::optional<std::size_t> firstRestricted;
  bool openAfter = false;
  for (std::size_t g : entries.listed) {
    if (restricted(lists.groups[g], entries.shown[g], listsEmptyGroups(area))) {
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

ShadowingMenus::ShadowingMenus(const Config& config, Host& host)
    : host_(host), menuDirectory_(config.menuDirectory.str()) {
  const std::string& menuDirectory = menuDirectory_;
  const std::string mods = config.synchronetPath.str() + "MODS\\TEXT\\MENU\\";
  std::optional<std::filesystem::path> modsId = host.files.identityOf(mods);
  // Where the menus are written to MODS\TEXT\MENU\ itself, its .ASC and .RIP are these.
  const bool modsIsOurs = modsId && modsId == host.files.identityOf(menuDirectory);
  if (modsId) {
    for (std::string_view extension : {".RIP", ".MON", ".ANS", ".SEQ", ".MSG", ".ASC"}) {
      if (!modsIsOurs || (extension != ".RIP" && extension != ".ASC")) {
        places_.push_back({mods, extension, {}});
      }
    }
  }
  if (!modsIsOurs) {
    for (std::string_view extension : {".MON", ".ANS", ".SEQ", ".MSG"}) {
      places_.push_back({menuDirectory, extension, {}});
    }
  }
  for (Place& place : places_) {
    for (std::string_view name : host.files.namesIn(place.directory)) {
      const std::size_t stem = name.size() - place.extension.size();
      // Every extension here is "." and three letters: most names fail at the dot.
      if (name.size() > place.extension.size() && name[stem] == '.' &&
          host::equalsIgnoringAsciiCase(name.substr(stem), place.extension)) {
        place.stems.insert(host::asciiLowerCase(name.substr(0, stem)));
      }
    }
  }
}

void ShadowingMenus::warnFor(std::string_view stem) {
  const std::string lowerStem = host::asciiLowerCase(stem);
  for (const Place& place : places_) {
    if (place.stems.count(lowerStem) == 0) continue;
    std::string path = place.directory;
    path += stem;
    path += place.extension;
    std::optional<std::filesystem::path> found = host_.files.findExisting(path);
    if (!found) continue;
    // Both as they are on the disk, the written menu as it is named there or will be.
    std::string text = host_.files.shownPath(place.directory + found->filename().string());
    text += " is shown by the BBS in place of ";
    text += host_.files.shownPath(
        menuDirectory_ + std::string(stem) + (place.extension == ".RIP" ? ".RIP" : ".ASC"),
        host::NewName::bbsMenu);
    text += "; remove or rename it to have the new menu shown.";
    warn(host_, text);
    return;
  }
}

}  // namespace zantor
