#include "menus/menu_writer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "host/failures.h"
#include "menus/menu_head.h"
#include "menus/rip_layout.h"

namespace zantor {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return folded(x) == folded(y); });
}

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

// The item indexes of every group, in item-list order, found in one pass over the items.
// Items whose group index names no group are in none.
struct ItemsByGroup {
  std::vector<int> first;  // group g's items are indexes[first[g]] to indexes[first[g + 1] - 1]
  std::vector<int> indexes;
};

ItemsByGroup bucketItems(const std::vector<ItemNode>& items, int itemCount, int groupCount) {
  ItemsByGroup byGroup;
  byGroup.first.assign(static_cast<std::size_t>(groupCount) + 1, 0);
  auto groupOf = [&](int item) { return static_cast<int>(items[item].groupIndex); };
  for (int i = 0; i < itemCount; ++i) {
    int g = groupOf(i);
    if (g >= 0 && g < groupCount) ++byGroup.first[static_cast<std::size_t>(g) + 1];
  }
  for (std::size_t g = 1; g < byGroup.first.size(); ++g) byGroup.first[g] += byGroup.first[g - 1];
  byGroup.indexes.resize(static_cast<std::size_t>(byGroup.first.back()));
  std::vector<int> next(byGroup.first.begin(), byGroup.first.end() - 1);
  for (int i = 0; i < itemCount; ++i) {
    int g = groupOf(i);
    if (g >= 0 && g < groupCount) byGroup.indexes[static_cast<std::size_t>(next[g]++)] = i;
  }
  return byGroup;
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

}  // namespace

void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, Host& host) {
  // A count of 0 or less goes with an empty list; never walk past the list either.
  const int groupCount =
      std::clamp<int>(lists.groupCount, 0, static_cast<int>(lists.groups.size()));
  const int itemCount = std::clamp<int>(lists.itemCount, 0, static_cast<int>(lists.items.size()));
  const bool programArea = equalsIgnoringCase(area.topMenuFileBase, "XTRN_SEC");
  const bool leftAligned = equalsIgnoringCase(area.groupMenuHeadBase, "TEXTLIST");
  const ItemsByGroup byGroup = bucketItems(lists.items, itemCount, groupCount);

  ColorLoads colorLoads(colors, host);
  MenuHeads groupHeads(area.groupMenuHeadBase);
  std::string stemPath = config.menuDirectory.str() + area.topMenuFileBase.str();
  MenuPair top;
  openMenuPair(top, stemPath, host);
  MenuText topAsc(top.asc);
  MenuText topRip(top.rip);
  writeMenuHead(area.topMenuHeadBase, top.asc, top.rip, host);
  colorLoads.load(area.topMenuHeadBase);
  topAsc << "\1n" << colors.headingColorAsc << area.topMenuTitleAsc << "\n\n";
  topRip << ripTitleStyle;
  topRip << "!|c" << colors.headingColorRip << "|Y07000100|@0K0F" << area.topMenuTitleRip << "\n";
  writeEntryStyle(topRip, colors.numbersColorRip);

  ButtonLayout topLayout;
  startLayout(topLayout, groupCount, config.minimumColumns, false);
  for (int g = 0; g < groupCount; ++g) {
    const int n = g + 1;
    std::string_view groupName = shownName(lists.groups[static_cast<std::size_t>(g)].name);

    colorLoads.load(area.topMenuHeadBase);
    writeAscEntry(topAsc, n, groupName, colors);
    host.console << "\x1b[u\x1b[K";
    writeEntry(topRip, topLayout, n, groupCount, groupName, false, colors);
    advanceLayout(topLayout);
    checkWritten(top, host);

    stemPath.assign(config.menuDirectory).append(area.groupMenuFileBase).append(std::to_string(n));
    MenuPair menu;
    openMenuPair(menu, stemPath, host);
    MenuText asc(menu.asc);
    MenuText rip(menu.rip);
    groupHeads.write(menu.asc, menu.rip, host);
    colorLoads.load(area.groupMenuHeadBase);
    asc << "\1n" << colors.headingColorAsc << area.groupMenuTitlePrefixAsc << " \1n"
        << colors.namesColorAsc << groupName << "\n\n";
    rip << ripTitleStyle;
    rip << "!|c" << colors.headingColorRip << "|Y07000100|@0K0F" << area.groupMenuTitlePrefixRip
        << " |c" << colors.namesColorRip << "|T" << RipName{groupName} << "\n";
    writeEntryStyle(rip, colors.numbersColorRip);

    const int first = byGroup.first[static_cast<std::size_t>(g)];
    const int end = byGroup.first[static_cast<std::size_t>(g) + 1];
    ButtonLayout layout;
    startLayout(layout, end - first, config.minimumColumns, leftAligned);
    for (int at = first; at < end; ++at) {
      const int k = at - first + 1;
      const ItemNode& item = lists.items[static_cast<std::size_t>(byGroup.indexes[at])];
      writeAscEntry(asc, k, shownName(item.name, 70), colors);
      host.console << '.';
      writeEntry(rip, layout, k, end - first, item.name, true, colors);
      advanceLayout(layout);
    }
    writeQuit(rip, layout, colors);
    asc << ascCredit;
    rip << ripCredit;
    if (programArea) asc << "\n\1n" << config.externalProgramPromptAsc << "\n";
    host.console << '.';
    commitMenuPair(menu, host);
  }

  colorLoads.load(area.topMenuHeadBase);
  writeQuit(topRip, topLayout, colors);
  topAsc << ascCredit;
  topRip << ripCredit << ripSceneEnd;
  if (programArea) topAsc << "\n\1n" << config.externalProgramPromptAsc << "\n";
  host.console << '.';
  commitMenuPair(top, host);
}

}  // namespace zantor
