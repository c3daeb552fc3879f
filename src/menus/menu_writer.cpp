#include "menus/menu_writer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/failures.h"
#include "host/messages.h"
#include "host/text.h"
#include "menus/area_menus.h"
#include "menus/caller_patterns.h"
#include "menus/group_menu_jobs.h"
#include "menus/hiding_menus.h"
#include "menus/menu_entries.h"
#include "menus/menu_head.h"
#include "menus/menu_lines.h"
#include "menus/numbering_warnings.h"
#include "menus/rip_layout.h"
#include "menus/rip_text.h"

namespace zantor {

namespace {

using namespace menu_lines;

// The top menu, open while the group menus are written: one entry per group.
struct TopMenu {
  explicit TopMenu(std::string_view headBase) : heads(headBase) {}

  MenuPair files;
  MenuHeads heads;
  ButtonLayout layout;
  MenuPlan plan;
  std::vector<std::string> ripTexts;     ///< of the entries the plan shows
  std::vector<std::string> narrowTexts;  ///< of every entry
};

// `ascTitle` runs to the end of its line, the BBS's data in it from `dataAt` on; `ripTitle` is
// cut to the title bar already (topTitleText, groupTitleText).
void writeMenuTitle(AscForms& asc, MenuText& rip, std::string_view ascTitle,
                    std::string_view ripTitle, const ColorSet& colors,
                    std::size_t dataAt = std::string_view::npos) {
  std::string line = "\1n";
  line += colors.headingColorAsc;
  const std::size_t titleAt = line.size();
  line += ascTitle;
  writeAscLine(asc, line, dataAt == std::string_view::npos ? dataAt : titleAt + dataAt);
  asc << "\n\n";
  rip << ripTitleStyle;
  // Every text is placed with a move and written at the pen: the BBS of 3.20 and older reads
  // an '@' for the start of an @-code wherever another follows with no blank between.
  rip << "!|c" << colors.headingColorRip << "|Y07000100|m0K0F|T" << ripTitle;
}

// The end of a list: the line that tells of entries without buttons, and the quit button.
void writeListEnd(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                  const ColorSet& colors) {
  writeMoreEntries(rip, layout, plan, colors);
  writeQuit(rip, layout, colors);
}

// The end of every menu: the credits and, for programs, the prompt.
void writeMenuClose(AscForms& asc, MenuText& rip, const AreaMenus& menus) {
  asc << ascCredit;
  rip << ripCredit;
  if (menus.programArea) {
    asc << "\n";
    writeAscLine(asc, "\1n" + menus.config.externalProgramPromptAsc.str());
    asc << "\n";
  }
}

// The end of every menu: the quit button, the credits and, for programs, the prompt.
void writeMenuEnd(AscForms& asc, MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                  AreaMenus& menus) {
  writeListEnd(rip, layout, plan, menus.colors);
  writeMenuClose(asc, rip, menus);
}

// One whole list: its ASC lines, and its RIP buttons from the entry style to the quit button,
// laid out for its own count. `ascNames` and `ripNames` name the same entries.
void writeList(AscForms& asc, MenuText& rip, const std::vector<std::string_view>& ascNames,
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
  const std::vector<std::string> narrowTexts = narrowEntryTexts(ascNames, colors);
  for (int k = 1; k <= count; ++k) {
    writeAscEntry(asc.wide, k, ascNames[static_cast<std::size_t>(k - 1)], colors);
    writeNarrowEntry(asc.narrow, k, narrowTexts[static_cast<std::size_t>(k - 1)], colors);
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
               menus.menuRule, menus.host);
  AscForms asc(top.files);
  MenuText rip(top.files.rip);
  top.heads.write(top.files.asc, top.files.rip, menus.host, &top.files.ascColumns);
  menus.colorLoads.load(area.topMenuHeadBase);
  writeMenuTitle(asc, rip, area.topMenuTitleAsc, topTitleText(area.topMenuTitleRip), menus.colors);
  rip << "\n";
  // A list in blocks is written whole at the end, one block per caller pattern.
  if (menus.blocksOf(menus.topPatterns)) return;
  writeEntryStyle(rip, menus.colors.numbersColorRip);
  startLayout(top.layout, menus.groupCount, menus.config.minimumColumns, false);
  top.plan = planMenu(menus.groupCount, menus.config.minimumColumns);
  std::vector<std::string_view> names;
  names.reserve(menus.entries.listed.size());
  for (std::size_t g : menus.entries.listed) names.push_back(shownName(menus.lists.groups[g].name));
  top.narrowTexts = narrowEntryTexts(names, menus.colors);
  names.resize(static_cast<std::size_t>(top.plan.shownEntries));
  top.ripTexts = entryRipTexts(names, menus.config.minimumColumns, false, false);
}

void writeTopEntry(TopMenu& top, int number, std::string_view groupName, AreaMenus& menus) {
  if (menus.blocksOf(menus.topPatterns)) {
    restartProgressRow(menus.host);
    return;
  }
  AscForms asc(top.files);
  MenuText rip(top.files.rip);
  menus.colorLoads.load(menus.area.topMenuHeadBase);
  writeAscEntry(asc.wide, number, groupName, menus.colors);
  writeNarrowEntry(asc.narrow, number, top.narrowTexts[static_cast<std::size_t>(number - 1)],
                   menus.colors);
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
void writeGroupSection(AscForms& asc, MenuText& rip, std::size_t g, bool inBlock,
                       const AreaMenus& menus, const ColorSet& colors, WrittenMenu& menu) {
  const std::string_view groupName = shownName(menus.lists.groups[g].name);
  GroupTitleText ripTitle = groupTitleText(menus.area.groupMenuTitlePrefixRip, groupName);
  std::string ascTitle = menus.area.groupMenuTitlePrefixAsc.str();
  ascTitle += " \1n";
  ascTitle += colors.namesColorAsc;
  const std::size_t nameAt = ascTitle.size();
  ascTitle += ascDataText(groupName);
  writeMenuTitle(asc, rip, ascTitle, ripTitle.prefix, colors, nameAt);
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

// What follows the heads of group menu `number`, in `colors`.
void writeGroupMenuBody(WrittenMenu& menu, std::size_t number, const std::vector<Section>& sections,
                        const AreaMenus& menus, const ColorSet& colors) {
  AscForms asc(menu.files);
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
// True when the file of the menu's narrow form's name is settled (MenuPair::narrowFormSettled).
bool commitGroupMenu(WrittenMenu& menu, AreaMenus& menus) {
  // A file that could not be created ends the run before the menu shows any progress, as
  // where it is created here.
  if (!menu.files.asc.isOpen() || !menu.files.rip.isOpen() || !menu.files.narrow.error().empty()) {
    checkWritten(menu.files, menus.host);
  }
  for (std::size_t d = 0; d < menu.progressDots; ++d) progressDot(menus.host);
  commitMenuPair(menu.files, menus.counts, menus.host);
  for (auto& block : menu.blockMenus) menus.blockMenus.push_back(std::move(block));
  return menu.files.narrowFormSettled;
}

bool writeGroupMenu(std::size_t number, const std::vector<Section>& sections, AreaMenus& menus) {
  WrittenMenu menu;
  openMenuPair(menu.files, groupMenuStem(number, menus), menus.menuRule, menus.host);
  menus.groupHeads.write(menu.files.asc, menu.files.rip, menus.host, &menu.files.ascColumns);
  menus.colorLoads.load(menus.area.groupMenuHeadBase);
  writeGroupMenuBody(menu, number, sections, menus, menus.colors);
  writeNarrowForm(menu.files, menus.menuRule, menus.host, [&](host::ReplacementFile& narrow) {
    menus.groupHeads.writeNarrow(narrow, menus.host);
  });
  return commitGroupMenu(menu, menus);
}

// A group menu written on a worker thread: its heads, known by now, its body and the end of the
// comparison with the files there. Nothing is shown and nothing replaced; a file that could not
// be created or written tells so at its commit.
void writeGroupMenuFiles(WrittenMenu& menu, std::size_t position, const AreaMenus& menus,
                         const ColorSet& colors) {
  const GroupMenuPlace place = groupMenuPlace(position, menus);
  menu.number = place.number;
  createMenuPair(menu.files, groupMenuStem(place.number, menus), menus.menuRule, menus.host);
  menus.groupHeads.writeKept(menu.files.asc, menu.files.rip, &menu.files.ascColumns);
  writeGroupMenuBody(menu, place.number, place.sections, menus, colors);
  writeNarrowForm(menu.files, menus.menuRule, menus.host,
                  [&](host::ReplacementFile& narrow) { menus.groupHeads.writeNarrowKept(narrow); });
  menu.files.asc.finishWriting();
  menu.files.rip.finishWriting();
  menu.files.narrow.finishWriting();
}

// True when the file of the menu's narrow form's name is settled (MenuPair::narrowFormSettled).
bool finishTopMenu(TopMenu& top, AreaMenus& menus) {
  AscForms asc(top.files);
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
  writeNarrowForm(top.files, menus.menuRule, menus.host, [&](host::ReplacementFile& narrow) {
    top.heads.writeNarrow(narrow, menus.host);
  });
  progressDot(menus.host);
  commitMenuPair(top.files, menus.counts, menus.host);
  return top.files.narrowFormSettled;
}

}  // namespace

void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, MenuCounts& counts, Host& host, PerCallerBlocks blocks,
                SynchronetVersions versions) {
  AreaMenus menus(config, lists, area, colors, counts, host, blocks, versions);
  counts.groupMenus.push_back({area.groupMenuFileBase.str(), lists.groupCount()});
  warnMisnumberedLists(menus);
  if (std::vector<std::size_t> groups = groupsNumberedByVersion(lists, area, versions);
      !groups.empty()) {
    std::vector<std::string_view> names;
    for (std::size_t g : groups) names.push_back(shownName(lists.groups[g].name));
    warnGroupsNumberedBy320(host, area.topMenuFileBase, names);
  }
  if (versions.mayBe(anyOldVersion, 320)) warnOldAtCodesInNames(lists, menus.entries, area, host);
  // Listed for the menus that would hide ours before the first menu is placed there, so that
  // the menu directory is listed once, whole.
  ShadowingMenus shadows(config, host, versions);
  TopMenu top(area.topMenuHeadBase);
  openTopMenu(top, menus);
  // The first group menu is written here, and reads its heads and colour file; the others may
  // then be written by worker threads and handed back in order.
  ColorSet groupColors;
  std::optional<GroupMenuJobs> workers;
  const std::size_t groups = menus.entries.listed.size();
  for (std::size_t position = 0; position < groups; ++position) {
    const std::size_t g = menus.entries.listed[position];
    writeTopEntry(top, static_cast<int>(position) + 1, shownName(lists.groups[g].name), menus);
    std::size_t number = 0;
    bool narrowForm = false;
    if (workers) {
      WrittenMenu& menu = workers->take(position);
      number = menu.number;
      menus.colorLoads.load(area.groupMenuHeadBase);  // kept: as a group menu here loads it
      narrowForm = commitGroupMenu(menu, menus);
    } else {
      const GroupMenuPlace place = groupMenuPlace(position, menus);
      number = place.number;
      narrowForm = writeGroupMenu(place.number, place.sections, menus);
      const unsigned threads = position == 0 && groups > 2 ? groupMenuWorkers(menus) : 0;
      if (threads > 1) {
        groupColors = menus.colors;
        workers.emplace(groups, threads, [&](WrittenMenu& menu, std::size_t at) {
          writeGroupMenuFiles(menu, at, menus, groupColors);
        });
      }
    }
    shadows.warnFor(area.groupMenuFileBase.str() + std::to_string(number), narrowForm);
  }
  workers.reset();
  shadows.warnFor(area.topMenuFileBase, finishTopMenu(top, menus));
  for (const auto& [menu, count] : menus.blockMenus) showCallerPatterns(host, menu, count);
}

}  // namespace zantor