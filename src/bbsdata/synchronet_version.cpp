#include "bbsdata/synchronet_version.h"

#include <array>
#include <vector>

namespace zantor {

namespace {

constexpr std::string_view noticeStart = "Synchronet BBS for ";
constexpr std::string_view noticeVersion = "  Version ";
// The platform's name between the two ("Linux", "Win32", "FreeBSD"): well under this.
constexpr std::size_t platformReach = 48;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The version after `noticeVersion` in `text` from `at`, the start of a notice.
std::optional<int> noticeAt(std::string_view text, std::size_t at) {
  std::size_t from = at + noticeStart.size();
  std::size_t end = std::min(text.size(), from + platformReach + noticeVersion.size() + 4);
  std::size_t version = text.substr(from, end - from).find(noticeVersion);
  if (version == std::string_view::npos) return std::nullopt;
  std::string_view platform = text.substr(from, version);
  for (char c : platform) {
    if (c < ' ' || c > '~') return std::nullopt;
  }
  from += version + noticeVersion.size();
  if (from + 4 > text.size()) return std::nullopt;
  return parseSynchronetVersion(text.substr(from, 4));
}

}  // namespace

std::optional<int> parseSynchronetVersion(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  if (text.size() < 4 || !isDigit(text[0]) || text[1] != '.' || !isDigit(text[2]) ||
      !isDigit(text[3])) {
    return std::nullopt;
  }
  // A revision letter may follow: 3.21e.
  if (text.size() > 5 || (text.size() == 5 && !(text[4] >= 'a' && text[4] <= 'z'))) {
    return std::nullopt;
  }
  return (text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
}

std::optional<int> versionInNotice(host::ByteSource& bytes) {
  // Read in blocks that overlap by the length of a whole notice, so that none is cut apart.
  constexpr std::size_t block = 256 * 1024;
  constexpr std::size_t overlap = 128;
  std::string window;
  std::vector<char> buffer(block);
  for (;;) {
    std::size_t n = bytes.read(buffer.data(), buffer.size());
    if (n == 0) return std::nullopt;
    window.append(buffer.data(), n);
    for (std::size_t at = window.find(noticeStart); at != std::string::npos;
         at = window.find(noticeStart, at + 1)) {
      if (window.size() - at < overlap && n == block) break;  // the rest comes with the next
      if (std::optional<int> version = noticeAt(window, at)) return version;
    }
    if (n < block) return std::nullopt;
    window.erase(0, window.size() > overlap ? window.size() - overlap : 0);
  }
}

std::optional<int> detectSynchronetVersion(const Config& config, Host& host) {
  static constexpr std::array<std::string_view, 4> modules = {"LIBSBBS.SO", "SBBS.DLL", "SBBS",
                                                              "SBBS.EXE"};
  const std::string exec = config.synchronetPath.str() + "EXEC\\";
  for (std::string_view module : modules) {
    host::InputFile file = host.files.openForReading(exec + std::string(module));
    if (!file.isOpen()) continue;
    if (std::optional<int> version = versionInNotice(file)) return version;
  }
  return std::nullopt;
}

SynchronetVersions synchronetVersions(std::optional<int> chosen, std::optional<int> detected,
                                      bool fromIni) {
  if (chosen) return SynchronetVersions::exactly(*chosen);
  if (detected) return SynchronetVersions::exactly(*detected);
  // Since 3.20 the BBS reads and writes only .ini; 3.19 and older only .cnf.
  return fromIni ? SynchronetVersions{320, anyNewVersion} : SynchronetVersions{anyOldVersion, 319};
}

}  // namespace zantor
