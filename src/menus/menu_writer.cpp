#include "menus/menu_writer.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/failures.h"
#include "host/text.h"
#include "menus/menu_head.h"
#include "menus/rip_layout.h"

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

// A name from the BBS's data inside RIP text. An unescaped '|' would start a command and a
// trailing '\' would join the next line to this one, so both, and '!', get RIPscrip's escape.
struct RipName {
  std::string_view name;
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
  MenuText& operator<<(RipName text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.name.size(); ++i) {
      char c = text.name[i];
      if (c == '\\' || c == '|' || c == '!') {
        file_.writeText(text.name.substr(start, i - start));
        file_.write("\\");
        start = i;
      }
    }
    file_.writeText(text.name.substr(start));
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
  host::ReplacementFile file = host.files.createReplacing(path);
  if (!file.isOpen()) stopOnWriteFailure(host, path, file.error());
  return file;
}

void openMenuPair(MenuPair& pair, std::string_view stemPath, Host& host) {
  pair.ascPath.assign(stemPath).append(".ASC");
  pair.ripPath.assign(stemPath).append(".RIP");
  pair.asc = createMenuFile(pair.ascPath, host);
  pair.rip = createMenuFile(pair.ripPath, host);
}

// Writes are buffered; a write error is kept by the file and shows here or at the commit.
void checkWritten(const MenuPair& pair, Host& host) {
  if (!pair.asc.error().empty()) stopOnWriteFailure(host, pair.ascPath, pair.asc.error());
  if (!pair.rip.error().empty()) stopOnWriteFailure(host, pair.ripPath, pair.rip.error());
}

void commitMenuPair(MenuPair& pair, Host& host) {
  // A pair whose RIP file already failed to write must not replace its ASC file either: after
  // a failure no further menu is replaced.
  checkWritten(pair, host);
  if (!pair.asc.commit()) stopOnWriteFailure(host, pair.ascPath, pair.asc.error());
  if (!pair.rip.commit()) stopOnWriteFailure(host, pair.ripPath, pair.rip.error());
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

void writeEntry(MenuText& rip, const ButtonLayout& layout, int number, int largestNumber,
                std::string_view name, bool groupMenu, const ColorSet& colors) {
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  rip << "!|Y02000300|1U" << at.x0 << at.y0 << at.x1 << at.y1 << "0000<>" << Number{number} << "<>"
      << Number{number} << (sendsReturn(number, largestNumber) ? "^M\n" : "\n");
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.menuitemsColorRip << "|@"
      << at.textX << at.textY
      << RipName{shownName(name, entryNameLength(layout.columns, groupMenu))} << "\n";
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
            Host& host)
      : config(config),
        lists(lists),
        area(area),
        colors(colors),
        host(host),
        groupCount(static_cast<int>(lists.groups.size())),
        programArea(host::equalsIgnoringAsciiCase(area.topMenuFileBase, "XTRN_SEC")),
        leftAligned(host::equalsIgnoringAsciiCase(area.groupMenuHeadBase, "TEXTLIST")),
        byGroup(lists),
        colorLoads(colors, host),
        groupHeads(area.groupMenuHeadBase) {}

  const Config& config;
  const AreaLists& lists;
  const MenuArea& area;
  ColorSet& colors;
  Host& host;
  const int groupCount;
  const bool programArea;
  const bool leftAligned;
  const ItemsByGroup byGroup;
  ColorLoads colorLoads;
  MenuHeads groupHeads;
};

// The top menu, open while the group menus are written: one entry per group.
struct TopMenu {
  MenuPair files;
  ButtonLayout layout;
};

void writeMenuTitle(MenuText& asc, MenuText& rip, std::string_view ascTitle,
                    std::string_view ripTitle, const ColorSet& colors) {
  asc << "\1n" << colors.headingColorAsc << ascTitle;
  rip << ripTitleStyle;
  rip << "!|c" << colors.headingColorRip << "|Y07000100|@0K0F" << ripTitle;
}

