#include "menus/rip_entry_texts.h"

#include <algorithm>
#include <map>
#include <optional>

#include "menus/asc_columns.h"
#include "menus/rip_text.h"

namespace zantor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t commonStart(std::string_view a, std::string_view b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Where a run of characters that `inRun` takes, and that ends at `at` or holds it, starts.
template <typename InRun>
std::size_t runStart(std::string_view name, std::size_t at, InRun inRun) {
  while (at > 0 && inRun(name[at - 1])) --at;
  return at;
}

bool isAsc(const EntryPlace& entry) { return entry.measure == EntryMeasure::ascColumns; }

// Whether `text` may be cut at `at`: on a text screen, never inside a Ctrl-A code.
bool mayCut(const EntryPlace& entry, std::string_view text, std::size_t at) {
  return !isAsc(entry) || cutsBetweenCodes(text, at);
}

// The nearest place at or before `at` where `text` may be cut.
std::size_t cutAtOrBefore(const EntryPlace& entry, std::string_view text, std::size_t at) {
  while (at > 0 && !mayCut(entry, text, at)) --at;
  return at;
}

// The nearest place after `at` where `text` may be cut.
std::size_t cutAfter(const EntryPlace& entry, std::string_view text, std::size_t at) {
  do {
    ++at;
  } while (at < text.size() && !mayCut(entry, text, at));
  return at;
}

std::string drawnFor(const EntryPlace& entry, std::string_view text) {
  return isAsc(entry) ? shownAscText(text) : drawnText(entry.style, text);
}

// Where the kept end may start for the names to part at `at`, the most telling first: the
// blank-separated word, the run of letters and digits, the run of digits and the character
// itself. The very start is never among them: the whole name is what did not fit.
std::vector<std::size_t> endStarts(const EntryPlace& entry, std::size_t at) {
  const std::string_view name = entry.name;
  std::vector<std::size_t> starts = {
      runStart(name, at, [](char c) { return c != ' '; }),
      runStart(name, at, isLetterOrDigit),
      at < name.size() && isDigit(name[at]) ? runStart(name, at, isDigit) : at,
      at,
  };
  for (std::size_t& start : starts) start = cutAtOrBefore(entry, name, start);
  starts.erase(std::remove(starts.begin(), starts.end(), std::size_t{0}), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// True when the entry's text shows as it stands, found without building what it shows.
bool drawnAsWritten(const EntryPlace& entry, std::string_view text) {
  if (!text.empty() && text.back() == ' ') return false;
  if (isAsc(entry)) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 32 && c != '@'; });
  }
  return std::all_of(text.begin(), text.end(), [&](char c) {
    auto code = static_cast<unsigned char>(c);
    if (code == 255) return false;
    return entry.style == RipFontStyle::bitmap ? code != 0 && c != '\n' && c != '\r' : code >= 32;
  });
}

bool fits(const EntryPlace& entry, std::string_view text) {
  if (text.size() > entry.maxLength) return false;
  if (isAsc(entry)) return static_cast<int>(visibleColumns(text)) <= entry.lastX - entry.x + 1;
  return lastPixel(entry.style, entry.x, text, true) <= entry.lastX;
}

// The longest start of the entry's name that fits its place.
std::string_view fittingStartOf(const EntryPlace& entry) {
  if (!isAsc(entry)) {
    return fittingStart(entry.style, entry.x, entry.lastX, entry.name, entry.maxLength, true);
  }
  const std::string_view start =
      fittingColumns(entry.name, static_cast<std::size_t>(std::max(0, entry.lastX - entry.x + 1)));
  if (start.size() <= entry.maxLength) return start;
  return start.substr(0, cutAtOrBefore(entry, start, entry.maxLength));
}

// The longest start of the name, at most `headLimit` characters, that fits before `end`.
std::optional<std::string> withLongestHead(const EntryPlace& entry, std::size_t headLimit,
                                           std::string_view end) {
  for (std::size_t head = std::min(headLimit, entry.name.size()) + 1; head-- > 0;) {
    if (!mayCut(entry, entry.name, head)) continue;
    std::string text = std::string(entry.name.substr(0, head)) + std::string(keptEndMark);
    text += end;
    if (fits(entry, text)) return text;
  }
  return std::nullopt;
}

// The entry's start and its end from where it parts from the others at `partsAt`.
std::string keptEndText(const EntryPlace& entry, std::size_t partsAt) {
  const std::vector<std::size_t> starts = endStarts(entry, partsAt);
  for (std::size_t from : starts) {
    if (auto text = withLongestHead(entry, from, entry.name.substr(from))) return *std::move(text);
  }
  // No end fits whole: the most telling one that still shows where the names part, cut.
  for (std::size_t from : starts) {
    std::string_view end = entry.name.substr(from);
    std::string text(keptEndMark);
    for (std::size_t length = 0; length < end.size();) {
      const std::size_t next = cutAfter(entry, end, length);
      std::string longer = text + std::string(end.substr(length, next - length));
      if (!fits(entry, longer)) break;
      text = std::move(longer);
      length = next;
    }
    if (text.size() - keptEndMark.size() > partsAt - from) return text;
  }
  return std::string(fittingStartOf(entry));
}

