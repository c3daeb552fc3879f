#pragma once

// Which menu files are zantor's own: those whose bytes the record of written files in the menu
// directory holds for them, or, where there is no record, those that end with zantor's credit
// line. Nothing else there is ever replaced or removed, unless the sysop hands it over. The
// writer, the stale menus and the preview all ask this one rule.

#include <optional>
#include <string>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"
#include "host/written_record.h"
#include "settings/config.h"

namespace zantor {

/// Whether `tail`, a file's last bytes, ends with the credit line as zantor writes it, of any
/// version: an ASC menu's as its last line (in a program menu, before the prompt's line); a
/// RIP menu's as its last line, or followed only by the scene end "!|#|#|#".
bool endsWithCredit(std::string_view tail);

/// The one rule of whose a menu file is: zantor's when `record` (the menu directory's, null
/// where there is none) holds exactly its size and hash under `name`; without a record, when
/// it ends with the credit line.
bool isZantorsMenu(const host::WrittenRecord* record, std::string_view name,
                   const host::FileFingerprint& file);

/// isZantorsMenu of the menu file at `dosPath`, read whole, with the record of the run (see
/// startWrittenRecord); none when it cannot be read, with the reason in `failure` if given.
std::optional<bool> isZantorsMenuFile(host::FileSystem& files, std::string_view dosPath,
                                      std::string* failure = nullptr);

/// The file's size, hash and last bytes, read whole; none when it cannot be read, with the
/// reason in `failure` if given.
std::optional<host::FileFingerprint> fingerprintOf(host::FileSystem& files,
                                                   std::string_view dosPath,
                                                   std::string* failure = nullptr);

/// How the menus treat a file there that is not zantor's: left in place, or with
/// `replaceOwn` kept beside as <file>.orig and replaced.
host::OwnFileRule menuFileRule(bool replaceOwn);

/// Reads the record of written files in the menu directory for the run; one that cannot be
/// read or is no record is left unused with a warning, and the credit line tells instead.
void startWrittenRecord(const Config& config, Host& host);

/// Writes the record with what the run wrote and removed, aside and moved into place as a
/// menu is, where it changed. `quietly`: a failure is not reported (a run that stops already).
/// False when it could not be written.
bool saveWrittenRecord(const Config& config, Host& host, bool quietly);

}  // namespace zantor
