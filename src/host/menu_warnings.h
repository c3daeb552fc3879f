#pragma once

#include <span>
#include <string_view>

namespace zantor {

struct Host;

// Warnings about the menu files of a run and the preview's folder, each on standard error (see
// host/messages.h).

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

}  // namespace zantor
