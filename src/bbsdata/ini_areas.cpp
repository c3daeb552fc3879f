// The areas of Synchronet's .ini configuration (3.20 and later). Each group and item is a
// section whose name carries its kind, its code and, for an item, its group:
//
//   CTRL/MSGS.INI  [grp:<short name>]            description  (default: the short name)
//                  [sub:<group>:<code>]          description  split at the last ':'
//                                                (default: the code)
//   CTRL/FILE.INI  [lib:<short name>]            description  (default: the short name)
//                  [dir:<library>:<code>]        description  split at the last ':'
//                                                (default: the code)
//                  [text:<code>]                 name
//                  [extractor:<n>] [compressor:<n>] [viewer:<n>] [tester:<n>] [dlevent:<n>]
//                  [protocol:<n>]                counted only: FILE.CNF's first six tables
//   CTRL/XTRN.INI  [sec:<code>]                  name
//                  [prog:<section>:<code>]       name         split at the first ':'
//
// Synchronet numbers groups and items by their order in the file. It reads all groups
// before any item, so an item may stand before its group; it links an item to the first
// group whose name matches without regard to case, and leaves out an item that matches none.
// Where a name key is missing or empty, the item's own code stands in for it. Each group and
// item may carry an access requirement, `ars`; a program's `settings` and `event` tell whether
// it runs only as an event. Look-alike sections such
// as [dir_defaults:Main] are not areas: the kind must end with its ':'.

#include "bbsdata/ini_areas.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

namespace zantor {

namespace {

// The rest of a section name after `kind` (with its ':'), compared without regard to case.
std::optional<std::string_view> afterKind(std::string_view name, std::string_view kind) {
  if (name.size() < kind.size() || !iniNamesEqual(name.substr(0, kind.size()), kind)) {
    return std::nullopt;
  }
  return name.substr(kind.size());
}

// A missing or empty value counts as missing, as in Synchronet's own look-up.
std::string_view valueOr(const IniSection& section, std::string_view key,
                         std::string_view fallback) {
  const std::string* value = section.find(key);
  return value && !value->empty() ? std::string_view(*value) : fallback;
}

// A number as C's strtoul reads it with base 0 (decimal, 0x hex, 0 octal); 0 when missing.
std::uint32_t numberOf(const IniSection& section, std::string_view key) {
  const std::string* value = section.find(key);
  if (!value) return 0;
  return static_cast<std::uint32_t>(std::strtoul(value->c_str(), nullptr, 0));
}

Requirement requirementOf(const IniSection& section) { return valueOr(section, "ars", {}); }

enum class Split { atFirst, atLast };

struct AreaRules {
  std::string_view groupKind;
  std::string_view itemKind;
  std::string_view nameKey;  // of groups and items alike
  Split split;
  bool programs = false;  // items carry the settings that make a program event-only
};

IniArea areaFromIni(const IniFile& file, const AreaRules& rules) {
  IniArea area;
  area.path = file.path;
  std::unordered_map<std::string, std::int16_t> groupByName;
  for (const IniSection& section : file.sections) {
    std::optional<std::string_view> name = afterKind(section.name, rules.groupKind);
    if (!name) continue;
    if (area.groups.size() >= maxIniEntries) {
      area.groupsCut = true;
      continue;
    }
    groupByName.emplace(foldIniName(*name), static_cast<std::int16_t>(area.groups.size()));
    area.groups.push_back(
        {GroupName(valueOr(section, rules.nameKey, *name)), requirementOf(section)});
  }
  for (const IniSection& section : file.sections) {
    std::optional<std::string_view> rest = afterKind(section.name, rules.itemKind);
    if (!rest) continue;
    if (area.items.size() >= maxIniEntries) {
      area.itemsCut = true;
      continue;
    }
    std::size_t colon = rules.split == Split::atFirst ? rest->find(':') : rest->rfind(':');
    if (colon == std::string_view::npos) continue;
    auto group = groupByName.find(foldIniName(rest->substr(0, colon)));
    if (group == groupByName.end()) continue;
    std::string_view code = rest->substr(colon + 1);
    ItemNode item{group->second, ItemName(valueOr(section, rules.nameKey, code)),
                  requirementOf(section)};
    if (rules.programs) {
      item.eventOnly = isEventOnly(numberOf(section, "settings"),
                                   static_cast<int>(numberOf(section, "event") & 0xFF));
    }
    area.items.push_back(item);
  }
  return area;
}

}  // namespace

IniArea messageAreasFromIni(const IniFile& msgs) {
  return areaFromIni(msgs, {"grp:", "sub:", "description", Split::atLast});
}

IniArea fileAreasFromIni(const IniFile& file) {
  return areaFromIni(file, {"lib:", "dir:", "description", Split::atLast});
}

IniArea externalProgramsFromIni(const IniFile& xtrn) {
  return areaFromIni(xtrn, {"sec:", "prog:", "name", Split::atFirst, true});
}

std::array<int, 7> fileTableCountsFromIni(const IniFile& file) {
  // Alternate file paths, FILE.CNF's seventh table, went away before the .ini form came.
  constexpr std::array<std::string_view, 6> kinds = {
      "extractor:", "compressor:", "viewer:", "tester:", "dlevent:", "protocol:"};
  std::array<int, 7> counts{};
  for (const IniSection& section : file.sections) {
    for (std::size_t table = 0; table < kinds.size(); ++table) {
      if (afterKind(section.name, kinds[table]) &&
          counts[table] < static_cast<int>(maxIniEntries)) {
        ++counts[table];
      }
    }
  }
  return counts;
}

std::vector<TextSectionNode> textSectionsFromIni(const IniFile& file, bool* cut) {
  std::vector<TextSectionNode> sections;
  for (const IniSection& section : file.sections) {
    std::optional<std::string_view> code = afterKind(section.name, "text:");
    if (!code) continue;
    if (sections.size() >= maxIniEntries) {
      if (cut) *cut = true;
      continue;
    }
    // A code longer than Synchronet's 16 characters is cut as its own code field cuts it,
    // so the index file is the one Synchronet itself reads.
    sections.push_back({GroupName(valueOr(section, "name", *code)),
                        SectionCode(isSafeTextSectionCode(*code) ? *code : std::string_view()),
                        requirementOf(section)});
  }
  return sections;
}

std::vector<ItemName> textFileDescriptionsFromIni(const IniFile& index, bool* cut) {
  std::vector<ItemName> descriptions;
  for (const IniSection& section : index.sections) {
    if (descriptions.size() >= maxIniEntries) {
      if (cut) *cut = true;
      break;
    }
    descriptions.emplace_back(valueOr(section, "desc", section.name));
  }
  return descriptions;
}

bool isSafeTextSectionCode(std::string_view code) {
  return !code.empty() && code.find_first_of("/\\:") == std::string_view::npos &&
         code.find("..") == std::string_view::npos;
}

}  // namespace zantor
