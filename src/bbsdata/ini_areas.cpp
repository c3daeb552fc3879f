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
// it runs only as an event. Look-alike sections such as [dir_defaults:Main] are not areas:
// the kind must end with its ':'.
//
// The file is read line by line, and of each section only the keys used here are kept, so
// that memory goes with what is listed, not with the size of the file.

#include "bbsdata/ini_areas.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/text.h"

namespace zantor {

namespace {

// The rest of a section name after `kind` (with its ':'), compared without regard to case.
std::optional<std::string_view> afterKind(std::string_view name, std::string_view kind) {
  if (name.size() < kind.size() || !iniNamesEqual(name.substr(0, kind.size()), kind)) {
    return std::nullopt;
  }
  return name.substr(kind.size());
}

// A group's name as its items name it, in a form of bounded size: folded, and for a name
// longer than any real one, its first characters and a 64-bit FNV-1a hash of the whole. A
// zero cannot stand in a name, so the two forms never meet.
std::string groupKey(std::string_view name) {
  constexpr std::size_t kept = 128;
  std::string key = foldIniName(name.substr(0, kept));
  if (name.size() <= kept) return key;
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(host::asciiLower(c));
    hash *= 0x100000001b3u;
  }
  key += '\0';
  key += std::to_string(hash);
  key += ':';
  key += std::to_string(name.size());
  return key;
}

// The first value of a key in a section; a blank one counts as missing, as in Synchronet's
// own look-up, and a later key of the same name counts for nothing.
template <typename Text>
struct FirstValue {
  Text value;
  bool seen = false;

  void take(std::string_view text) {
    if (!std::exchange(seen, true)) value = text;
  }
  Text orElse(std::string_view fallback) const {
    return seen && !value.empty() ? value : Text(fallback);
  }
};

// A number as C's strtoul reads it with base 0 (decimal, 0x hex, 0 octal); 0 when missing.
struct FirstNumber {
  std::uint32_t value = 0;
  bool seen = false;

  void take(std::string_view text) {
    if (std::exchange(seen, true)) return;
    value = static_cast<std::uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 0));
  }
};

enum class Split { atFirst, atLast };

struct AreaRules {
  std::string_view groupKind;
  std::string_view itemKind;
  std::string_view nameKey;  // of groups and items alike
  Split split;
  bool programs = false;    // items carry the settings that make a program event-only
  bool fileTables = false;  // FILE.INI: its tables and its text sections
};

// Alternate file paths, FILE.CNF's seventh table, went away before the .ini form came.
constexpr std::array<std::string_view, 6> tableKinds = {
    "extractor:", "compressor:", "viewer:", "tester:", "dlevent:", "protocol:"};

// What a group's items find it by.
using GroupIndex = std::unordered_map<std::string, std::int16_t>;

// Takes the groups and items of one area from the file's lines. The section being read is
// kept until the next one begins: its kind, what its name says, and its first value of each
// key used.
class AreaCollector : public IniHandler {
 public:
  enum class Pass {
    whole,      // everything; an item whose group is not known yet is noted in `missed`
    itemsOnly,  // the items alone, every group known
  };

  AreaCollector(const AreaRules& rules, Pass pass, IniArea& area, GroupIndex& groups)
      : rules_(rules), pass_(pass), area_(area), groups_(groups) {}

  void section(std::string_view name) override {
    finish();
    start(name);
  }
  void noSection() override {
    finish();
    kind_ = Kind::none;
  }
  void key(std::string_view name, std::string_view value) override {
    if (kind_ == Kind::none || kind_ == Kind::table) return;
    if (iniNamesEqual(name, kind_ == Kind::textSection ? "name" : rules_.nameKey)) {
      name_.take(value);
    } else if (iniNamesEqual(name, "ars")) {
      requirement_.take(value);
    } else if (kind_ == Kind::item && rules_.programs && iniNamesEqual(name, "settings")) {
      settings_.take(value);
    } else if (kind_ == Kind::item && rules_.programs && iniNamesEqual(name, "event")) {
      event_.take(value);
    }
  }

  /// Ends the section being read: at the next one, and at the end of the file.
  void finish() {
    if (kind_ == Kind::group) finishGroup();
    if (kind_ == Kind::item) finishItem();
    if (kind_ == Kind::textSection) finishTextSection();
    kind_ = Kind::none;
  }

  /// Whether an item's group was not known where the item stood.
  bool missed() const { return missed_; }

 private:
  enum class Kind { none, group, item, textSection, table };

