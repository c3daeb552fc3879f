#include "menus/stale_menus.h"

#include <map>
#include <optional>
#include <string_view>

#include "host/failures.h"
#include "host/messages.h"
#include "host/text.h"
#include "menus/own_menus.h"

namespace zantor {

namespace {

// The group number in a name <prefix><stem><number>.<asc|rip> or, a narrow form,
// <prefix><stem><number>.40col.asc, without regard to case; none for any other name (a number
// with a leading zero is no menu's).
std::optional<long> groupNumberOf(std::string_view name, std::string_view prefix,
                                  std::string_view stem) {
  if (name.size() < prefix.size() + stem.size() + 5 ||
      !host::equalsIgnoringAsciiCase(name.substr(0, prefix.size()), prefix) ||
      !host::equalsIgnoringAsciiCase(name.substr(prefix.size(), stem.size()), stem)) {
    return std::nullopt;
  }
  name.remove_prefix(prefix.size() + stem.size());
  const std::string_view extension = name.substr(name.size() - 4);
  if (!host::equalsIgnoringAsciiCase(extension, ".asc") &&
      !host::equalsIgnoringAsciiCase(extension, ".rip")) {
    return std::nullopt;
  }
  std::string_view digits = name.substr(0, name.size() - 4);
  constexpr std::string_view narrow = ".40col";
  if (host::equalsIgnoringAsciiCase(extension, ".asc") && digits.size() > narrow.size() &&
      host::equalsIgnoringAsciiCase(digits.substr(digits.size() - narrow.size()), narrow)) {
    digits.remove_suffix(narrow.size());
  }
  if (digits.empty() || digits.size() > 9 || digits.front() == '0' ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stol(std::string(digits));
}

}  // namespace

void removeStaleMenus(const Config& config, const std::vector<GroupMenuRange>& areas,
                      MenuCounts& counts, Host& host) {
  // The menu directory setting is a prefix: the directory, then what comes before each name.
  const std::string setting = config.menuDirectory.str();
  const std::size_t cut = setting.find_last_of("\\/:");
  const std::string directory =
      cut == std::string::npos ? std::string() : setting.substr(0, cut + 1);
  const std::string prefix = setting.substr(directory.size());
  const std::optional<std::filesystem::path> native = host.files.directoryFor(setting);
  if (!native) return;
  // Copied: the listing is the file system's, and removing files may change it.
  const std::vector<std::string> names = host.files.namesIn(directory.empty() ? "." : directory);
  for (const GroupMenuRange& area : areas) {
    std::map<long, std::vector<std::string>> stale;  // by group number, names in order
    for (const std::string& name : names) {
      std::optional<long> number = groupNumberOf(name, prefix, area.stem);
      if (!number || *number <= area.groups) continue;
      // A file that cannot be read cannot be told for zantor's: the run stops, as for any
      // file it cannot read.
      std::string failure;
      std::optional<bool> own = isZantorsMenuFile(host.files, directory + name, &failure);
      if (!own) stopOnReadFailure(host, directory + name, failure);
      if (*own) stale[*number].push_back(name);
    }
    for (const auto& [number, files] : stale) {
      std::string text;
      for (const std::string& name : files) {
        if (!host.files.checkOnly()) {
          host.files.removeFile(directory + name);
          host.files.writtenFiles().noteRemoved(*native, name);
        }
        text += (text.empty() ? "" : ", ") + name;
      }
      text += " (group " + std::to_string(number) + " no longer exists)";
      counts.removed += files.size();
      counts.files.push_back({MenuFileNote::Kind::removed, text, {}});
    }
  }
}

}  // namespace zantor
