#include "host/name_spellings.h"

#include <algorithm>
#include <cerrno>

#include "host/file_system.h"
#include "host/text.h"

namespace zantor::host {

namespace fs = std::filesystem;

bool hasLowerCase(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return asciiUpper(c) != c; });
}

std::optional<std::string> menuSpelling(const std::vector<std::string>& spellings,
                                        std::string_view given, std::vector<std::string>* others) {
  if (spellings.empty()) return std::nullopt;
  const std::string lower = asciiLowerCase(given);
  auto chosen = std::find(spellings.begin(), spellings.end(), lower);
  if (chosen == spellings.end()) chosen = std::find(spellings.begin(), spellings.end(), given);
  if (chosen == spellings.end()) chosen = spellings.begin();
  if (others) {
    others->clear();
    for (auto it = spellings.begin(); it != spellings.end(); ++it) {
      if (it != chosen) others->push_back(*it);
    }
  }
  return *chosen;
}

// ---- FileSystem: the spellings in a listing ---------------------------------------------------

FileSystem::Spellings FileSystem::spellings(const Listing& listing, std::string_view name) {
  Spellings out;
  auto [from, to] = std::equal_range(
      listing.names.begin(), listing.names.end(), name,
      [](std::string_view a, std::string_view b) { return compareIgnoringAsciiCase(a, b) < 0; });
  if (from != to) {
    out.first = *from;
    out.exact = std::find(from, to, name) != to;
  }
  if (!listing.created.empty()) {
    auto created = listing.created.find(asciiLowerCase(name));
    if (created != listing.created.end() && !created->second.empty()) {
      const std::string& front = created->second.front();
      if (out.first.empty() || front < out.first) out.first = front;
      out.exact = out.exact || std::find(created->second.begin(), created->second.end(), name) !=
                                   created->second.end();
    }
  }
  return out;
}

std::vector<std::string> FileSystem::allSpellings(const Listing& listing, std::string_view name) {
  auto [from, to] = std::equal_range(
      listing.names.begin(), listing.names.end(), name,
      [](std::string_view a, std::string_view b) { return compareIgnoringAsciiCase(a, b) < 0; });
  std::vector<std::string> all(from, to);
  if (!listing.created.empty()) {
    auto created = listing.created.find(asciiLowerCase(name));
    if (created != listing.created.end()) {
      for (const std::string& made : created->second) {
        if (std::find(all.begin(), all.end(), made) == all.end()) all.push_back(made);
      }
    }
  }
  std::sort(all.begin(), all.end());
  return all;
}

std::optional<std::string> FileSystem::matchIn(const Listing& entries,
                                               [[maybe_unused]] const fs::path& directory,
                                               const std::string& name, DiskError* error) const {
  Spellings found = spellings(entries, name);
  if (found.exact) return name;
  if (found.first.empty()) {
#if defined(_WIN32)
    // Windows itself finds what the listing cannot match: an 8.3 short name (PROGRA~1),
    // a name whose case differs outside A to Z.
    if (disk_.kindOf(directory / nativeName(name)) != EntryKind::none) return name;
#endif
    if (error) *error = DiskError::fromErrno(ENOENT);
    return std::nullopt;
  }
  return std::string(found.first);
}

// A directory that menus are written into may hold tens of thousands of them, written in
// upper case by older runs, and nothing is ever looked up in it for reading: its listing
// keeps only the names with a lower-case letter, and the rules of match() still give the
// same name. Of all the spellings of a name, the one in upper case is the first in byte
// order; any other holds a lower-case letter and so is in the listing. So the disk is asked
// only whether the exact name and the upper-case one exist.
std::string FileSystem::placementName(const fs::path& directory, const std::string& name,
                                      NewName newName, std::vector<std::string>* others) {
  const std::string fresh = createdName(name, newName);
  const Listing& entries = listing(directory, ListingUse::placement);
  if (newName == NewName::bbsMenu && kind_ == HostKind::linuxLike) {
    // Twins that differ only in case: the BBS shows the lower-case one.
    std::vector<std::string> all = allSpellings(entries, name);
    const std::string upper = asciiUpperCase(name);
    if (!entries.complete && std::find(all.begin(), all.end(), upper) == all.end() &&
        disk_.entryExists(directory / nativeName(upper))) {
      all.insert(std::lower_bound(all.begin(), all.end(), upper), upper);
    }
    return menuSpelling(all, name, others).value_or(fresh);
  }
  // A file of the name in another case that is there keeps its name.
  if (entries.complete) return match(directory, name).value_or(fresh);
  Spellings found = spellings(entries, name);
  if (hasLowerCase(name)) {
    if (found.exact) return name;
    std::string upper = asciiUpperCase(name);
    if (disk_.entryExists(directory / nativeName(upper))) return upper;
  } else if (disk_.entryExists(directory / nativeName(name))) {
    return name;
  }
  if (!found.first.empty()) return std::string(found.first);
  // No spelling of the name is listed; one in upper case, which the listing leaves out,
  // may still be there.
  std::string upper = asciiUpperCase(name);
  if (upper != name && disk_.entryExists(directory / nativeName(upper))) return upper;
  return fresh;
}

}  // namespace zantor::host
