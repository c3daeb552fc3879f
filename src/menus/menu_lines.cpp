#include "menus/menu_lines.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "host/failures.h"
#include "host/messages.h"
#include "host/native_file.h"
#include "host/text.h"
#include "menus/own_menus.h"
#include "menus/rip_entry_texts.h"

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
  std::string menu = host::asciiUpperCase(name);
  constexpr std::string_view narrow = ".40COL";
  if (menu.ends_with(narrow))
    return menu.substr(0, menu.size() - narrow.size()) + " for 40 columns";
  return menu;
}

// Counts by dividing: 9 gives 1, 10 gives 2, and 0 still gives 1.
int decimalDigits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

void nameMenuPair(MenuPair& pair, std::string_view stemPath) {
  pair.ascPath.assign(stemPath).append(".ASC");
  pair.ripPath.assign(stemPath).append(".RIP");
  pair.narrowPath.assign(stemPath).append(".40COL.ASC");
}

}  // namespace

// Without a zero byte find returns npos, so `maxLength` alone decides; substr stops at the end of
// a shorter name.
std::string_view shownName(std::string_view name, std::size_t maxLength) {
  return name.substr(0, std::min(name.find('\0'), maxLength));
}

void createMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                    Host& host) {
  nameMenuPair(pair, stemPath);
  pair.asc = host.files.createReplacing(pair.ascPath, host::NewName::bbsMenu, rule);
  pair.rip = host.files.createReplacing(pair.ripPath, host::NewName::bbsMenu, rule);
}

void openMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                  Host& host) {
  nameMenuPair(pair, stemPath);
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
  if (!pair.narrow.error().empty()) stopOnMenuFailure(pair.narrow, pair.narrowPath, host);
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
  // A narrow form would hide the sysop's own menu, left in place, from the callers of 40
  // columns.
  if (pair.asc.leftInPlace()) pair.narrow = host::ReplacementFile();
  if (pair.narrow.isOpen()) {
    commitMenu(pair.narrow, pair.narrowPath, counts, host);
    pair.narrowFormSettled = true;
  } else {
    // Zantor's own of an earlier run would show the callers of 40 columns an old menu.
    const std::string menu = menuNameOf(pair.ascPath);
    pair.narrowFormSettled = removeOwnMenuFile(
        pair.narrowPath,
        pair.asc.leftInPlace() ? "it would hide your own " + menu : menu + " fits 40 columns",
        counts, host);
  }
}

bool removeOwnMenuFile(const std::string& path, std::string_view why, MenuCounts& counts,
                       Host& host) {
  std::optional<std::filesystem::path> found = host.files.findExisting(path);
  // Only a file there now: the listing is the run's first look.
  if (!found || host.files.disk().kindOf(*found) != host::EntryKind::regularFile) return false;
  std::string failure;
  const std::optional<bool> own = isZantorsMenuFile(host.files, path, &failure);
  // One that cannot be read cannot be told zantor's, and would hide the menu: the run stops,
  // as where a menu that it replaces cannot be read.
  if (!own) stopOnReadFailure(host, path, failure.empty() ? "cannot be read" : failure);
  if (!*own) return false;
  const std::string name = host::narrowName(found->filename()).value_or("");
  if (!host.files.checkOnly()) {
    host.files.removeFile(path);
    host.files.writtenFiles().noteRemoved(found->parent_path(), name);
  }
  ++counts.removed;
  // Named in every run, as the menus of groups that are gone.
  counts.files.push_back({MenuFileNote::Kind::removed, name + " (" + std::string(why) + ")", {}});
  return true;
}

// The style holds for the buttons that follow, so it is written once before a list and again, with
// another colour, for the quit button.
void writeEntryStyle(MenuText& rip, const RipColor& labelColor) {
  rip << "!|1B00000213BQ01" << labelColor << "0F0F080704000107000000\n";
}

// With 12 as the largest number, 3 is followed by a return and 10 is not; with 9 as the largest,
// no number is.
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

namespace {

// Whether the BBS's data in `text`, from `dataAt` on, ends in an '@' with no blank after it,
// which ascDataText follows with a blank.
bool endsInOpenAt(std::string_view text, std::size_t dataAt = 0) {
  if (dataAt >= text.size()) return false;
  const std::size_t at = text.rfind('@');
  return at != std::string_view::npos && at >= dataAt &&
         text.find(' ', at) == std::string_view::npos;
}

}  // namespace

namespace {

// `line` cut to narrowColumns, its BBS's data from `dataAt` on kept as ascDataText gives it.
std::string narrowLine(std::string_view line, std::size_t dataAt) {
  std::string cut(fittingColumns(line, narrowColumns));
  if (endsInOpenAt(cut, dataAt)) {
    if (visibleColumns(cut) >= narrowColumns) cut = fittingColumns(cut, narrowColumns - 1);
    cut += ' ';
  }
  return cut;
}

}  // namespace

void writeAscLine(AscForms& asc, std::string_view line, std::size_t dataAt) {
  asc.wide << line;
  asc.narrow << narrowLine(line, dataAt);
}

void writeNarrowEntry(MenuText& narrow, int number, std::string_view text, const ColorSet& colors) {
  std::string line;
  MenuText out(line);
  writeAscEntry(out, number, text, colors);
  if (visibleColumns(line) <= narrowColumns) {
    narrow << line;
    return;
  }
  // The texts were cut for the colours of the list's start; the colour file, read again for
  // each entry, may have changed the brackets since.
  std::string prefix;
  MenuText before(prefix);
  writeAscEntry(before, number, "", colors);
  line.pop_back();
  narrow << narrowLine(line, prefix.size() - 1) << "\n";
}

std::vector<std::string> narrowEntryTexts(const std::vector<std::string_view>& names,
                                          const ColorSet& colors) {
  // What an entry's line takes before its name, measured as written: the brackets are the
  // sysop's, and the number takes a column more from 100 on.
  std::size_t digits = 0;
  std::size_t before = 0;
  // Measured as written (ascDataText), and as alike as they are there.
  std::vector<std::string> written;
  written.reserve(names.size());
  for (std::string_view name : names) written.push_back(ascDataText(name));
  std::vector<EntryPlace> places;
  places.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (decimalDigits(number) != static_cast<int>(digits)) {
      digits = static_cast<std::size_t>(decimalDigits(number));
      std::string line;
      MenuText text(line);
      writeAscEntry(text, number, "", colors);
      before = visibleColumns(line);
    }
    places.push_back(
        ascEntryPlace(written[i], narrowColumns > before ? narrowColumns - before : 0));
  }
  std::vector<std::string> texts = shownEntryTexts(places);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == written[i]) continue;
    // A blank where a name is cut would only end the line later; an '@' at the end of a cut
    // name gets its blank back when it is written (ascDataText), in the room of a character.
    std::string& text = texts[i];
    text.erase(text.find_last_not_of(' ') + 1);
    const std::size_t room = static_cast<std::size_t>(places[i].lastX + 1);
    if (endsInOpenAt(text) && visibleColumns(text) >= room) {
      text = std::string(fittingColumns(text, room > 0 ? room - 1 : 0));
    }
  }
  return texts;
}

}  // namespace zantor::menu_lines
