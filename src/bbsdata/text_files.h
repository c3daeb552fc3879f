#pragma once

#include "bbsdata/area_lists.h"
#include "host/dos_text.h"
#include "host/host.h"
#include "settings/config.h"

namespace zantor {

/// Builds the text area from the text-section list: one group per section, one item per
/// entry of each section's index file `synchronetPath` + "DATA\TEXT\<code>.INI" (one
/// section per entry; Synchronet 3.18 and later) or, where that does not exist, of
/// "DATA\TEXT\<code>.IXT"; an .IXT beside an .INI is ignored with a warning, printing the progress
/// row. The group and item lists must be empty; the text-section list is left as it is. A
/// missing index file gives its section no items, as does a code that is empty or would
/// lead out of DATA\TEXT; one that exists but cannot be read ends the run, as does a node
/// that cannot be allocated.
void readTextFiles(AreaLists& lists, const Config& config, Host& host);

/// Reads one entry of an index file, after the file's first character has been taken: a
/// file-name line, then the next line that is not blank, as `description` (leading white
/// space dropped, at most 79 characters kept). False, with nothing read, at the end of the
/// text.
bool readIndexEntry(host::DosTextReader& text, ItemName& description);

}  // namespace zantor
