#include "menus/numbering_warnings.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "menus/requirement_syntax.h"

namespace zantor {

namespace {

// The most entries or menus a warning names; the rest it counts.
constexpr std::size_t namedAtMost = 5;

// A requirement of nothing the BBS knows lets every caller in.
bool restricted(const Requirement& requirement) {
  return !requirement.empty() && !compileRequirement(requirement.view()).empty();
}

// A listed group is restricted by its own requirement, or when every entry it lists is, where
// a caller is offered only groups with entries he may use.
std::optional<std::string> groupRestriction(const GroupNode& group,
                                            const std::vector<const ItemNode*>& shown,
                                            bool emptyGroupsListed) {
  if (restricted(group.requirement)) return group.requirement.str();
  if (shown.empty() || emptyGroupsListed) return std::nullopt;
  for (const ItemNode* item : shown) {
    if (!restricted(item->requirement)) return std::nullopt;
  }
  return "all of its entries are restricted";
}

// One list as its warning sees it: per entry, in list order, its name and its restriction.
struct ListOfEntries {
  std::string menu;
  std::vector<std::string_view> names;
  std::vector<std::optional<std::string>> restrictions;
};

template <typename Named>
std::string listed(const std::vector<Named>& items, std::size_t count,
                   const std::function<std::string(const Named&)>& name) {
  std::string out;
  const std::size_t named = std::min(items.size(), namedAtMost);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) out += i + 1 == named && items.size() <= namedAtMost ? " and " : ", ";
    out += name(items[i]);
  }
  if (count > named) out += " and " + std::to_string(count - named) + " more";
  return out;
}

// "SUBS2 lists "Sysops" (LEVEL 90) before entries open to more callers: <what he types>".
std::string listWarning(const ListOfEntries& list, std::string_view reason) {
  std::vector<RestrictedEntry> entries;
  bool openAfterRestricted = false;
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    if (list.restrictions[i]) {
      entries.push_back({list.names[i], *list.restrictions[i]});
    } else if (!entries.empty()) {
      openAfterRestricted = true;
    }
  }
  std::set<std::string> requirements;
  for (const RestrictedEntry& entry : entries) requirements.insert(entry.requirement);
  const bool one = entries.size() == 1;

  std::string text = list.menu;
  text += openAfterRestricted ? " lists " : " ends with ";
  text += namedEntries(entries);
  if (openAfterRestricted) {
    text += one ? " before entries open to more callers" : " among entries open to more callers";
  }
  text += ": ";
  if (requirements.size() > 1) {
    text +=
        "a caller who does not meet every one of these requirements, even one who meets some, "
        "has the entries numbered without those he may not use, so typing a number shown "
        "selects another entry, or none.";
  } else {
    text +=
        one ? "a caller who does not meet it " : "a caller who does not meet their requirement ";
    text += openAfterRestricted
                ? std::string(one ? "sees the entries after it numbered one lower"
                                  : "sees the entries after them numbered lower") +
                      ", so typing a number shown selects another entry, or none."
                : "sees a shorter list, and typing a number past its end selects the entry of the "
                  "digits the prompt keeps (11 selects 1), or none.";
  }
  if (!reason.empty()) {
    text += " No per-caller blocks were written for it: ";
    text += reason;
    text += '.';
  }
  return text;
}

