#pragma once

// The pieces every menu is written from: text straight into a menu file, the ASC and RIP
// files of one menu, and the lines of its entries and its quit button.

#include <charconv>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"
#include "menus/menu_writer.h"
#include "menus/rip_layout.h"
#include "settings/color_set.h"
#include "zantor_version.h"

namespace zantor::menu_lines {

/// Names are zero-terminated in the BBS's records: nothing from a zero byte on is shown.
std::string_view shownName(std::string_view name, std::size_t maxLength = std::string_view::npos);

/// A decimal number, right-aligned in `width` characters.
struct Number {
  int value;
  int width = 0;
};

/// Lines are built straight into the file's buffer, piece by piece, in DOS text form.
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

constexpr std::string_view ascCredit = "\n\1n\1h\1KMenu created by Zantor! " ZANTOR_VERSION "  \n";
constexpr std::string_view ripCredit =
    "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! " ZANTOR_VERSION "  \n";
constexpr std::string_view ripTitleStyle = "!|1B00000000LC0300000F080700000007000000\n";
constexpr std::string_view ripSceneEnd = "!|#|#|#\n";

/// The ASC and RIP files of one menu, with the names they were created under.
struct MenuPair {
  std::string ascPath;
  std::string ripPath;
  host::ReplacementFile asc;
  host::ReplacementFile rip;
};

/// Creates the menu's two files, each judged by `rule` where it would change (see
/// menuFileRule); one that cannot be created ends the run.
void openMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                  Host& host);
/// As openMenuPair, but a file that cannot be created keeps its error for checkWritten and the
/// commit to report: for a thread that may not end the run.
void createMenuPair(MenuPair& pair, std::string_view stemPath, const host::OwnFileRule& rule,
                    Host& host);

/// A menu's failure: in reading the menu it replaces (to compare them) or in writing it.
[[noreturn]] void stopOnMenuFailure(const host::ReplacementFile& file, const std::string& path,
                                    Host& host);

/// Writes are buffered; a write error is kept by the file and shows here or at the commit.
void checkWritten(const MenuPair& pair, Host& host);

void commitMenu(host::ReplacementFile& file, const std::string& path, MenuCounts& counts,
                Host& host);

void commitMenuPair(MenuPair& pair, MenuCounts& counts, Host& host);

void writeEntryStyle(MenuText& rip, const RipColor& labelColor);

/// Synchronet's number prompt takes a choice at once, without Enter, when no larger number of
/// the list could start with it; a carriage return after such a number would be left over for
/// the next prompt. So a button sends the return only after a number shorter than the largest.
bool sendsReturn(int number, int largestNumber);

/// `text`: the entry's name as RIP text, cut to its place and escaped (entryRipTexts).
void writeEntry(MenuText& rip, const ButtonLayout& layout, int number, int largestNumber,
                std::string_view text, const ColorSet& colors);

/// A list longer than the panel shows its first entries; the line after them tells the caller
/// how to reach the others.
void writeMoreEntries(MenuText& rip, ButtonLayout& layout, const MenuPlan& plan,
                      const ColorSet& colors);

void writeQuit(MenuText& rip, const ButtonLayout& layout, const ColorSet& colors);

/// A name from the BBS's data as an ASC menu writes it, on a line of its own: each CR and LF,
/// which would break the line, as a blank; and a blank after it where an '@' of it reaches its
/// end with no blank, so that the BBS of 3.20 and older takes no @-code from there to the '@'
/// of a code that follows on the next line. Other bytes (Ctrl-A colours) stay as they are.
std::string ascDataText(std::string_view name);

/// `name` as it stands in the BBS's data (see ascDataText).
void writeAscEntry(MenuText& asc, int number, std::string_view name, const ColorSet& colors);

}  // namespace zantor::menu_lines
