#pragma once

// The pieces every menu is written from: text straight into a menu file, the ASC and RIP
// files of one menu, and the lines of its entries and its quit button.

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.h"
#include "host/host.h"
#include "menus/asc_columns.h"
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

/// Lines are built straight into the file's buffer, piece by piece, in DOS text form, or kept
/// as text with '\n' line ends to be written later.
class MenuText {
 public:
  explicit MenuText(host::ReplacementFile& file) : file_(&file) {}
  /// Measures what is written as well.
  MenuText(host::ReplacementFile& file, AscColumns& columns) : file_(&file), columns_(&columns) {}
  explicit MenuText(std::string& text) : text_(&text) {}

  MenuText& operator<<(std::string_view text) {
    if (file_) {
      file_->writeText(text);
    } else {
      text_->append(text);
    }
    if (columns_) columns_->feed(text);
    return *this;
  }
  MenuText& operator<<(const MegaNum& number) { return *this << number.view(); }
  MenuText& operator<<(Number number) {
    char digits[32];
    char* start = digits + 16;
    auto end = std::to_chars(start, digits + sizeof digits, number.value).ptr;
    while (end - start < number.width && start > digits) *--start = ' ';
    return *this << std::string_view(start, static_cast<std::size_t>(end - start));
  }

 private:
  host::ReplacementFile* file_ = nullptr;
  std::string* text_ = nullptr;
  AscColumns* columns_ = nullptr;
};

constexpr std::string_view ascCredit = "\n\1n\1h\1KMenu created by Zantor! " ZANTOR_VERSION "  \n";
constexpr std::string_view ripCredit =
    "!|Y00000100|c08|m0F93|TMenu Created by Zantor\\! " ZANTOR_VERSION "  \n";
constexpr std::string_view ripTitleStyle = "!|1B00000000LC0300000F080700000007000000\n";
constexpr std::string_view ripSceneEnd = "!|#|#|#\n";

/// The ASC and RIP files of one menu, with the names they were created under, and the ASC
/// file's narrow form, <name>.40COL.ASC, which is written only for a menu whose .ASC has a line
/// wider than narrowColumns.
struct MenuPair {
  std::string ascPath;
  std::string ripPath;
  std::string narrowPath;
  host::ReplacementFile asc;
  host::ReplacementFile rip;
  host::ReplacementFile narrow;  ///< created once the narrow form is known to be needed
  AscColumns ascColumns;         ///< the .ASC as the BBS sends it, its head included
  std::string narrowText;        ///< the narrow form after its head, with '\n' line ends
  /// After the commit: the file of the narrow form's name there is the run's, written or up to
  /// date, or told of (left as the sysop's, or removed as zantor's own that is not needed).
  bool narrowFormSettled = false;

  /// Whether the .ASC as written so far has a line too wide for the narrow screens.
  bool needsNarrowForm() const { return ascColumns.widest() > narrowColumns; }
};

/// A menu's ASC text in both its forms, side by side: as written for every screen, and its
/// narrow form.
struct AscForms {
  explicit AscForms(MenuPair& pair) : wide(pair.asc, pair.ascColumns), narrow(pair.narrowText) {}

  /// The same text into both: codes, line ends, the credit line.
  AscForms& operator<<(std::string_view text) {
    wide << text;
    narrow << text;
    return *this;
  }

  MenuText wide;
  MenuText narrow;
};

/// Creates the menu's two files, each judged by `rule` where it would change (see
/// menuFileRule); one that cannot be created ends the run. The narrow form's file is named,
/// not created.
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

/// The entry's line in the narrow form: as writeAscEntry writes `text`, cut to narrowColumns
/// where the colours of the moment leave less room than `text` was cut for.
void writeNarrowEntry(MenuText& narrow, int number, std::string_view text, const ColorSet& colors);

/// A line of the sysop's text (a title, the program prompt) in both forms: whole, and in the
/// narrow form cut to narrowColumns. From `dataAt` on it holds the BBS's data, as ascDataText
/// gives it, which the cut form keeps that way: a blank after an '@' that reaches its end.
void writeAscLine(AscForms& asc, std::string_view line,
                  std::size_t dataAt = std::string_view::npos);

/// What each entry (entry i being number i + 1 of its list) shows in the narrow form: its name
/// cut to what its line leaves of narrowColumns, alike names told apart (shownEntryTexts).
std::vector<std::string> narrowEntryTexts(const std::vector<std::string_view>& names,
                                          const ColorSet& colors);

/// Once the .ASC is complete: creates the narrow form's file, judged by `rule` as the menu's
/// others are, where the menu needs it (needsNarrowForm), and writes `head` and the form's text
/// into it. A file that cannot be created keeps its error, as createMenuPair's do. (Where the
/// .ASC is the sysop's, left in place, the commit drops the form, which would hide his menu
/// from the callers of 40 columns.)
template <typename WriteHead>
void writeNarrowForm(MenuPair& pair, const host::OwnFileRule& rule, Host& host, WriteHead head) {
  if (!pair.needsNarrowForm()) return;
  pair.narrow = host.files.createReplacing(pair.narrowPath, host::NewName::bbsMenu, rule);
  head(pair.narrow);
  pair.narrow.writeText(pair.narrowText);
}

/// Removes the menu file at `path` (a DOS path, as the menus are named) where it is there and
/// zantor's own (isZantorsMenuFile), noting it in the record and in `counts`, named with
/// `why` ("subs2.40col.asc (SUBS2 fits 40 columns)"); when only checking, counts and names
/// what would go. True when it was (or would be) removed.
bool removeOwnMenuFile(const std::string& path, std::string_view why, MenuCounts& counts,
                       Host& host);

}  // namespace zantor::menu_lines
