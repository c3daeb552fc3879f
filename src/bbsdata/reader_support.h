#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/binary_cursor.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/run_stop.h"

namespace zantor {

// What the readers share: the progress row, the messages for a node that cannot be
// allocated, and opening and ending a Synchronet configuration file.

/// Starts the progress row over: back to the saved cursor position, rest of the row erased.
inline constexpr std::string_view clearProgressRow = "\x1b[u\x1b[K";

/// The first node of any list could not be allocated.
inline constexpr std::string_view noMemoryForFirstNode =
    "\x1b[0;1;31mInsufficient memory available to load file.\n";
/// A later group node or text-section node could not be allocated.
inline constexpr std::string_view noMemoryForLaterGroup =
    "\x1b[0;31mInsufficient memory available to load file...exiting\n";
/// A later item node of MSGS.CNF, FILE.CNF or XTRN.CNF could not be allocated.
inline constexpr std::string_view noMemoryForLaterItem =
    "\x1b[0;1;31mInsufficient memory available to load file...exiting\n";

/// Appends `node` to `list`. When it cannot be allocated, prints noMemoryForFirstNode (for
/// an empty list) or `laterMessage` and ends the run.
template <typename Node>
void appendOrStop(AreaLists& lists, std::vector<Node>& list, const Node& node,
                  std::ostream& console, std::string_view laterMessage) {
  bool first = list.empty();
  if (appendNode(lists, list, node)) return;
  console << (first ? noMemoryForFirstNode : laterMessage);
  stopRun(1);
}

/// Opens one of Synchronet's .CNF files for reading; when it cannot be opened, prints
/// "Failed to open <path> file." and ends the run.
host::InputFile openConfigurationFile(Host& host, std::string_view path);

/// Ends the run for a configuration file whose data stopped early: a read error when the
/// file says so, otherwise a file shorter than its counts announce.
[[noreturn]] void stopOnEarlyEnd(Host& host, std::string_view path, const host::InputFile& file);

/// Runs `parse` over the open configuration file at `path`. A file that ends before the
/// records that its counts announce, or fails to read, ends the run with its message.
template <typename Parse>
void parseConfigurationFile(Host& host, std::string_view path, Parse parse) {
  host::InputFile file = openConfigurationFile(host, path);
  BinaryCursor cursor(file);
  try {
    parse(cursor);
  } catch (const TruncatedInput&) {
    stopOnEarlyEnd(host, path, file);
  }
}

/// Reads a group table: a count into `groupCount`, then that many records of a 41-byte name
/// and `restSize` bytes more, one GroupNode each, a dot for every group after the first.
void readGroupTable(BinaryCursor& cursor, AreaLists& lists, std::ostream& console,
                    std::size_t restSize);

/// Reads an item table: a count into `itemCount`, then that many records of a group index, a
/// 41-byte name and `restSize` bytes more, one ItemNode each. The row is cleared after the
/// first record (also when there is none), and again before the dot of every later item
/// whose 0-based position is a multiple of `groupCount` (of 1 when there are no groups).
void readItemTable(BinaryCursor& cursor, AreaLists& lists, std::ostream& console,
                   std::size_t restSize);

}  // namespace zantor
