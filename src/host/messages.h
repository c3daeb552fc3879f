#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/directory_lock.h"
#include "host/file_system.h"

namespace zantor {

struct Host;

// The messages of a run, each in the form of the console mode (see host::ConsoleMode): at
// a terminal the colours and line breaks a sysop sees; in plain mode the same words without
// sequences or bells, one message a line. Errors and warnings go to standard error
// (Host::diagnostics), each plain line prefixed "zantor: ".

/// Text shown on standard output as it is at a terminal, and in plain mode without its
/// colour and cursor sequences, bells and blank lines. Nothing in a quiet run.
void say(Host& host, std::string_view terminalText);

/// An error that ends the run: `terminalText` is its message as a terminal shows it; then
/// `details`, lines that each name a file as the system tried it and the reason the system
/// gave (see fileTried), and `advice`, the line that says what to do. Standard output is
/// flushed first, so the two streams interleave as written.
void reportError(Host& host, std::string_view terminalText, std::string_view details = {},
                 std::string_view advice = {});

/// A line of details: "<the file in this machine's form>: <reason>\n"; a file that is not there
/// named as `newName` would create it.
std::string fileTried(Host& host, std::string_view dosPath, std::string_view reason,
                      host::NewName newName = host::NewName::asGiven);

/// An error line in the program's own words, "zantor: <text>", on standard error in every
/// mode (a usage error, a setting that cannot be used). `text` has no line end.
void complain(Host& host, std::string_view text);

/// `text` without ANSI sequences and bells.
std::string plainText(std::string_view terminalText);

}  // namespace zantor

namespace zantor {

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
/// A menu file whose name differs from the written one's (`shownName`) only in case: the BBS
/// opens the written one and never shows `otherPath`, which is left as it is.
void warnNeverShown(Host& host, std::string_view otherPath, std::string_view otherName,
                    std::string_view shownName);
/// The file at `hiding` is shown by the BBS in place of the menu written at `hidden` (both as
/// this machine names them), to `callers` (" to PETSCII callers"; empty: every caller), by
/// `versions` ("Synchronet 3.21 and later"; empty: whichever the board runs).
void warnShownInstead(Host& host, std::string_view hiding, std::string_view hidden,
                      std::string_view callers, std::string_view versions);
/// The default shell of Synchronet 3.20 lists in `menu` (GRPS) also the message groups `groups`
/// (their names), which no sub-board or only restricted ones leave empty for some callers; the
/// version the board runs is not known, and `menu` is numbered as 3.21 and later number it.
void warnGroupsNumberedBy320(Host& host, std::string_view menu,
                             std::span<const std::string_view> groups);
/// A name that `menus` list ("SUBS1", "GRPS and SUBS3") holds `code` ("@2day@"), which
/// Synchronet 3.20 and older read as an @-code in an ASC menu, where no blank can keep its
/// '@' apart.
void warnAtCodeInName(Host& host, std::string_view menus, std::string_view name,
                      std::string_view code);
/// A menu file that zantor did not write (`path`) was kept beside as `keptAs` before the new
/// menu replaced it.
void warnKept(Host& host, std::string_view path, std::string_view keptAs);
/// The menu file at `path` (this machine's path) of menu `menu` ("GRPS") is not zantor's: it
/// was left in place and nothing written for it.
void warnLeftInPlace(Host& host, std::string_view path, std::string_view menu);
/// The record of the files zantor wrote in the menu directory, at `path`, cannot be used
/// (`reason`): the credit line tells zantor's menus instead.
void warnWrittenRecordUnused(Host& host, std::string_view path, std::string_view reason);
/// A file named on an earlier preview's list, at `path`, is no longer one that a preview
/// wrote: it is left as it is.
void warnPreviewFileLeft(Host& host, std::string_view path);
/// The preview directory `directory` (as this machine names it) may not take a preview:
/// `why` ("holds files that are not zantor's preview: notes.txt"). The run writes nothing.
void refusePreviewDirectory(Host& host, std::string_view directory, std::string_view why);
/// After a preview, in place of the closing lines and in a quiet run too:
/// `zantor: preview of 30 menus in /home/sysop/zantor/preview/index.html`.
void showPreviewWritten(Host& host, std::size_t menus, std::string_view indexPath);
/// The number with a comma between each three digits: 1,204.
std::string withThousands(std::size_t number);

}  // namespace zantor

