#include "menus/menu_writer.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/failures.h"
#include "host/messages.h"
#include "host/text.h"
#include "menus/caller_patterns.h"
#include "menus/menu_entries.h"
#include "menus/menu_head.h"
#include "menus/rip_layout.h"
#include "menus/rip_text.h"

namespace zantor {

namespace {

// Names are zero-terminated in the BBS's records: nothing from a zero byte on is shown.
std::string_view shownName(std::string_view name, std::size_t maxLength = std::string_view::npos) {
  return name.substr(0, std::min(name.find('\0'), maxLength));
}

// A decimal number, right-aligned in `width` characters.
struct Number {
  int value;
  int width = 0;
};

// Lines are built straight into the file's buffer, piece by piece, in DOS text form.
class MenuText {
 public:
  explicit MenuText(host::ReplacementFile& file) : file_(file) {}

  MenuText& operator<<(std::string_view text) {
    file_.writeText(text);
    return *this;
  }
  MenuText& operator<<(const MegaNum& number) {
    file_.write(number.view());
    return *this;
  }
  MenuText& operator<<(Number number) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, number.value).ptr;
    for (auto n = end - digits; n < number.width; ++n) file_.write(" ");
    file_.write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return *this;
  }

 private:
  host::ReplacementFile& file_;
};

constexpr std::string_view ascCredit = "\n\1n\1h\1KMenu created by Zantor! 1.0  \n";
constexpr std::string_view ripCredit = "!|Y00000100|c08|@0F93Menu Created by Zantor\\! 1.0  \n";
constexpr std::string_view ripTitleStyle = "!|1B00000000LC0300000F080700000007000000\n";
constexpr std::string_view ripSceneEnd = "!|#|#|#\n";

// The ASC and RIP files of one menu, with the names they were created under.
struct MenuPair {
  std::string ascPath;
  std::string ripPath;
  host::ReplacementFile asc;
  host::ReplacementFile rip;
};

host::ReplacementFile createMenuFile(const std::string& path, Host& host) {
  host::ReplacementFile file = host.files.createReplacing(path, host::NewName::bbsMenu);
  if (!file.isOpen()) stopOnWriteFailure(host, path, file.error());
  return file;
}

void openMenuPair(MenuPair& pair, std::string_view stemPath, Host& host) {
  pair.ascPath.assign(stemPath).append(".ASC");
  pair.ripPath.assign(stemPath).append(".RIP");
  pair.asc = createMenuFile(pair.ascPath, host);
  pair.rip = createMenuFile(pair.ripPath, host);
}

// A menu's failure: in reading the menu it replaces (to compare them) or in writing it.
[[noreturn]] void stopOnMenuFailure(const host::ReplacementFile& file, const std::string& path,
                                    Host& host) {
  if (file.readFailed()) stopOnReadFailure(host, path, file.error());
  stopOnWriteFailure(host, path, file.error());
}

// Writes are buffered; a write error is kept by the file and shows here or at the commit.
void checkWritten(const MenuPair& pair, Host& host) {
  if (!pair.asc.error().empty()) stopOnMenuFailure(pair.asc, pair.ascPath, host);
  if (!pair.rip.error().empty()) stopOnMenuFailure(pair.rip, pair.ripPath, host);
}

void commitMenu(host::ReplacementFile& file, const std::string& path, MenuCounts& counts,
                Host& host) {
  std::string target = host.files.checkOnly() ? file.targetText() : std::string();
  if (!file.commit()) stopOnMenuFailure(file, path, host);
  if (file.upToDate()) {
    ++counts.upToDate;
    return;
  }
  ++counts.written;
  if (host.files.checkOnly()) counts.changed.push_back(std::move(target));
}

void commitMenuPair(MenuPair& pair, MenuCounts& counts, Host& host) {
  // A pair whose RIP file already failed to write must not replace its ASC file either: after
  // a failure no further menu is replaced.
  checkWritten(pair, host);
  commitMenu(pair.asc, pair.ascPath, counts, host);
  commitMenu(pair.rip, pair.ripPath, counts, host);
}

void writeEntryStyle(MenuText& rip, const RipColor& labelColor) {
  rip << "!|1B00000213BQ01" << labelColor << "0F0F080704000107000000\n";
}

