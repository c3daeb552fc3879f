#include "menus/area_menus.h"

#include <algorithm>
#include <optional>

#include "host/text.h"
#include "menus/own_menus.h"

namespace zantor {

namespace {

using namespace menu_lines;

CallerPatterns topListPatterns(const AreaLists& lists, const MenuEntries& entries,
                               bool emptyGroupsListed) {
  // A list with no requirement at all is the same for every caller, as the default says.
  auto restricted = [&](std::size_t g) {
    const std::vector<const ItemNode*>& shown = entries.shown[g];
    return !lists.groups[g].requirement.empty() ||
           (!emptyGroupsListed && std::any_of(shown.begin(), shown.end(), [](const ItemNode* item) {
             return !item->requirement.empty();
           }));
  };
  if (std::none_of(entries.listed.begin(), entries.listed.end(), restricted)) return {};
  std::vector<EntryAccess> access;
  for (std::size_t g : entries.listed) {
    EntryAccess entry{lists.groups[g].requirement.str(), std::nullopt};
    // Message groups and file libraries are listed to a caller only with an entry he may use.
    if (!emptyGroupsListed) {
      entry.memberRequirements.emplace();
      for (const ItemNode* item : entries.shown[g]) {
        entry.memberRequirements->push_back(item->requirement.str());
      }
    }
    access.push_back(std::move(entry));
  }
  return callerPatterns(access);
}

// TEXT<position> in blocks: per caller pattern, the section at that position of his list.
// Where every caller who has that position has the same section there, it is written as
// today.
std::vector<Section> sectionsAtPosition(std::size_t position, const CallerPatterns& patterns,
                                        const AreaMenus& menus) {
  const std::vector<std::optional<std::size_t>> at = entriesAtPosition(patterns, position);
  std::vector<Section> sections;
  for (std::size_t p = 0; p < at.size(); ++p) {
    if (at[p]) sections.push_back({patterns.patterns[p].code, menus.entries.listed[*at[p]]});
  }
  const bool same = std::all_of(sections.begin(), sections.end(), [&](const Section& s) {
    return s.group == sections.front().group;
  });
  if (sections.empty() || same) {
    const std::size_t group =
        sections.empty() ? menus.entries.listed[position - 1] : sections.front().group;
    return {{{}, group}};
  }
  return sections;
}

}  // namespace

void ColorLoads::load(std::string_view headBase) {
  for (const auto& [stem, values] : kept_) {
    if (stem == headBase) {
      applyColorFile(colors_, values);
      return;
    }
  }
  ColorFileValues values = readColorFile(headBase, host_);
  applyColorFile(colors_, values);
  if (values.stored) {
    kept_.emplace_back(std::string(headBase), values);
    return;
  }
  // Told once: each later load tries again, and meets the same.
  if (std::find(unwritable_.begin(), unwritable_.end(), headBase) != unwritable_.end()) return;
  unwritable_.emplace_back(headBase);
  warn(host_, host_.files.shownPath(std::string(headBase) + ".CLR") + " could not be created (" +
                  values.error + "): its menus take the default colours");
}

bool ColorLoads::isKept(std::string_view headBase) const {
  return std::any_of(kept_.begin(), kept_.end(),
                     [&](const auto& kept) { return kept.first == headBase; });
}

AreaMenus::AreaMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                     ColorSet& colors, MenuCounts& counts, Host& host, PerCallerBlocks blocks,
                     SynchronetVersions versions)
    : config(config),
      lists(lists),
      area(area),
      colors(colors),
      counts(counts),
      host(host),
      entries(menuEntries(lists, listsEmptyGroups(area, versions))),
      groupCount(static_cast<int>(entries.listed.size())),
      programArea(host::equalsIgnoringAsciiCase(area.topMenuFileBase, "XTRN_SEC")),
      leftAligned(host::equalsIgnoringAsciiCase(area.groupMenuHeadBase, "TEXTLIST")),
      colorLoads(colors, host),
      groupHeads(area.groupMenuHeadBase),
      blocks(blocks),
      versions(versions),
      emptyGroupsListed(listsEmptyGroups(area, versions)),
      textArea(host::equalsIgnoringAsciiCase(area.topMenuFileBase, "TEXT_SEC")),
      menuRule(menuFileRule(counts.replaceOwn)) {
  topPatterns = topListPatterns(lists, entries, emptyGroupsListed);
  groupPatterns.resize(entries.shown.size());
  for (std::size_t g : entries.listed) {
    // A list with no requirement at all is the same for every caller, as the default says.
    const std::vector<const ItemNode*>& shown = entries.shown[g];
    if (std::all_of(shown.begin(), shown.end(),
                    [](const ItemNode* item) { return item->requirement.empty(); })) {
      continue;
    }
    std::vector<std::string> requirements;
    for (const ItemNode* item : entries.shown[g]) requirements.push_back(item->requirement.str());
    groupPatterns[g] = listCallerPatterns(requirements);
  }
}

const CallerPatterns* AreaMenus::blocksOf(const CallerPatterns& patterns) const {
  if (blocks != PerCallerBlocks::written) return nullptr;
  return patterns.outcome == PatternOutcome::perCaller ? &patterns : nullptr;
}

// Why a list that callers number differently is written once for all, or that it is not.
ListFallback fallbackFor(const CallerPatterns& patterns, PerCallerBlocks blocks) {
  if (patterns.outcome == PatternOutcome::sameForAll) return {};
  if (blocks == PerCallerBlocks::unknownVersion) {
    return {false,
            "a .cnf configuration does not tell whether the BBS (3.19 or later) reads them; "
            "--per-caller writes them"};
  }
  if (blocks == PerCallerBlocks::turnedOff) return {false, "--no-per-caller"};
  switch (patterns.outcome) {
    case PatternOutcome::unwritableRequirement:
      if (patterns.refusedByTheBbs) {
        return {false, "the BBS itself misreads \"" + patterns.refused + "\""};
      }
      return {false, "\"" + patterns.refused + "\" cannot be written in an @SHOW code"};
    case PatternOutcome::tooManyPatterns:
      return {false,
              "the list would need more than " + std::to_string(maxCallerPatterns) + " blocks"};
    case PatternOutcome::conditionTooLong:
      return {false, "a block's requirement would not fit in an @SHOW code"};
    case PatternOutcome::nestsMisread:
      return {false, "a block's requirement would nest deeper than the BBS reads it rightly"};
    case PatternOutcome::sameForAll:
    case PatternOutcome::perCaller:
      break;
  }
  return {true, {}};
}

GroupMenuPlace groupMenuPlace(std::size_t position, const AreaMenus& menus) {
  // The top menu numbers the groups it lists; a group menu keeps its group's position, but
  // the text-section menu is opened by the section's position in the caller's own list.
  const std::size_t g = menus.entries.listed[position];
  const CallerPatterns* textBlocks = menus.textArea ? menus.blocksOf(menus.topPatterns) : nullptr;
  if (!textBlocks) return {g + 1, {{{}, g}}};
  return {position + 1, sectionsAtPosition(position + 1, *textBlocks, menus)};
}

// A group menu written on a worker thread: its heads, known by now, its body and the end of the

std::string groupMenuStem(std::size_t number, const AreaMenus& menus) {
  return menus.config.menuDirectory.str() + menus.area.groupMenuFileBase.str() +
         std::to_string(number);
}

}  // namespace zantor
