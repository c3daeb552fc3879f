#include "menus/menu_writer.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/failures.h"
#include "host/messages.h"
#include "host/ordered_jobs.h"
#include "host/text.h"
#include "menus/caller_patterns.h"
#include "menus/menu_entries.h"
#include "menus/menu_head.h"
#include "menus/menu_lines.h"
#include "menus/rip_layout.h"
#include "menus/rip_text.h"

namespace zantor {

namespace {

using namespace menu_lines;

// The loads of one area's two colour files. Each file is read at its first load and its
// values are put in force again at the later ones, as a new read would give them: between two
// loads nothing writes a colour file. The run writes a colour file only when it is missing,
// at that first load, and otherwise only menus, whose names end in .ASC and .RIP.
class ColorLoads {
 public:
  ColorLoads(ColorSet& colors, Host& host) : colors_(colors), host_(host) {}

  void load(std::string_view headBase) {
    for (const auto& [stem, values] : kept_) {
      if (stem == headBase) {
        applyColorFile(colors_, values);
        return;
      }
    }
    ColorFileValues values = readColorFile(headBase, host_);
    applyColorFile(colors_, values);
    if (values.stored) kept_.emplace_back(std::string(headBase), values);
  }

  // Whether a load of this colour file reads and writes no file any more.
  bool isKept(std::string_view headBase) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const auto& kept) { return kept.first == headBase; });
  }

 private:
  ColorSet& colors_;
  Host& host_;
  std::vector<std::pair<std::string, ColorFileValues>> kept_;
};