int decimalDigits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// Synchronet's number prompt takes a choice at once, without Enter, when no larger number of
// the list could start with it; a carriage return after such a number would be left over for
// the next prompt. So a button sends the return only after a number shorter than the largest.
bool sendsReturn(int number, int largestNumber) {
  return decimalDigits(number) < decimalDigits(largestNumber);
}

// `text`: the entry's name as RIP text, cut to its place and escaped (entryRipTexts).
void writeEntry(MenuText& rip, const ButtonLayout& layout, int number, int largestNumber,
                std::string_view text, const ColorSet& colors) {
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  rip << "!|Y02000300|1U" << at.x0 << at.y0 << at.x1 << at.y1 << "0000<>" << Number{number} << "<>"
      << Number{number} << (sendsReturn(number, largestNumber) ? "^M\n" : "\n");
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.menuitemsColorRip << "|@"
      << at.textX << at.textY << text << "\n";
}

// A list longer than the panel shows its first entries; the line after them tells the caller
// how to reach the others.
void writeMoreEntries(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                      const ColorSet& colors) {
  if (!plan.hasMoreText()) return;
  TextPlace place = placeMoreText(layout);
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.menuitemsColorRip << "|@"
      << encodeMegaNum(place.x) << encodeMegaNum(place.y) << moreEntriesText(plan) << "\n";
}

void writeQuit(MenuText& rip, const ButtonLayout& layout, const ColorSet& colors) {
  writeEntryStyle(rip, colors.quitColorRip);
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  rip << "!|Y02000300|1U" << at.x0 << at.y0 << at.x1 << at.y1 << "2900<>Q<>Q\n";
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.quitColorRip << "|@" << at.textX
      << at.textY << "Quit Menu\n";
}

void writeAscEntry(MenuText& asc, int number, std::string_view name, const ColorSet& colors) {
  asc << "   \1n" << colors.menuitemsColorAsc << colors.leftBracket << "\1n"
      << colors.numbersColorAsc << Number{number, 2} << "\1n" << colors.menuitemsColorAsc
      << colors.rightBracket << " " << name << "\n";
}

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

// The end of a list: the line that tells of entries without buttons, and the quit button.
void writeListEnd(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan, AreaMenus& menus) {
  writeMoreEntries(rip, layout, plan, menus.colors);
  writeQuit(rip, layout, menus.colors);
}

// The end of every menu: the credits and, for programs, the prompt.
void writeMenuClose(MenuText& asc, MenuText& rip, AreaMenus& menus) {
  asc << ascCredit;
  rip << ripCredit;
  if (menus.programArea) asc << "\n\1n" << menus.config.externalProgramPromptAsc << "\n";
}

// The end of every menu: the quit button, the credits and, for programs, the prompt.
void writeMenuEnd(MenuText& asc, MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                  AreaMenus& menus) {
  writeListEnd(rip, layout, plan, menus);
  writeMenuClose(asc, rip, menus);
}