// The groups of `among` that show the same text as drawn while their names differ.
std::vector<std::vector<std::size_t>> alikeGroups(const std::vector<EntryPlace>& entries,
                                                  const std::vector<std::string>& shown,
                                                  const std::vector<std::size_t>& among) {
  std::map<std::string, std::vector<std::size_t>> byText;
  for (std::size_t i : among) byText[drawnFor(entries[i], shown[i])].push_back(i);
  std::vector<std::vector<std::size_t>> groups;
  for (auto& textAndGroup : byText) {
    std::vector<std::size_t>& group = textAndGroup.second;
    bool namesDiffer = std::any_of(group.begin(), group.end(), [&](std::size_t i) {
      return entries[i].name != entries[group.front()].name;
    });
    if (namesDiffer) groups.push_back(std::move(group));
  }
  // In list order, so that the texts do not depend on how the map orders them.
  std::sort(groups.begin(), groups.end());
  return groups;
}

// The cut entries of an alike group keep their ends from where the group's names part; those
// that still show alike part further on, and are told apart from there.
void tellApart(const std::vector<EntryPlace>& entries, const std::vector<bool>& cut,
               std::vector<std::string>& shown, const std::vector<std::size_t>& group,
               std::size_t partedBefore) {
  std::size_t partsAt = entries[group.front()].name.size();
  for (std::size_t i : group) {
    for (std::size_t j : group) {
      if (entries[i].name != entries[j].name) {
        partsAt = std::min(partsAt, commonStart(entries[i].name, entries[j].name));
      }
    }
  }
  if (partsAt < partedBefore) return;  // told apart as far as an end can tell them
  for (std::size_t i : group) {
    if (cut[i]) shown[i] = keptEndText(entries[i], partsAt);
  }
  for (const auto& alike : alikeGroups(entries, shown, group)) {
    tellApart(entries, cut, shown, alike, partsAt + 1);
  }
}

// The last way to tell an entry from others of other names that show the same: its number.
void numberAlike(const std::vector<EntryPlace>& entries, std::vector<std::string>& shown,
                 const std::vector<std::size_t>& group) {
  // The first entry shown whole, or else the first of all, keeps its text, and so do the
  // others of its name.
  auto whole = std::find_if(group.begin(), group.end(),
                            [&](std::size_t i) { return shown[i] == entries[i].name; });
  const std::string_view keeper = entries[whole == group.end() ? group.front() : *whole].name;
  std::vector<std::string> drawn(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) drawn[i] = drawnFor(entries[i], shown[i]);
  for (std::size_t i : group) {
    if (entries[i].name == keeper) continue;
    const std::string number = "#" + std::to_string(i + 1);
    for (std::size_t head = std::min(entries[i].name.size(), entries[i].maxLength) + 1;
         head-- > 0;) {
      if (!mayCut(entries[i], entries[i].name, head)) continue;
      std::string text =
          std::string(entries[i].name.substr(0, head)) + std::string(keptEndMark) + number;
      const std::string drawnForm = drawnFor(entries[i], text);
      if (!fits(entries[i], text) ||
          std::find(drawn.begin(), drawn.end(), drawnForm) != drawn.end()) {
        continue;
      }
      shown[i] = std::move(text);
      drawn[i] = drawnForm;
      break;
    }
  }
}

}  // namespace

std::string drawnText(RipFontStyle style, std::string_view text) {
  std::string drawn;
  drawn.reserve(text.size());
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if (code == 255) {
      drawn += ' ';
    } else if (style == RipFontStyle::bitmap ? code != 0 && c != '\n' && c != '\r' : code >= 32) {
      drawn += c;
    }
  }
  // Blanks at the end show nothing.
  drawn.erase(drawn.find_last_not_of(' ') + 1);
  return drawn;
}

EntryPlace ascEntryPlace(std::string_view name, std::size_t columns) {
  return {name,
          RipFontStyle::entry,
          0,
          static_cast<int>(columns) - 1,
          std::string_view::npos,
          EntryMeasure::ascColumns};
}

std::vector<std::string> shownEntryTexts(const std::vector<EntryPlace>& entries) {
  std::vector<std::string> shown;
  std::vector<bool> cut;
  shown.reserve(entries.size());
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EntryPlace& e = entries[i];
    shown.emplace_back(fittingStartOf(e));
    cut.push_back(shown.back().size() < e.name.size());
    all.push_back(i);
  }
  // Most lists hold no cut name and no name drawn otherwise than written: their texts are
  // alike only where their names are.
  const bool plain = std::none_of(cut.begin(), cut.end(), [](bool c) { return c; }) &&
                     std::all_of(entries.begin(), entries.end(),
                                 [](const EntryPlace& e) { return drawnAsWritten(e, e.name); });
  if (plain) return shown;
  for (const auto& group : alikeGroups(entries, shown, all)) {
    tellApart(entries, cut, shown, group, 0);
  }
  for (const auto& group : alikeGroups(entries, shown, all)) {
    numberAlike(entries, shown, group);
  }
  return shown;
}

}  // namespace zantor
