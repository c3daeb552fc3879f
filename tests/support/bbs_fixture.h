#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/binary_cursor.h"
#include "bbsdata/reader_support.h"
#include "host/byte_source.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/run_stop.h"
#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor::testing {

/// A machine whose drive root is a fresh directory, with Synchronet at C:\SBBS\ (the
/// directory sbbs/ in it) and empty area lists.
class SbbsFixture {
 public:
  SbbsFixture();

  /// Writes a file under the Synchronet directory, e.g. "ctrl/msgs.cnf".
  void write(std::string_view relative, std::string_view bytes);
  std::filesystem::path sbbs() const { return root_ / "sbbs"; }
  /// A file under the Synchronet directory as messages name it: in this machine's own form.
  std::string shown(std::string_view relative) const {
    return (sbbs() / relative).make_preferred().string();
  }

  struct Result {
    std::string console;
    std::string warnings;           ///< the diagnostics, where kept apart (diagnosticsApart)
    std::optional<int> stopStatus;  ///< the exit status when the reader ended the run
  };

  /// Runs a reader such as readMessageAreas on `lists`, catching the end of the run.
  template <typename Reader>
  Result run(Reader reader) {
    std::ostringstream console;
    std::ostringstream warnings;
    Host host{files, console, allocationCheck, diagnosticsApart ? &warnings : nullptr};
    Result result;
    try {
      reader(lists, config, host);
    } catch (const RunStop& stop) {
      result.stopStatus = stop.exitStatus;
    }
    result.console = console.str();
    result.warnings = warnings.str();
    return result;
  }

 private:
  TempDir root_;

 public:
  host::FileSystem files;
  Config config;
  AreaLists lists;
  host::AllocationCheck allocationCheck;  ///< given to the host of each run
  /// Whether warnings and errors go to Result::warnings rather than the console.
  bool diagnosticsApart = false;
};

/// What a parse function such as parseMessageAreas made of some bytes.
struct Parsed {
  AreaLists lists;
  std::string console;
  bool truncated = false;
  std::optional<std::string> impossibleCount;  ///< the reason of an ImpossibleCount thrown
  std::optional<int> stopStatus;
};

/// An allocation check that lets `nodes` nodes be allocated and fails every one after them.
host::AllocationCheck allowingNodes(long nodes);

template <typename Parse>
Parsed parseBytes(Parse parse, std::string bytes, host::AllocationCheck allocationCheck = {}) {
  host::StringSource source(std::move(bytes));
  BinaryCursor cursor(source);
  std::ostringstream console;
  host::FileSystem files({}, {});  // parsing opens nothing
  Host host{files, console, std::move(allocationCheck)};
  Parsed parsed;
  try {
    parse(cursor, parsed.lists, host);
  } catch (const TruncatedInput&) {
    parsed.truncated = true;
  } catch (const ImpossibleCount& count) {
    parsed.impossibleCount = count.reason;
  } catch (const RunStop& stop) {
    parsed.stopStatus = stop.exitStatus;
  }
  parsed.console = console.str();
  return parsed;
}

/// The lists as text, one node a line, for comparisons that show what differs:
/// "group Main", "item 0 General", "section INFO Information".
std::string describe(const AreaLists& lists);

/// Whether each list of `part` is the start of the same list of `whole`.
bool isPrefixOf(const AreaLists& part, const AreaLists& whole);

/// Checks that every truncation of `bytes` shorter than `readableLength` (the end of the
/// last record that the counts announce) stops cleanly, holding only nodes that the whole
/// file also gives, in the same places, and that every longer one reads the whole file. A
/// part too short for the records of a count it holds is refused at that count (see
/// readCount); one cut later, at the record where it ends.
template <typename Parse>
void expectEveryTruncationStops(Parse parse, const std::string& bytes, std::size_t readableLength) {
  ASSERT_LE(readableLength, bytes.size());
  Parsed whole = parseBytes(parse, bytes);
  ASSERT_FALSE(whole.truncated);
  ASSERT_FALSE(whole.impossibleCount);
  ASSERT_FALSE(whole.stopStatus);
  std::string expected = describe(whole.lists);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    Parsed part = parseBytes(parse, bytes.substr(0, length));
    ASSERT_FALSE(part.stopStatus) << "length " << length;
    if (length < readableLength) {
      ASSERT_TRUE(part.truncated || part.impossibleCount)
          << "length " << length << " read as whole";
      ASSERT_TRUE(isPrefixOf(part.lists, whole.lists))
          << "length " << length << " made nodes the file does not hold:\n"
          << describe(part.lists);
    } else {
      ASSERT_FALSE(part.truncated || part.impossibleCount) << "length " << length;
      ASSERT_EQ(describe(part.lists), expected) << "length " << length;
      ASSERT_EQ(part.console, whole.console) << "length " << length;
    }
  }
}

}  // namespace zantor::testing