// One whole list: its ASC lines, and its RIP buttons from the entry style to the quit button,
// laid out for its own count. `ascNames` and `ripNames` name the same entries.
void writeList(MenuText& asc, MenuText& rip, const std::vector<std::string_view>& ascNames,
               const std::vector<std::string_view>& ripNames, bool leftAligned, bool groupMenu,
               AreaMenus& menus) {
  const int count = static_cast<int>(ascNames.size());
  writeEntryStyle(rip, menus.colors.numbersColorRip);
  ButtonLayout layout;
  startLayout(layout, count, menus.config.minimumColumns, leftAligned);
  const MenuPlan plan = planMenu(count, menus.config.minimumColumns);
  const std::vector<std::string_view> shown(
      ripNames.begin(), ripNames.begin() + static_cast<std::ptrdiff_t>(plan.shownEntries));
  const std::vector<std::string> ripTexts =
      entryRipTexts(shown, menus.config.minimumColumns, leftAligned, groupMenu);
  for (int k = 1; k <= count; ++k) {
    writeAscEntry(asc, k, ascNames[static_cast<std::size_t>(k - 1)], menus.colors);
    if (k <= plan.shownEntries) {
      writeEntry(rip, layout, k, count, ripTexts[static_cast<std::size_t>(k - 1)], menus.colors);
      advanceLayout(layout);
    }
  }
  writeListEnd(rip, layout, plan, menus);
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
                       AreaMenus& menus) {
  const std::string_view groupName = shownName(menus.lists.groups[g].name);
  GroupTitleText ripTitle = groupTitleText(menus.area.groupMenuTitlePrefixRip, groupName);
  writeMenuTitle(asc, rip, menus.area.groupMenuTitlePrefixAsc, ripTitle.prefix, menus.colors);
  asc << " \1n" << menus.colors.namesColorAsc << groupName << "\n\n";
  rip << " |c" << menus.colors.namesColorRip << "|T" << ripTitle.name << "\n";

  const std::vector<const ItemNode*>& items = menus.entries.shown[g];
  auto writeItems = [&](const std::vector<std::size_t>& which) {
    std::vector<std::string_view> ascNames;
    std::vector<std::string_view> ripNames;
    for (std::size_t i : which) {
      ascNames.push_back(shownName(items[i]->name, 70));
      ripNames.push_back(shownName(items[i]->name));
    }
    writeList(asc, rip, ascNames, ripNames, menus.leftAligned, true, menus);
  };
  // One dot per item, however many blocks show it.
  auto dots = [&] {
    for (std::size_t i = 0; i < items.size(); ++i) progressDot(menus.host);
  };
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
  menus.blockMenus.emplace_back(menus.area.groupMenuFileBase.str() + std::to_string(g + 1),
                                blocks->patterns.size());
}

// Group menu <groupMenuFileBase><number>. Each section is a group's position and the code of
// the block that shows it; a single section without a code is shown to everyone. Several are
// written only for the text-section menus, whose number is the caller's own position.
struct Section {
  std::string_view code;
  std::size_t group;
};

void writeGroupMenu(std::size_t number, const std::vector<Section>& sections, AreaMenus& menus) {
  const MenuArea& area = menus.area;
  std::string stemPath =
      menus.config.menuDirectory.str() + area.groupMenuFileBase.str() + std::to_string(number);
  MenuPair menu;
  openMenuPair(menu, stemPath, menus.host);
  MenuText asc(menu.asc);
  MenuText rip(menu.rip);
  menus.groupHeads.write(menu.asc, menu.rip, menus.host);
  menus.colorLoads.load(area.groupMenuHeadBase);
  for (const Section& section : sections) {
    asc << section.code;
    rip << section.code;
    writeGroupSection(asc, rip, section.group, !section.code.empty(), menus);
  }
  if (!sections.front().code.empty()) {
    asc << showEnd;
    rip << showEnd;
    menus.blockMenus.emplace_back(area.groupMenuFileBase.str() + std::to_string(number),
                                  sections.size());
  }
  writeMenuClose(asc, rip, menus);
  progressDot(menus.host);
  commitMenuPair(menu, menus.counts, menus.host);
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
      writeList(asc, rip, names, names, false, false, menus);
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
  TopMenu top;
  openTopMenu(top, menus);
  ShadowingMenus shadows(config, host);
  shadows.warnFor(area.topMenuFileBase);
  // The top menu numbers the groups it lists; a group menu keeps its group's position, but
  // the text-section menu is opened by the section's position in the caller's own list.
  const CallerPatterns* textBlocks = menus.textArea ? menus.blocksOf(menus.topPatterns) : nullptr;
  int number = 0;
  for (std::size_t g : menus.entries.listed) {
    std::string_view groupName = shownName(lists.groups[g].name);
    writeTopEntry(top, ++number, groupName, menus);
    const std::size_t fileNumber = textBlocks ? static_cast<std::size_t>(number) : g + 1;
    writeGroupMenu(fileNumber,
                   textBlocks ? sectionsAtPosition(fileNumber, *textBlocks, menus)
                              : std::vector<Section>{{{}, g}},
                   menus);
    shadows.warnFor(area.groupMenuFileBase.str() + std::to_string(fileNumber));
  }
  finishTopMenu(top, menus);
  for (const auto& [menu, count] : menus.blockMenus) showCallerPatterns(host, menu, count);
}

}  // namespace zantor