  void start(std::string_view name) {
    kind_ = Kind::none;
    name_ = {};
    requirement_ = {};
    settings_ = {};
    event_ = {};
    if (std::optional<std::string_view> rest = afterKind(name, rules_.itemKind)) {
      std::size_t colon = rules_.split == Split::atFirst ? rest->find(':') : rest->rfind(':');
      if (colon == std::string_view::npos) return;
      key_ = groupKey(rest->substr(0, colon));
      fallback_ = rest->substr(colon + 1);
      kind_ = Kind::item;
      return;
    }
    if (pass_ == Pass::itemsOnly) return;
    if (std::optional<std::string_view> rest = afterKind(name, rules_.groupKind)) {
      key_ = groupKey(*rest);
      fallback_ = *rest;
      kind_ = Kind::group;
      return;
    }
    if (!rules_.fileTables) return;
    if (std::optional<std::string_view> code = afterKind(name, "text:")) {
      // A code longer than Synchronet's 16 characters is cut as its own code field cuts it,
      // so the index file is the one Synchronet itself reads.
      code_ = isSafeTextSectionCode(*code) ? *code : std::string_view();
      fallback_ = *code;
      kind_ = Kind::textSection;
      return;
    }
    for (std::size_t table = 0; table < tableKinds.size(); ++table) {
      if (afterKind(name, tableKinds[table])) {
        if (area_.tableCounts[table] < static_cast<int>(maxIniEntries)) ++area_.tableCounts[table];
        kind_ = Kind::table;
      }
    }
  }

  void finishGroup() {
    if (area_.groups.size() >= maxIniEntries) {
      area_.groupsCut = true;
      return;
    }
    groups_.emplace(std::move(key_), static_cast<std::int16_t>(area_.groups.size()));
    area_.groups.push_back(
        {GroupName(name_.orElse(fallback_.view()).view()), requirement_.orElse({})});
  }

  void finishItem() {
    if (area_.items.size() >= maxIniEntries) {
      area_.itemsCut = true;
      return;
    }
    auto group = groups_.find(key_);
    if (group == groups_.end()) {
      missed_ = true;
      return;
    }
    ItemNode item{group->second, ItemName(name_.orElse(fallback_.view())), requirement_.orElse({})};
    if (rules_.programs) {
      item.eventOnly = isEventOnly(settings_.value, static_cast<int>(event_.value & 0xFF));
    }
    area_.items.push_back(item);
  }

  void finishTextSection() {
    if (area_.textSections.size() >= maxIniEntries) {
      area_.textSectionsCut = true;
      return;
    }
    area_.textSections.push_back(
        {GroupName(name_.orElse(fallback_.view()).view()), code_, requirement_.orElse({})});
  }

  const AreaRules& rules_;
  Pass pass_;
  IniArea& area_;
  GroupIndex& groups_;
  bool missed_ = false;

  Kind kind_ = Kind::none;
  std::string key_;            // a group's own key, or an item's group's
  ItemName fallback_;          // the name shown where the section has none
  SectionCode code_;           // a text section's
  FirstValue<ItemName> name_;  // cut to a group's field where it is a group's
  FirstValue<Requirement> requirement_;
  FirstNumber settings_;
  FirstNumber event_;
};

IniArea areaFromIni(const IniPass& read, const AreaRules& rules) {
  IniArea area;
  GroupIndex groups;
  AreaCollector whole(rules, AreaCollector::Pass::whole, area, groups);
  read(whole);
  whole.finish();
  if (whole.missed()) {
    area.items.clear();
    area.itemsCut = false;
    AreaCollector items(rules, AreaCollector::Pass::itemsOnly, area, groups);
    read(items);
    items.finish();
  }
  return area;
}

// One description per section of a text section's index.
class DescriptionCollector : public IniHandler {
 public:
  explicit DescriptionCollector(std::vector<ItemName>& descriptions)
      : descriptions_(descriptions) {}

  void section(std::string_view name) override {
    finish();
    inSection_ = true;
    name_ = name;
    description_ = {};
  }
  void noSection() override { finish(); }
  void key(std::string_view name, std::string_view value) override {
    if (inSection_ && iniNamesEqual(name, "desc")) description_.take(value);
  }

  void finish() {
    if (!std::exchange(inSection_, false)) return;
    if (descriptions_.size() >= maxIniEntries) {
      cut_ = true;
      return;
    }
    descriptions_.push_back(description_.orElse(name_.view()));
  }

  bool cut() const { return cut_; }

 private:
  std::vector<ItemName>& descriptions_;
  bool inSection_ = false;
  bool cut_ = false;
  ItemName name_;
  FirstValue<ItemName> description_;
};

}  // namespace

IniArea messageAreasFromIni(const IniPass& read) {
  return areaFromIni(read, {"grp:", "sub:", "description", Split::atLast});
}

IniArea fileAreasFromIni(const IniPass& read) {
  return areaFromIni(read, {"lib:", "dir:", "description", Split::atLast, false, true});
}

IniArea externalProgramsFromIni(const IniPass& read) {
  return areaFromIni(read, {"sec:", "prog:", "name", Split::atFirst, true});
}

std::vector<ItemName> textFileDescriptionsFromIni(const IniPass& read, bool* cut) {
  std::vector<ItemName> descriptions;
  DescriptionCollector collector(descriptions);
  read(collector);
  collector.finish();
  if (cut) *cut = collector.cut();
  return descriptions;
}

bool isSafeTextSectionCode(std::string_view code) {
  return !code.empty() && code.find_first_of("/\\:") == std::string_view::npos &&
         code.find("..") == std::string_view::npos;
}

}  // namespace zantor
