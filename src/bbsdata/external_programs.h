#pragma once

#include <ostream>

#include "bbsdata/area_lists.h"
#include "bbsdata/binary_cursor.h"
#include "host/host.h"
#include "settings/config.h"

namespace zantor {

/// Reads the external program sections and programs of `synchronetPath` + "CTRL\XTRN.CNF"
/// into the group and item lists, which must be empty, printing the progress row. Where
/// "CTRL\XTRN.INI" exists (Synchronet 3.20 and later), reads that instead, with the same row,
/// and warns when the .CNF is beside it. Ends the run when the file cannot be opened or read, is
/// short, or a node cannot be allocated.
void readExternalPrograms(AreaLists& lists, const Config& config, Host& host);

/// The reading itself, from the file's first byte. Throws TruncatedInput when the data ends
/// before the records that the counts announce.
void parseExternalPrograms(BinaryCursor& cursor, AreaLists& lists, Host& host);

}  // namespace zantor