// TEXT<n> is written for the section at position n of the whole list, but the BBS opens it
// for the section at position n of the caller's own list: the positions where some caller's
// section is another, and the warning that names their menus.
void warnTextMenus(const AreaMenus& menus, const ListOfEntries& top) {
  const std::size_t count = top.names.size();
  std::size_t first = 0;
  while (first < count && !top.restrictions[first]) ++first;
  if (first == count) return;
  std::set<std::size_t> misopened;
  if (!menus.topPatterns.patterns.empty()) {
    for (const CallerPattern& pattern : menus.topPatterns.patterns) {
      for (std::size_t n = 1; n <= pattern.entries.size(); ++n) {
        if (pattern.entries[n - 1] != n - 1) misopened.insert(n);
      }
    }
  } else {
    // Too many kinds of caller to tell apart: every position from the first restricted
    // section on that a caller without it still has.
    for (std::size_t n = first + 1; n < count; ++n) misopened.insert(n);
  }
  if (misopened.empty()) return;
  const std::vector<std::size_t> numbers(misopened.begin(), misopened.end());
  const std::string fileBase = menus.area.groupMenuFileBase.str();
  std::string text = namedMenus(fileBase, numbers);
  text += numbers.size() == 1 ? " follows " : " follow ";
  // The order that causes it: the sections as the top menu lists them, the restricted ones
  // with their requirements.
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  text += "the order of " + top.menu + ", " +
          listed<std::size_t>(order, count,
                              [&](const std::size_t& i) {
                                std::string section = "\"" + std::string(top.names[i]) + "\"";
                                if (top.restrictions[i])
                                  section += " (" + *top.restrictions[i] + ")";
                                return section;
                              }) +
          ", but the BBS opens " + fileBase + "<n> by the section's place in the caller's own list";
  // The first open section after it, as a caller who may use none of the restricted ones
  // finds it: at the place of the open sections before it, one past them.
  std::size_t open = first + 1;
  while (open < count && top.restrictions[open]) ++open;
  if (open < count) {
    std::size_t place = 1;
    for (std::size_t i = 0; i < open; ++i) place += top.restrictions[i] ? 0 : 1;
    const bool several = std::count_if(top.restrictions.begin(), top.restrictions.end(),
                                       [](const auto& r) { return r.has_value(); }) > 1;
    text += several ? ": a caller who may use none of the restricted sections"
                    : ": a caller who may not use \"" + std::string(top.names[first]) + "\"";
    text += " and picks \"" + std::string(top.names[open]) + "\" is shown " + fileBase +
            std::to_string(place) + ", the files of \"" + std::string(top.names[place - 1]) + "\".";
  } else {
    text += ": a caller who may not use some of them is shown the files of another section.";
  }
  warn(menus.host, text);
}

std::string_view runWideAdvice(PerCallerBlocks blocks) {
  if (blocks == PerCallerBlocks::unknownVersion) {
    return "No per-caller blocks were written: a .cnf configuration does not tell whether the "
           "BBS reads them (3.19 and later do). With --per-caller, as by default for the .ini "
           "configuration of 3.20 and later, each caller sees his own list, numbered as he "
           "types.";
  }
  return "No per-caller blocks were written (--no-per-caller): without it, each caller of "
         "Synchronet 3.19 and later sees his own list, numbered as he types.";
}

}  // namespace

std::string namedEntries(const std::vector<RestrictedEntry>& entries) {
  return listed<RestrictedEntry>(entries, entries.size(), [](const RestrictedEntry& entry) {
    return "\"" + std::string(entry.name) + "\" (" + entry.requirement + ")";
  });
}

std::string namedMenus(std::string_view fileBase, const std::vector<std::size_t>& numbers) {
  return listed<std::size_t>(numbers, numbers.size(), [&](const std::size_t& number) {
    return std::string(fileBase) + std::to_string(number);
  });
}

void warnMisnumberedLists(const AreaMenus& menus) {
  const bool runWide = menus.blocks != PerCallerBlocks::written;
  bool warned = false;
  auto warnFor = [&](const ListOfEntries& list, const CallerPatterns& patterns) {
    if (patterns.outcome == PatternOutcome::sameForAll) return false;
    const ListFallback fallback = fallbackFor(patterns, menus.blocks);
    if (fallback.blocksWritten) return false;
    warn(menus.host, listWarning(list, runWide ? std::string_view() : fallback.reason));
    warned = true;
    return true;
  };

  const bool emptyGroupsListed = menus.emptyGroupsListed;
  ListOfEntries top{menus.area.topMenuFileBase.str(), {}, {}};
  for (std::size_t g : menus.entries.listed) {
    const GroupNode& group = menus.lists.groups[g];
    top.names.push_back(group.name.view());
    top.restrictions.push_back(groupRestriction(group, menus.entries.shown[g], emptyGroupsListed));
  }
  if (warnFor(top, menus.topPatterns) && menus.textArea) warnTextMenus(menus, top);

  for (std::size_t g : menus.entries.listed) {
    ListOfEntries list{menus.area.groupMenuFileBase.str() + std::to_string(g + 1), {}, {}};
    for (const ItemNode* item : menus.entries.shown[g]) {
      list.names.push_back(item->name.view());
      list.restrictions.push_back(restricted(item->requirement)
                                      ? std::optional<std::string>(item->requirement.str())
                                      : std::nullopt);
    }
    warnFor(list, menus.groupPatterns[g]);
  }
  if (warned && runWide) adviseOnce(menus.host, runWideAdvice(menus.blocks));
}

}  // namespace zantor
