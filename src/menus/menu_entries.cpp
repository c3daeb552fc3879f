#include "menus/menu_entries.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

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

// The extensions of a menu's files, in the order the BBS looks for them.
constexpr std::array<std::string_view, 6> lookedUp = {".RIP", ".MON", ".ANS",
                                                      ".SEQ", ".MSG", ".ASC"};

// The parts of a file name that the BBS may show for a menu: <stem>.<ext>, <stem>.<N>col.<ext>
// or <stem>.c<N>.<ext>.
struct MenuFileName {
  std::string stem;  // in lower case
  std::size_t extension;
  int variant;  // as in ShadowingMenus::Hider
  unsigned columns;
};

std::optional<unsigned> columnsIn(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned columns = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    columns = columns * 10 + static_cast<unsigned>(c - '0');
  }
  return columns;
}

std::optional<MenuFileName> menuFileName(std::string_view name) {
  // Every extension here is "." and three letters: most names fail at the dot.
  if (name.size() < 5 || name[name.size() - 4] != '.') return std::nullopt;
  const std::string_view extension = name.substr(name.size() - 4);
  auto known = std::find_if(lookedUp.begin(), lookedUp.end(), [&](std::string_view e) {
    return host::equalsIgnoringAsciiCase(e, extension);
  });
  if (known == lookedUp.end()) return std::nullopt;
  MenuFileName parts{{}, static_cast<std::size_t>(known - lookedUp.begin()), 2, 0};
  std::string_view stem = name.substr(0, name.size() - 4);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    const std::string_view width = stem.substr(dot + 1);
    std::optional<unsigned> columns;
    if (width.size() > 3 && host::equalsIgnoringAsciiCase(width.substr(width.size() - 3), "col")) {
      columns = columnsIn(width.substr(0, width.size() - 3));
      parts.variant = 0;
    } else if (width.size() > 1 && (width[0] == 'c' || width[0] == 'C')) {
      columns = columnsIn(width.substr(1));
      parts.variant = 1;
    }
    if (columns) {
      parts.columns = *columns;
      stem = stem.substr(0, dot);
    } else {
      parts.variant = 2;
    }
  }
  if (stem.empty()) return std::nullopt;
  parts.stem = host::asciiLowerCase(stem);
  return parts;
}

// The callers a file is shown to, for the warning: nothing where it is every caller.
std::string shownTo(std::string_view language, int variant, unsigned columns) {
  std::string text;
  if (!language.empty()) text = " to callers whose language is " + std::string(language);
  if (variant == 2) return text;
  text += language.empty() ? " to callers with " : ", with ";
  if (variant == 0) text += "exactly ";
  text += std::to_string(columns);
  text += variant == 0 ? " columns" : " columns or more";
  return text;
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

ShadowingMenus::ShadowingMenus(const Config& config, Host& host)
    : host_(host), menuDirectory_(config.menuDirectory.str()) {
  const std::string& menuDirectory = menuDirectory_;
  const std::string mods = config.synchronetPath.str() + "MODS\\TEXT\\MENU\\";
  std::optional<std::filesystem::path> modsId = host.files.identityOf(mods);
  // Where the menus are written to MODS\TEXT\MENU\ itself, its .ASC and .RIP are these.
  const bool modsIsOurs = modsId && modsId == host.files.identityOf(menuDirectory);
  std::vector<std::string> bases;
  if (modsId) bases.push_back(mods);
  if (!modsIsOurs) bases.push_back(menuDirectory);
  // The languages' folders come first, each language's tried for its callers alone.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> languages;
  for (const std::string& base : bases) {
    std::vector<std::string> names = host.files.namesIn(base);
    const char separator = base.empty() || base.back() != '/' ? '\\' : '/';
    for (const std::string& name : names) {
      // A menu's name has an extension; a folder of a language has none.
      if (name.find('.') != std::string::npos) continue;
      std::string folder = base + name + separator;
      if (!host.files.namesIn(folder).empty()) {
        languages[host::asciiLowerCase(name)].emplace_back(std::move(folder), name);
      }
    }
  }
  std::size_t chain = 0;
  for (auto& [language, folders] : languages) {
    ++chain;
    for (auto& [folder, name] : folders) addFolder(std::move(folder), chain, name, false);
  }
  if (modsId) addFolder(mods, 0, {}, modsIsOurs);
  if (!modsIsOurs) addFolder(menuDirectory, 0, {}, true);
  for (auto& [stem, hiders] : hiders_) {
    std::stable_sort(hiders.begin(), hiders.end(), [](const Hider& a, const Hider& b) {
      return std::tie(a.folder, a.extension, a.variant, a.columns) <
             std::tie(b.folder, b.extension, b.variant, b.columns);
    });
  }
}

void ShadowingMenus::addFolder(std::string directory, std::size_t chain, std::string language,
                               bool ours) {
  const std::size_t folder = folders_.size();
  for (const std::string& name : host_.files.namesIn(directory)) {
    std::optional<MenuFileName> parts = menuFileName(name);
    if (!parts) continue;
    const bool rip = parts->extension == 0;
    // The menu directory's own .ASC and .RIP are the menus written there.
    if (ours && parts->variant == 2 && (rip || parts->extension == lookedUp.size() - 1)) continue;
    hiders_[parts->stem].push_back(
        {folder, parts->extension, parts->variant, parts->columns, directory + name, rip});
  }
  folders_.push_back({std::move(directory), chain, std::move(language)});
}

void ShadowingMenus::warnFor(std::string_view stem) {
  auto found = hiders_.find(host::asciiLowerCase(stem));
  if (found == hiders_.end()) return;
  std::vector<std::size_t> chainsDone;
  for (const Hider& hider : found->second) {
    const Folder& folder = folders_[hider.folder];
    if (std::find(chainsDone.begin(), chainsDone.end(), folder.chain) != chainsDone.end()) {
      continue;
    }
    // A file shown to every width of terminal is the last these callers can be shown.
    if (hider.variant == 2) chainsDone.push_back(folder.chain);
    // Both as they are on the disk, the written menu as it is named there or will be.
    std::string text = host_.files.shownPath(hider.path);
    text += " is shown by the BBS in place of ";
    text += host_.files.shownPath(
        menuDirectory_ + std::string(stem) + (hider.rip ? ".RIP" : ".ASC"), host::NewName::bbsMenu);
    text += shownTo(folder.language, hider.variant, hider.columns);
    text += "; remove or rename it to have the new menu shown.";
    warn(host_, text);
  }
}

}  // namespace zantor
