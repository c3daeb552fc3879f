#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zantor {

struct Host;

// The lines of a run's areas (see runAreas). At a terminal: "Reading in <title>" and its
// progress row, the two counts, "Creating Menus for <title>" and its row. In plain mode one
// line, "<title>: <groups> <groupsName>, <items> <itemsName>", once the area is read.

/// What an area counts, named as its count line says it ("Number of Libraries = 1") and as a
/// number agrees with it in a plain line ("1 Library", "3 Libraries").
struct CountedNoun {
  std::string_view plural;
  std::string_view singular;
  std::string_view agreeingWith(int count) const { return count == 1 ? singular : plural; }
};

/// `first`: the first area of the run, which clears the screen.
void showAreaReading(Host& host, std::string_view title, bool first);
void showAreaCounts(Host& host, std::string_view title, CountedNoun groupsName, int groups,
                    CountedNoun itemsName, int items);
/// `checking`: a check, which writes nothing: "Checking Menus for <title>".
void showAreaCreating(Host& host, std::string_view title, bool checking);
/// "All Menus have been created..." and the thanks.
void showClosingLines(Host& host);
/// "<menu>: written in <count> blocks, one per kind of caller (see the preview)", for a menu
/// whose list was written once per pattern of met and unmet requirements; the menus after the
/// first of a run without what the blocks are. At a terminal it starts a line of its own after
/// the progress row.
void showCallerPatterns(Host& host, std::string_view menu, std::size_t count);
/// A menu file of the run, for the list before its count line.
struct MenuFileNote {
  /// `removed`: `path` is the text of a removal, "subs3.asc, subs3.rip (group 3 no longer
  /// exists)".
  enum class Kind { written, upToDate, kept, leftAsYours, removed };
  Kind kind;
  std::string path;    ///< the menu file, as this machine names it
  std::string keptAs;  ///< for `kept`: the name of the copy beside it
};

/// What a run's menus came to, counted by file.
struct MenuTally {
  std::size_t written = 0;
  std::size_t upToDate = 0;
  std::size_t kept = 0;  ///< files not written by zantor, kept beside before they were replaced
  std::size_t leftAsYours = 0;  ///< files not zantor's, left in place
  std::size_t removed = 0;      ///< zantor's own menus of groups that are gone, and narrow forms
};

/// The line after the closing lines: `1,204 menus written, 5,004 up to date`, with `, 1 kept`
/// where files were kept, `, 1 left as yours` where files were left in place and `, 6 warnings`
/// where the run gave any (at a terminal `6 warnings (above)`, and the menus named `written in
/// <menuDirectory>`, this machine's path). Before it, each file of `files` on a line of its own:
/// `wrote: <path>`, `up to date: <path>`, `kept: <path> as <name>`, `left as yours: <path>`.
/// After a check (`checked`), in place of the closing lines (at a terminal, "All Menus have been
/// checked..."), `would change: <path>`, `up to date: <path>`, `would keep: <path> as <name>`,
/// `left as yours: <path>`, then `4 menus would change, 6,204 up to date` (`, 1 would be kept`,
/// `, 1 left as yours`). Removed menus are listed as `removed: <text>` (`would remove: <text>`)
/// and counted `, 2 removed` (`, 2 would be removed`). A quiet run shows them too, but only when
/// some menu changed.
void showMenuCounts(Host& host, const MenuTally& tally, bool checked,
                    std::span<const MenuFileNote> files, std::string_view menuDirectory = {});
/// After a preview, in place of the closing lines and in a quiet run too:
/// `zantor: preview of 30 menus in /home/sysop/zantor/preview/index.html`.
void showPreviewWritten(Host& host, std::size_t menus, std::string_view indexPath);
/// The number with a comma between each three digits: 1,204.
std::string withThousands(std::size_t number);

}  // namespace zantor