// The end of every menu: the quit button, the credits and, for programs, the prompt.
void writeMenuEnd(MenuText& asc, MenuText& rip, const ButtonLayout& layout, AreaMenus& menus) {
  writeQuit(rip, layout, menus.colors);
  asc << ascCredit;
  rip << ripCredit;
  if (menus.programArea) asc << "\n\1n" << menus.config.externalProgramPromptAsc << "\n";
}

void openTopMenu(TopMenu& top, AreaMenus& menus) {
  const MenuArea& area = menus.area;
  openMenuPair(top.files, menus.config.menuDirectory.str() + area.topMenuFileBase.str(),
               menus.host);
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  writeMenuHead(area.topMenuHeadBase, top.files.asc, top.files.rip, menus.host);
  menus.colorLoads.load(area.topMenuHeadBase);
  writeMenuTitle(asc, rip, area.topMenuTitleAsc, area.topMenuTitleRip, menus.colors);
  asc << "\n\n";
  rip << "\n";
  writeEntryStyle(rip, menus.colors.numbersColorRip);
  startLayout(top.layout, menus.groupCount, menus.config.minimumColumns, false);
}

void writeTopEntry(TopMenu& top, int number, std::string_view groupName, AreaMenus& menus) {
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  menus.colorLoads.load(menus.area.topMenuHeadBase);
  writeAscEntry(asc, number, groupName, menus.colors);
  menus.host.console << "\x1b[u\x1b[K";
  writeEntry(rip, top.layout, number, menus.groupCount, groupName, false, menus.colors);
  advanceLayout(top.layout);
  checkWritten(top.files, menus.host);
}

// Group menu <groupMenuFileBase><n>: the items of the group at 0-based position `g`.
void writeGroupMenu(int g, std::string_view groupName, AreaMenus& menus) {
  const MenuArea& area = menus.area;
  std::string stemPath =
      menus.config.menuDirectory.str() + area.groupMenuFileBase.str() + std::to_string(g + 1);
  MenuPair menu;
  openMenuPair(menu, stemPath, menus.host);
  MenuText asc(menu.asc);
  MenuText rip(menu.rip);
  menus.groupHeads.write(menu.asc, menu.rip, menus.host);
  menus.colorLoads.load(area.groupMenuHeadBase);
  writeMenuTitle(asc, rip, area.groupMenuTitlePrefixAsc, area.groupMenuTitlePrefixRip,
                 menus.colors);
  asc << " \1n" << menus.colors.namesColorAsc << groupName << "\n\n";
  rip << " |c" << menus.colors.namesColorRip << "|T" << RipName{groupName} << "\n";
  writeEntryStyle(rip, menus.colors.numbersColorRip);

  const std::span<const ItemNode* const> items = menus.byGroup.of(static_cast<std::size_t>(g));
  ButtonLayout layout;
  startLayout(layout, static_cast<int>(items.size()), menus.config.minimumColumns,
              menus.leftAligned);
  int k = 0;
  for (const ItemNode* item : items) {
    ++k;
    writeAscEntry(asc, k, shownName(item->name, 70), menus.colors);
    menus.host.console << '.';
    writeEntry(rip, layout, k, static_cast<int>(items.size()), item->name, true, menus.colors);
    advanceLayout(layout);
  }
  writeMenuEnd(asc, rip, layout, menus);
  menus.host.console << '.';
  commitMenuPair(menu, menus.host);
}

void finishTopMenu(TopMenu& top, AreaMenus& menus) {
  MenuText asc(top.files.asc);
  MenuText rip(top.files.rip);
  menus.colorLoads.load(menus.area.topMenuHeadBase);
  writeMenuEnd(asc, rip, top.layout, menus);
  rip << ripSceneEnd;
  menus.host.console << '.';
  commitMenuPair(top.files, menus.host);
}

}  // namespace

void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, Host& host) {
  AreaMenus menus(config, lists, area, colors, host);
  TopMenu top;
  openTopMenu(top, menus);
  for (int g = 0; g < menus.groupCount; ++g) {
    std::string_view groupName = shownName(lists.groups[static_cast<std::size_t>(g)].name);
    writeTopEntry(top, g + 1, groupName, menus);
    writeGroupMenu(g, groupName, menus);
  }
  finishTopMenu(top, menus);
}

}  // namespace zantor