// What every menu of one area is written from, and the colour loads they share.
struct AreaMenus {
  AreaMenus(const Config& config, const AreaLists& lists, const MenuArea& area, ColorSet& colors,
            MenuCounts& counts, Host& host, PerCallerBlocks blocks)
      : config(config),
        lists(lists),
        area(area),
        colors(colors),
        counts(counts),
        host(host),
        entries(menuEntries(lists, listsEmptyGroups(area))),
        groupCount(static_cast<int>(entries.listed.size())),
        programArea(host::equalsIgnoringAsciiCase(area.topMenuFileBase, "XTRN_SEC")),
        leftAligned(host::equalsIgnoringAsciiCase(area.groupMenuHeadBase, "TEXTLIST")),
        colorLoads(colors, host),
        groupHeads(area.groupMenuHeadBase),
        blocks(blocks),
        textArea(host::equalsIgnoringAsciiCase(area.topMenuFileBase, "TEXT_SEC")) {
    topPatterns = topListPatterns(lists, entries, listsEmptyGroups(area));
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

  // The blocks of a list, or null where it is written once for all callers.
  const CallerPatterns* blocksOf(const CallerPatterns& patterns) const {
    if (blocks != PerCallerBlocks::written) return nullptr;
    return patterns.outcome == PatternOutcome::perCaller ? &patterns : nullptr;
  }

  static CallerPatterns topListPatterns(const AreaLists& lists, const MenuEntries& entries,
                                        bool emptyGroupsListed) {
    // A list with no requirement at all is the same for every caller, as the default says.
    auto restricted = [&](std::size_t g) {
      const std::vector<const ItemNode*>& shown = entries.shown[g];
      return !lists.groups[g].requirement.empty() ||
             (!emptyGroupsListed &&
              std::any_of(shown.begin(), shown.end(),
                          [](const ItemNode* item) { return !item->requirement.empty(); }));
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
  const bool textArea;  ///< TEXT<n> follows the caller's own list
  CallerPatterns topPatterns;
  std::vector<CallerPatterns> groupPatterns;                    ///< per group position
  std::vector<std::pair<std::string, std::size_t>> blockMenus;  ///< menus written with blocks
};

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
      return {false, "\"" + patterns.refused + "\" cannot be written in an @SHOW code"};
    case PatternOutcome::tooManyPatterns:
      return {false,
              "the list would need more than " + std::to_string(maxCallerPatterns) + " blocks"};
    case PatternOutcome::conditionTooLong:
      return {false, "a block's requirement would not fit in an @SHOW code"};
    case PatternOutcome::sameForAll:
    case PatternOutcome::perCaller:
      break;
  }
  return {true, {}};
}

// The top menu, open while the group menus are written: one entry per group.
struct TopMenu {
  MenuPair files;
  ButtonLayout layout;
  MenuPlan plan;
  std::vector<std::string> ripTexts;  ///< of the entries the plan shows
};

// `ripTitle` is cut to the title bar already (topTitleText, groupTitleText).
void writeMenuTitle(MenuText& asc, MenuText& rip, std::string_view ascTitle,
                    std::string_view ripTitle, const ColorSet& colors) {
  asc << "\1n" << colors.headingColorAsc << ascTitle;
  rip << ripTitleStyle;
  rip << "!|c" << colors.headingColorRip << "|Y07000100|@0K0F" << ripTitle;
}

// A menu as written, before it replaces its files, and what the console is to show of it
// then.
struct WrittenMenu {
  std::size_t number = 0;  ///< of its file: <groupMenuFileBase><number>
  MenuPair files;
  std::size_t progressDots = 0;
  std::vector<std::pair<std::string, std::size_t>> blockMenus;  ///< written with blocks
};

// The end of a list: the line that tells of entries without buttons, and the quit button.
void writeListEnd(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                  const ColorSet& colors) {
  writeMoreEntries(rip, layout, plan, colors);
  writeQuit(rip, layout, colors);
}

// The end of every menu: the credits and, for programs, the prompt.
void writeMenuClose(MenuText& asc, MenuText& rip, const AreaMenus& menus) {
  asc << ascCredit;
  rip << ripCredit;
  if (menus.programArea) asc << "\n\1n" << menus.config.externalProgramPromptAsc << "\n";
}

// The end of every menu: the quit button, the credits and, for programs, the prompt.
void writeMenuEnd(MenuText& asc, MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                  AreaMenus& menus) {
  writeListEnd(rip, layout, plan, menus.colors);
  writeMenuClose(asc, rip, menus);
}

// One whole list: its ASC lines, and its RIP buttons from the entry style to the quit button,
// laid out for its own count. `ascNames` and `ripNames` name the same entries.
void writeList(MenuText& asc, MenuText& rip, const std::vector<std::string_view>& ascNames,
               const std::vector<std::string_view>& ripNames, bool leftAligned, bool groupMenu,
               const AreaMenus& menus, const ColorSet& colors) {
  const int count = static_cast<int>(ascNames.size());
  writeEntryStyle(rip, colors.numbersColorRip);
  ButtonLayout layout;
  startLayout(layout, count, menus.config.minimumColumns, leftAligned);
  const MenuPlan plan = planMenu(count, menus.config.minimumColumns);
  const std::vector<std::string_view> shown(
      ripNames.begin(), ripNames.begin() + static_cast<std::ptrdiff_t>(plan.shownEntries));
  const std::vector<std::string> ripTexts =
      entryRipTexts(shown, menus.config.minimumColumns, leftAligned, groupMenu);
  for (int k = 1; k <= count; ++k) {
    writeAscEntry(asc, k, ascNames[static_cast<std::size_t>(k - 1)], colors);
    if (k <= plan.shownEntries) {
      writeEntry(rip, layout, k, count, ripTexts[static_cast<std::size_t>(k - 1)], colors);
      advanceLayout(layout);
    }
  }
  writeListEnd(rip, layout, plan, colors);
}

void openTopMenu(TopMenu& top, AreaMenus& menus) {
  const MenuArea& area = menus.area;
  openMenuPair(top.files, menus.config.menuDirectory.str() + area.topMenuFileBase.str(),
               menus.host);
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  writeMenuHead(area.topMenuHeadBase, top.files.asc, top.files.rip, menus.host);
  menus.colorLoads.load(area.topMenuHeadBase);
  writeMenuTitle(asc, rip, area.topMenuTitleAsc, topTitleText(area.topMenuTitleRip), menus.colors);
  asc << "\n\n";
  rip << "\n";
  // A list in blocks is written whole at the end, one block per caller pattern.
  if (menus.blocksOf(menus.topPatterns)) return;
  writeEntryStyle(rip, menus.colors.numbersColorRip);
  startLayout(top.layout, menus.groupCount, menus.config.minimumColumns, false);
  top.plan = planMenu(menus.groupCount, menus.config.minimumColumns);
  std::vector<std::string_view> names;
  names.reserve(static_cast<std::size_t>(top.plan.shownEntries));
  for (int k = 0; k < top.plan.shownEntries; ++k) {
    std::size_t g = menus.entries.listed[static_cast<std::size_t>(k)];
    names.push_back(shownName(menus.lists.groups[g].name));
  }
  top.ripTexts = entryRipTexts(names, menus.config.minimumColumns, false, false);
}

void writeTopEntry(TopMenu& top, int number, std::string_view groupName, AreaMenus& menus) {
  if (menus.blocksOf(menus.topPatterns)) {
    restartProgressRow(menus.host);
    return;
  }
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  menus.colorLoads.load(menus.area.topMenuHeadBase);
  writeAscEntry(asc, number, groupName, menus.colors);
  restartProgressRow(menus.host);
  if (number <= top.plan.shownEntries) {
    writeEntry(rip, top.layout, number, menus.groupCount,
               top.ripTexts[static_cast<std::size_t>(number - 1)], menus.colors);
    advanceLayout(top.layout);
  }
  checkWritten(top.files, menus.host);
}

// The title and the list of the group at 0-based position `g`, in blocks where its callers
// number it differently.
void writeGroupSection(MenuText& asc, MenuText& rip, std::size_t g, bool inBlock,
                       const AreaMenus& menus, const ColorSet& colors, WrittenMenu& menu) {
  const std::string_view groupName = shownName(menus.lists.groups[g].name);
  GroupTitleText ripTitle = groupTitleText(menus.area.groupMenuTitlePrefixRip, groupName);
  writeMenuTitle(asc, rip, menus.area.groupMenuTitlePrefixAsc, ripTitle.prefix, colors);
  asc << " \1n" << colors.namesColorAsc << groupName << "\n\n";
  rip << " |c" << colors.namesColorRip << "|T" << ripTitle.name << "\n";

  const std::vector<const ItemNode*>& items = menus.entries.shown[g];
  auto writeItems = [&](const std::vector<std::size_t>& which) {
    std::vector<std::string_view> ascNames;
    std::vector<std::string_view> ripNames;
    for (std::size_t i : which) {
      ascNames.push_back(shownName(items[i]->name, 70));
      ripNames.push_back(shownName(items[i]->name));
    }
    writeList(asc, rip, ascNames, ripNames, menus.leftAligned, true, menus, colors);
  };
  // One dot per item, however many blocks show it.
  auto dots = [&] { menu.progressDots += items.size(); };
  // Blocks do not nest: a section that is a block of its own is written as one list.
  const CallerPatterns* blocks = inBlock ? nullptr : menus.blocksOf(menus.groupPatterns[g]);
  if (!blocks) {
    std::vector<std::size_t> all(items.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    writeItems(all);
    dots();
    return;
  }
  for (const CallerPattern& pattern : blocks->patterns) {
    asc << pattern.code;
    rip << pattern.code;
    writeItems(pattern.entries);
  }
  asc << showEnd;
  rip << showEnd;
  dots();
  menu.blockMenus.emplace_back(menus.area.groupMenuFileBase.str() + std::to_string(g + 1),
                               blocks->patterns.size());
}

// Group menu <groupMenuFileBase><number>. Each section is a group's position and the code of
// the block that shows it; a single section without a code is shown to everyone. Several are
// written only for the text-section menus, whose number is the caller's own position.
struct Section {
  std::string_view code;
  std::size_t group;
};

std::string groupMenuStem(std::size_t number, const AreaMenus& menus) {
  return menus.config.menuDirectory.str() + menus.area.groupMenuFileBase.str() +
         std::to_string(number);
}

// What follows the heads of group menu `number`, in `colors`.
void writeGroupMenuBody(WrittenMenu& menu, std::size_t number, const std::vector<Section>& sections,
                        const AreaMenus& menus, const ColorSet& colors) {
  MenuText asc(menu.files.asc);
  MenuText rip(menu.files.rip);
  for (const Section& section : sections) {
    asc << section.code;
    rip << section.code;
    writeGroupSection(asc, rip, section.group, !section.code.empty(), menus, colors, menu);
  }
  if (!sections.front().code.empty()) {
    asc << showEnd;
    rip << showEnd;
    menu.blockMenus.emplace_back(menus.area.groupMenuFileBase.str() + std::to_string(number),
                                 sections.size());
  }
  writeMenuClose(asc, rip, menus);
  ++menu.progressDots;
}

// A group menu's files replace the old ones, in the order of the groups, once the console has
// shown the menu's progress.
void commitGroupMenu(WrittenMenu& menu, AreaMenus& menus) {
  // A file that could not be created ends the run before the menu shows any progress, as
  // where it is created here.
  if (!menu.files.asc.isOpen() || !menu.files.rip.isOpen()) checkWritten(menu.files, menus.host);
  for (std::size_t d = 0; d < menu.progressDots; ++d) progressDot(menus.host);
  commitMenuPair(menu.files, menus.counts, menus.host);
  for (auto& block : menu.blockMenus) menus.blockMenus.push_back(std::move(block));
}

void writeGroupMenu(std::size_t number, const std::vector<Section>& sections, AreaMenus& menus) {
  WrittenMenu menu;
  openMenuPair(menu.files, groupMenuStem(number, menus), menus.host);
  menus.groupHeads.write(menu.files.asc, menu.files.rip, menus.host);
  menus.colorLoads.load(menus.area.groupMenuHeadBase);
  writeGroupMenuBody(menu, number, sections, menus, menus.colors);
  commitGroupMenu(menu, menus);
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

// Where the group at `position` (0-based, in the top menu's order) has its menu: the file's
// number and what it shows.
struct GroupMenuPlace {
  std::size_t number;
  std::vector<Section> sections;
};

GroupMenuPlace groupMenuPlace(std::size_t position, const AreaMenus& menus) {
  // The top menu numbers the groups it lists; a group menu keeps its group's position, but
  // the text-section menu is opened by the section's position in the caller's own list.
  const std::size_t g = menus.entries.listed[position];
  const CallerPatterns* textBlocks = menus.textArea ? menus.blocksOf(menus.topPatterns) : nullptr;
  if (!textBlocks) return {g + 1, {{{}, g}}};
  return {position + 1, sectionsAtPosition(position + 1, *textBlocks, menus)};
}

// A group menu written on a worker thread: its heads, known by now, its body and the end of the
// comparison with the files there. Nothing is shown and nothing replaced; a file that could not
// be created or written tells so at its commit.
void writeGroupMenuFiles(WrittenMenu& menu, std::size_t position, const AreaMenus& menus,
                         const ColorSet& colors) {
  const GroupMenuPlace place = groupMenuPlace(position, menus);
  menu.number = place.number;
  createMenuPair(menu.files, groupMenuStem(place.number, menus), menus.host);
  menus.groupHeads.writeKept(menu.files.asc, menu.files.rip);
  writeGroupMenuBody(menu, place.number, place.sections, menus, colors);
  menu.files.asc.finishWriting();
  menu.files.rip.finishWriting();
}

// How many threads write the group menus after the first: none where the file system is for
// one thread, or where a group menu's heads or colours still read or write a file (a head too
// long to keep, a colour file that could not be created); otherwise one per core, up to eight,
// for the comparisons with the menus there and the text of the menus (more gained nothing on
// the benchmark's large BBS, and each holds its own write blocks). Each menu still replaces
// its files on the run's own thread, in the order of the groups, as one written there would.
unsigned groupMenuWorkers(const AreaMenus& menus) {
  if (!menus.host.files.sharesAcrossThreads() || !menus.groupHeads.readsNoFile() ||
      !menus.colorLoads.isKept(menus.area.groupMenuHeadBase)) {
    return 0;
  }
  return std::min(8u, std::thread::hardware_concurrency());
}

void finishTopMenu(TopMenu& top, AreaMenus& menus) {
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  menus.colorLoads.load(menus.area.topMenuHeadBase);
  if (const CallerPatterns* blocks = menus.blocksOf(menus.topPatterns)) {
    for (const CallerPattern& pattern : blocks->patterns) {
      asc << pattern.code;
      rip << pattern.code;
      std::vector<std::string_view> names;
      for (std::size_t e : pattern.entries) {
        names.push_back(shownName(menus.lists.groups[menus.entries.listed[e]].name));
      }
      writeList(asc, rip, names, names, false, false, menus, menus.colors);
    }
    asc << showEnd;
    rip << showEnd;
    writeMenuClose(asc, rip, menus);
    menus.blockMenus.emplace_back(menus.area.topMenuFileBase.str(), blocks->patterns.size());
  } else {
    writeMenuEnd(asc, rip, top.layout, top.plan, menus);
  }
  rip << ripSceneEnd;
  progressDot(menus.host);
  commitMenuPair(top.files, menus.counts, menus.host);
}

}  // namespace

void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, MenuCounts& counts, Host& host, PerCallerBlocks blocks) {
  AreaMenus menus(config, lists, area, colors, counts, host, blocks);
  warnRestrictedBeforeOpen(lists, menus.entries, area, host, [&](std::optional<std::size_t> group) {
    return fallbackFor(group ? menus.groupPatterns[*group] : menus.topPatterns, blocks);
  });
  // Listed for the menus that would hide ours before the first menu is placed there, so that
  // the menu directory is listed once, whole.
  ShadowingMenus shadows(config, host);
  TopMenu top;
  openTopMenu(top, menus);
  shadows.warnFor(area.topMenuFileBase);
  // The first group menu is written here, and reads its heads and colour file; the others may
  // then be written by worker threads, a few at a time, and handed back in order.
  constexpr std::size_t menusPerJob = 8;
  ColorSet groupColors;
  std::optional<host::OrderedJobs<std::vector<WrittenMenu>>> workers;
  std::vector<WrittenMenu> written;
  const std::size_t groups = menus.entries.listed.size();
  for (std::size_t position = 0; position < groups; ++position) {
    const std::size_t g = menus.entries.listed[position];
    writeTopEntry(top, static_cast<int>(position) + 1, shownName(lists.groups[g].name), menus);
    std::size_t number = 0;
    if (workers) {
      const std::size_t job = (position - 1) / menusPerJob;
      if ((position - 1) % menusPerJob == 0) written = workers->take(job);
      WrittenMenu& menu = written[(position - 1) % menusPerJob];
      number = menu.number;
      menus.colorLoads.load(area.groupMenuHeadBase);  // kept: as a group menu here loads it
      commitGroupMenu(menu, menus);
    } else {
      const GroupMenuPlace place = groupMenuPlace(position, menus);
      number = place.number;
      writeGroupMenu(place.number, place.sections, menus);
      const unsigned threads = position == 0 && groups > 2 ? groupMenuWorkers(menus) : 0;
      if (threads > 1) {
        groupColors = menus.colors;
        const std::size_t jobs = (groups - 1 + menusPerJob - 1) / menusPerJob;
        workers.emplace(jobs, threads, threads + 1,
                        [&](std::size_t job, std::vector<WrittenMenu>& menusOfJob) {
                          const std::size_t from = 1 + job * menusPerJob;
                          menusOfJob.resize(std::min(groups - from, menusPerJob));
                          for (std::size_t k = 0; k < menusOfJob.size(); ++k) {
                            writeGroupMenuFiles(menusOfJob[k], from + k, menus, groupColors);
                          }
                        });
      }
    }
    shadows.warnFor(area.groupMenuFileBase.str() + std::to_string(number));
  }
  workers.reset();
  finishTopMenu(top, menus);
  for (const auto& [menu, count] : menus.blockMenus) showCallerPatterns(host, menu, count);
}

}  // namespace zantor
