#pragma once

// What the area readers share: choosing the live form of a configuration file (the .ini in
// place of the .cnf beside it), opening and parsing a file so that a short or unreadable one
// ends the run with its message, and the tables of nodes with their dots on the progress row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/binary_cursor.h"
#include "bbsdata/ini_areas.h"
#include "bbsdata/ini_file.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/messages.h"
#include "host/run_stop.h"
#include "settings/config.h"

namespace zantor {

// What the readers share: the progress row, stopping where a node cannot be allocated,
// and opening and ending a Synchronet configuration file. Both forms of a
// configuration, binary and .ini, append their nodes through the same tables, so the row
// and the messages are the same for the same counts.

/// Appends `node` to `list`. When it cannot be allocated, prints noMemoryForFirstNode (for
/// an empty list) or `laterMessage` and ends the run.
template <typename Node>
void appendOrStop(NodeList<Node>& list, const Node& node, Host& host,
                  std::string_view laterMessage) {
  if (host.mayAllocate() && list.append(node)) return;
  reportError(host, list.empty() ? noMemoryForFirstNode : laterMessage);
  stopRun(1);
}

/// Appends a table of `count` groups or text sections to `list`, each one `next()` gives: a
/// dot for every node after the first, and no clear of the row.
template <typename Node, typename Next>
void appendDottedTable(NodeList<Node>& list, int count, Host& host, Next next) {
  list.announce(count);
  for (int i = 0; i < count; ++i) {
    appendOrStop(list, Node(next()), host, noMemoryForLaterGroup);
    if (i > 0) progressDot(host);
  }
}

template <typename Next>
void appendGroupTable(AreaLists& lists, int count, Host& host, Next next) {
  appendDottedTable(lists.groups, count, host, next);
}

/// Appends a table of `count` items, each one `next()` gives. The row is cleared after the
/// first item (also when there is none), and again before the dot of every later item whose
/// 0-based position is a multiple of the group count (of 1 when it is 0).
template <typename Next>
void appendItemTable(AreaLists& lists, int count, Host& host, Next next) {
  lists.items.announce(count);
  if (count >= 1) appendOrStop(lists.items, ItemNode(next()), host, noMemoryForLaterItem);
  restartProgressRow(host);
  // The row holds one run of dots per group's worth of items. Without groups there is no such
  // period: every item then starts the row over, as with a single group.
  int period = lists.groupCount() != 0 ? lists.groupCount() : 1;
  for (int k = 1; k < count; ++k) {
    appendOrStop(lists.items, ItemNode(next()), host, noMemoryForLaterItem);
    if (k % period == 0) restartProgressRow(host);
    progressDot(host);
  }
}

template <typename Next>
void appendTextSectionTable(AreaLists& lists, int count, Host& host, Next next) {
  appendDottedTable(lists.textSections, count, host, next);
}

/// A table of `count` records that are only stepped over, `step()` for each: a dot per
/// record, then the row cleared (also when there is none).
template <typename Step>
void showSteppedTable(int count, Host& host, Step step) {
  for (int i = 0; i < count; ++i) {
    step();
    progressDot(host);
  }
  restartProgressRow(host);
}

/// Warns that `path` holds more `what` (groups, items, text sections) than a list can hold,
/// and that only the first maxListSize of them are used.
void warnListCut(Host& host, std::string_view path, std::string_view what);

/// Appends one text file of a text section's index, with its dot. `laterMessage` is printed
/// when it is not the first item and cannot be allocated.
void appendTextFile(AreaLists& lists, const ItemNode& item, Host& host,
                    std::string_view laterMessage);

/// Opens one of Synchronet's .CNF files for reading; when it cannot be opened, prints
/// "Failed to open <path> file." with the file tried and the reason, and ends the run.
/// `iniPath`, where given, is the .ini form that could have stood in its place: when neither
/// exists, both are named.
host::InputFile openConfigurationFile(Host& host, std::string_view path,
                                      std::string_view iniPath = {});

/// Thrown for a count that no Synchronet configuration file holds: `reason` says which.
struct ImpossibleCount {
  std::string reason;
};

/// A count of records of `recordSize` bytes each, named `records` ("message groups"); throws
/// ImpossibleCount when it is negative or its records would take more bytes than the whole
/// file holds (a file cut short holds fewer than its counts announce; that shows later, at
/// the record where it ends).
int readCount(BinaryCursor& cursor, std::size_t recordSize, std::string_view records);

/// Ends the run for a configuration file whose data stopped early: a read error when the
/// file says so, otherwise a file shorter than its counts announce.
[[noreturn]] void stopOnEarlyEnd(Host& host, std::string_view path, const host::InputFile& file);

/// Ends the run for a configuration file whose counts no Synchronet file holds (`reason`).
[[noreturn]] void stopOnImpossibleCount(Host& host, std::string_view path, std::string_view reason);

/// Runs `parse` over the open configuration file at `path`. A file that ends before the
/// records that its counts announce, or fails to read, ends the run with its message.
template <typename Parse>
void parseConfigurationFile(Host& host, std::string_view path, Parse parse,
                            std::string_view iniPath = {}) {
  host::InputFile file = openConfigurationFile(host, path, iniPath);
  BinaryCursor cursor(file);
  try {
    parse(cursor);
  } catch (const TruncatedInput&) {
    stopOnEarlyEnd(host, path, file);
  } catch (const ImpossibleCount& count) {
    stopOnImpossibleCount(host, path, count.reason);
  }
}

/// A pass over the .ini file at `path` as the readers read it: through the host's files,
/// with the file's warnings on the first pass only. With `warnIncludes`, as for Synchronet's
/// configuration files, which it reads without includes since 3.22, the first pass also warns
/// of each file included.
IniPass iniFilePass(Host& host, std::string path, bool warnIncludes);

/// Whether the .ini form of a configuration at `iniPath` exists, to be read in place of the
/// binary form at `cnfPath` beside it, which is then ignored, with a warning. When it does
/// not, the binary form is read (and its absence reported) as always.
bool iniInPlaceOf(Host& host, std::string_view cnfPath, std::string_view iniPath);

/// Warns that the file at `olderPath`, when it exists, is ignored for `readPath` beside it.
void warnOlderFormIgnored(Host& host, std::string_view readPath, std::string_view olderPath);

/// Gives a pass over the configuration file `synchronetPath` + "CTRL\<name>.INI" and its path
/// to `appendIni` where it exists (see iniInPlaceOf), or reads "CTRL\<name>.CNF" with `parse`
/// (see parseConfigurationFile). True when the .ini form was read.
template <typename AppendIni, typename Parse>
bool readConfiguration(const Config& config, Host& host, std::string_view name, AppendIni appendIni,
                       Parse parse) {
  std::string stem = config.synchronetPath.str() + "CTRL\\";
  stem += name;
  const std::string path = stem + ".CNF";
  const std::string iniPath = stem + ".INI";
  if (iniInPlaceOf(host, path, iniPath)) {
    appendIni(iniFilePass(host, iniPath, true), iniPath);
    return true;
  }
  parseConfigurationFile(host, path, parse, stem + ".INI");
  return false;
}

/// What the groups and the items of an area are called, as SCFG calls them ("program
/// sections", "programs"), for the warnings that name them.
struct AreaNouns {
  std::string_view groups;
  std::string_view items;
};

/// Appends an area read from the .ini file at `path`, with the progress row of its binary
/// form; a list cut at its limit is warned of by `nouns`.
void appendIniArea(AreaLists& lists, const IniArea& area, std::string_view path, Host& host,
                   AreaNouns nouns);

/// Reads a group table: a count of `records` (see readCount), then that many records of a 41-byte
/// name and `restSize` bytes more, one GroupNode each, a dot for every group after the first. The
/// access requirement is the 41-byte text at `requirementOffset` of the record.
void readGroupTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::string_view records,
                    std::size_t restSize, std::size_t requirementOffset);

/// Makes room in the item list for a table of `count` records of `recordSize` bytes, as many
/// of them as the rest of the file can hold: a count read from a file says nothing of the
/// memory it deserves.
void reserveItems(AreaLists& lists, int count, const BinaryCursor& cursor, std::size_t recordSize);

/// Reads an item table: a count of `records` (see readCount), then that many records of a group
/// index, a 41-byte name and `restSize` bytes more, one ItemNode each, with the row of
/// appendItemTable. The access requirement is the 41-byte text at `requirementOffset` of the
/// record.
void readItemTable(BinaryCursor& cursor, AreaLists& lists, Host& host, std::string_view records,
                   std::size_t restSize, std::size_t requirementOffset);

/// Reads a 41-byte access requirement field.
void readRequirement(BinaryCursor& cursor, Requirement& requirement);

/// The start of an item record: its group index, its name and its access requirement at
/// `requirementOffset`; the cursor then stands right after the requirement's 41 bytes.
ItemNode readItemHead(BinaryCursor& cursor, std::size_t requirementOffset);

}  // namespace zantor
