#include "menus/menu_lines.h"

#include <algorithm>

#include "host/failures.h"
#include "host/messages.h"
#include "host/text.h"

namespace zantor::menu_lines {

namespace {

host::ReplacementFile createMenuFile(const std::string& path, const host::OwnFileRule& rule,
                                     Host& host) {
  host::ReplacementFile file = host.files.createReplacing(path, host::NewName::bbsMenu, rule);
  if (!file.isOpen()) stopOnWriteFailure(host, path, file.error(), host::NewName::bbsMenu);
  return file;
}

// The menu a file's DOS path names, as the sysop knows it: "GRPS" for ...\GRPS.ASC.
std::string menuNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  name = name.substr(0, name.rfind('.'));
  return host::asciiUpperCase(name);
}

int decimalDigits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace

std::string_view shownName(std::string_view name, std::size_t maxLength) {
  return name.substr(0, std::min(name.find('\0'), maxLength));
}

void createMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                    Host& host) {
  pair.ascPath.assign(stemPath).append(".ASC");
  pair.ripPath.assign(stemPath).append(".RIP");
  pair.asc = host.files.createReplacing(pair.ascPath, host::NewName::bbsMenu, rule);
  pair.rip = host.files.createReplacing(pair.ripPath, host::NewName::bbsMenu, rule);
}

void openMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                  Host& host) {
  pair.ascPath.assign(stemPath).append(".ASC");
  pair.ripPath.assign(stemPath).append(".RIP");
  pair.asc = createMenuFile(pair.ascPath, rule, host);
  pair.rip = createMenuFile(pair.ripPath, rule, host);
}

[[noreturn]] void stopOnMenuFailure(const host::ReplacementFile& file, const std::string& path,
                                    Host& host) {
  if (file.readFailed()) stopOnReadFailure(host, path, file.error());
  stopOnWriteFailure(host, path, file.error(), host::NewName::bbsMenu);
}

void checkWritten(const MenuPair& pair, Host& host) {
  if (!pair.asc.error().empty()) stopOnMenuFailure(pair.asc, pair.ascPath, host);
  if (!pair.rip.error().empty()) stopOnMenuFailure(pair.rip, pair.ripPath, host);
}

void commitMenu(host::ReplacementFile& file, const std::string& path, MenuCounts& counts,
                Host& host) {
  if (!file.commit()) stopOnMenuFailure(file, path, host);
  for (const std::string& other : file.otherSpellings()) {
    warnNeverShown(host, file.besideText(other), other, file.targetName());
  }
  if (file.replacedLink() && !host.files.checkOnly()) {
    warnLinkReplaced(host, file.targetText(), *file.replacedLink());
  }
  const bool listed = counts.verbosity > 0 || host.files.checkOnly();
  if (file.leftInPlace()) {
    ++counts.leftAsYours;
    warnLeftInPlace(host, file.targetText(), menuNameOf(path));
    if (listed) counts.files.push_back({MenuFileNote::Kind::leftAsYours, file.targetText(), {}});
    return;
  }
  if (file.upToDate()) {
    ++counts.upToDate;
    if (counts.verbosity > 1) {
      counts.files.push_back({MenuFileNote::Kind::upToDate, file.targetText(), {}});
    }
    return;
  }
  if (!file.keptAs().empty()) {
    ++counts.kept;
    if (!host.files.checkOnly()) warnKept(host, file.targetText(), file.keptAs());
    if (listed)
      counts.files.push_back({MenuFileNote::Kind::kept, file.targetText(), file.keptAs()});
  }
  ++counts.written;
  if (listed) counts.files.push_back({MenuFileNote::Kind::written, file.targetText(), {}});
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

bool sendsReturn(int number, int largestNumber) {
  return decimalDigits(number) < decimalDigits(largestNumber);
}

void writeEntry(MenuText& rip, const ButtonLayout& layout, int number, int largestNumber,
                std::string_view text, const ColorSet& colors) {
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  rip << "!|Y02000300|1U" << at.x0 << at.y0 << at.x1 << at.y1 << "0000<>" << Number{number} << "<>"
      << Number{number} << (sendsReturn(number, largestNumber) ? "^M\n" : "\n");
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.menuitemsColorRip << "|m"
      << at.textX << at.textY << "|T" << text << "\n";
}

void writeMoreEntries(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                      const ColorSet& colors) {
  if (!plan.hasMoreText()) return;
  TextPlace place = placeMoreText(layout);
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.menuitemsColorRip << "|m"
      << encodeMegaNum(place.x) << encodeMegaNum(place.y) << "|T" << moreEntriesText(plan) << "\n";
}

void writeQuit(MenuText& rip, const ButtonLayout& layout, const ColorSet& colors) {
  writeEntryStyle(rip, colors.quitColorRip);
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  rip << "!|Y02000300|1U" << at.x0 << at.y0 << at.x1 << at.y1 << "2900<>Q<>Q\n";
  rip << "!" << entryTextStyle(layout.columns) << "|c" << colors.quitColorRip << "|m" << at.textX
      << at.textY << "|TQuit Menu\n";
}

std::string ascDataText(std::string_view name) {
  std::string text(name);
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const std::size_t at = text.rfind('@');
  if (at != std::string::npos && text.find(' ', at) == std::string::npos) text += ' ';
  return text;
}

void writeAscEntry(MenuText& asc, int number, std::string_view name, const ColorSet& colors) {
  asc << "   \1n" << colors.menuitemsColorAsc << colors.leftBracket << "\1n"
      << colors.numbersColorAsc << Number{number, 2} << "\1n" << colors.menuitemsColorAsc
      << colors.rightBracket << " ";
  if (name.find_first_of("\r\n@") == std::string_view::npos) {
    asc << name << "\n";
  } else {
    asc << ascDataText(name) << "\n";
  }
}

}  // namespace zantor::menu_lines
