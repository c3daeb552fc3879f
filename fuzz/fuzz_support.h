#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::fuzz {

/// A property of a fuzz target that does not hold for the input at hand.
class CheckFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// Throws CheckFailure with the pieces of `what` streamed together.
template <typename... Pieces>
[[noreturn]] void fail(const Pieces&... what) {
  std::ostringstream message;
  (message << ... << what);
  throw CheckFailure(message.str());
}

/// Fails with `what` unless `holds`. The pieces are made whether it holds or not: one that
/// costs something to make (a copy of a file's end) belongs in `if (...) fail(...)` instead.
template <typename... Pieces>
void check(bool holds, const Pieces&... what) {
  if (!holds) fail(what...);
}

/// Bytes to be shown with C escapes, at most `limit` of them, in the message of a check.
/// Nothing is escaped until the message is made, when a check fails: a check that holds
/// costs nothing for it. It refers to the bytes, and so belongs inside the call it is for.
struct Quoted {
  std::string_view bytes;
  std::size_t limit;
};
std::ostream& operator<<(std::ostream& out, const Quoted& quoted);

inline Quoted quoted(std::string_view bytes, std::size_t limit = 120) { return {bytes, limit}; }

/// The text of a DOS text file, decoded on its own terms: nothing from the first Ctrl-Z on,
/// CR LF as '\n'.
std::string decodeDosText(std::string_view bytes);

/// `text` with every '\n' as CR LF.
std::string crLf(std::string_view text);

/// Whether every LF in `bytes` comes right after a CR.
bool everyLineEndIsCrLf(std::string_view bytes);

/// The pieces of `input` between the occurrences of `separator`.
std::vector<std::string_view> splitAt(std::string_view input, std::string_view separator);

/// Removes everything inside `directory`, which stays.
void emptyDirectory(const std::filesystem::path& directory);

/// Every file under a directory with its bytes, by its path relative to the directory
/// ('/'-separated). Directories are not entries.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot snapshotTree(const std::filesystem::path& root);

/// Writes `bytes` to `path` exactly, making its directories; throws on failure.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zantor::fuzz