namespace zantor {

// The errors of a run, each with its first line as a sysop knows it.

/// The first node of any list could not be allocated.
inline constexpr std::string_view noMemoryForFirstNode =
    "\x1b[0;1;31mInsufficient memory available to load file.\n";
/// A later group node or text-section node could not be allocated.
inline constexpr std::string_view noMemoryForLaterGroup =
    "\x1b[0;31mInsufficient memory available to load file...exiting\n";
/// A later item node of MSGS.CNF, FILE.CNF or XTRN.CNF could not be allocated.
inline constexpr std::string_view noMemoryForLaterItem =
    "\x1b[0;1;31mInsufficient memory available to load file...exiting\n";
/// A later entry of the text-section index at `path` could not be allocated: a damaged index
/// is the likely cause.
std::string noMemoryForLaterTextFile(std::string_view path);
/// Memory ran out outside the lists.
inline constexpr std::string_view noMemoryAtAll =
    "\n\x1b[0;1;31mInsufficient memory available...exiting\n\x1b[0m";

/// Memory ran out while the file at `path` was being read (the innermost of its includes).
void reportNoMemoryToRead(Host& host, std::string_view path);

/// A file that exists could not be read.
void reportReadFailure(Host& host, std::string_view path, std::string_view reason);
/// Where a file that could not be written was to go, for the advice.
enum class WriteTarget {
  menu,     ///< the menu directory (line 2 of ZANTOR.CFG), or beside ZANTOR.CFG
  preview,  ///< the folder given to --preview
};
/// A file could not be created or written; the advice fits the reason (a user who may not
/// write there, a read-only file system, a full disk, the file size limit, a directory or a
/// FIFO in the way) and the place; `newName`, how it would have been named.
void reportWriteFailure(Host& host, std::string_view path, std::string_view reason,
                        host::NewName newName = host::NewName::asGiven,
                        WriteTarget target = WriteTarget::menu);
/// The names given in `directory` (this machine's path) could not be put on the disk.
void reportDirectoryNotSynced(Host& host, std::string_view directory, std::string_view reason);
/// Another run holds the lock of the menu directory (see host/directory_lock.h): "zantor:
/// waiting for another zantor run (pid 4242) writing /sbbs/text/menu", once.
void showWaitingForLock(Host& host, std::optional<long> holder, std::string_view directory);
/// What stands at the lock file's name (`path`, this machine's) is not a regular file: it is
/// left alone, once told, and the lock is the menu directory's own.
void warnLockFileLeftAlone(Host& host, std::string_view path, host::PlantedLockFile planted);
/// No lock of the menu directory could be had at all (see host::LockOutcome): the run writes
/// nothing; the advice fits the reason (read-only, a user who may not, no locks there).
void reportNoLock(Host& host, const host::LockOutcome& outcome);
/// It held the lock for the whole wait: the run writes nothing and stops.
void reportLockTimedOut(Host& host, std::optional<long> holder, std::string_view directory,
                        long seconds);
/// The file at `path` (this machine's path) that was replaced was a symbolic link to `target`.
void warnLinkReplaced(Host& host, std::string_view path, std::string_view target);
/// The colour file at `path` (this machine's path) is empty.
void warnEmptyColorFile(Host& host, std::string_view path);
/// A binary configuration file ends before the records that its counts announce.
void reportShortFile(Host& host, std::string_view path);
/// A binary configuration file whose counts no Synchronet file holds (`reason`): "<path> is
/// not a Synchronet configuration file (<reason>)".
void reportNotAConfigurationFile(Host& host, std::string_view path, std::string_view reason);
/// A Synchronet configuration file that could not be opened; `iniPath`, where given, its .ini
/// form, also missing, which is then named too.
void reportConfigurationFileUnopened(Host& host, std::string_view path, std::string_view reason,
                                     std::string_view iniPath);

/// ZANTOR.CFG was missing and the default one is written in its place, at `path`: at a
/// terminal in the normal colour, "Wrote a default ZANTOR.CFG in <folder>: edit it (...), then
/// run zantor again."; elsewhere after the first line "Failed to open ZANTOR.CFG creating
/// default ZANTOR.CFG.", which scripts know.
void reportDefaultConfigWritten(Host& host, std::string_view path);
/// ZANTOR.CFG was missing and the default one could not be written (`error`).
void reportDefaultConfigFailed(Host& host, std::string_view path, std::string_view missingReason,
                               std::string_view error);
/// ZANTOR.CFG was missing in a check, which writes no default one.
void reportConfigMissingInCheck(Host& host, std::string_view path, std::string_view reason);
/// ZANTOR.CFG exists but cannot be read.
void reportConfigUnreadable(Host& host, std::string_view path, std::string_view reason);

/// The notice of "?" and "/?" on standard output.
void showNotice(Host& host);

}  // namespace zantor
