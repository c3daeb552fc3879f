#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"

namespace zantor {

struct Host;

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

}  // namespace zantor
