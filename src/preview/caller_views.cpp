/*
 * Works out what different kinds of callers receive of a menu whose blocks are shown on
 * conditions. callerViews() gathers the conditions of the files with showConditions(), builds a
 * list of sample callers varied enough to meet or fail them, and for each condition filters the
 * files for the first caller on the list who meets it. A last view goes to the first caller who
 * meets none. viewTitle() and requirementInWords() turn the conditions into text and play no part
 * in choosing the callers.
 */
#include "preview/caller_views.h"

#include <algorithm>
#include <set>

#include "host/text.h"
#include "menus/requirement_eval.h"

namespace zantor::preview {

namespace {

// With its colon this does not match the closing @SHOW@, which carries no condition.
constexpr std::string_view showOpen = "@SHOW:";

// ASCII only and independent of the locale, so the accented and line-drawing bytes of a menu do
// not count as letters.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The keywords whose argument follows them without a blank in a blank-free requirement.
constexpr std::string_view argumentKeywords[] = {"LEVEL", "FLAG1", "FLAG2",  "FLAG3",  "FLAG4",
                                                 "FLAG",  "REST",  "AGE",    "EXEMPT", "SEX",
                                                 "NODE",  "BPS",   "CREDIT", "TIME",   "DAY"};

// "LEVEL90" as "LEVEL 90".
std::string wordInWords(std::string_view word) {
  const std::string up = host::asciiUpperCase(word);
  // The first match wins, so FLAG1 to FLAG4 have to stand before FLAG: "FLAG2B" becomes "FLAG2 B",
  // where FLAG tried first would give "FLAG 2B".
  for (std::string_view keyword : argumentKeywords) {
    // The word must be longer than the keyword; a keyword alone has no argument to set apart and
    // is returned as it is.
    if (up.size() > keyword.size() && up.starts_with(keyword)) {
      return std::string(keyword) + " " + up.substr(keyword.size());
    }
  }
  return up;
}

// The parts of a condition joined by '&' outside parentheses.
std::vector<std::string_view> conjuncts(std::string_view condition) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  // Runs one step past the end, where an '&' is assumed, so that the last part is added by the
  // same code as the others.
  for (std::size_t i = 0; i <= condition.size(); ++i) {
    const char c = i < condition.size() ? condition[i] : '&';
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == '&' && depth == 0) {
      // "&OR&" joins two terms of one requirement: not a part of its own.
      const bool orNext = i < condition.size() && condition.substr(i + 1).starts_with("OR&");
      // The '&' after an OR counts as part of "&OR&" only if OR is a whole word. In
      // LEVEL90&OR&RESTQ the second '&' has "OR" before it and another '&' before that, so the
      // condition stays in one part; a word that merely ends in OR does not have this effect.
      const bool orBefore =
          i >= 2 && condition.substr(i - 2, 2) == "OR" && (i < 3 || condition[i - 3] == '&');
      if (!orNext && !orBefore) {
        parts.push_back(condition.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  return parts;
}

std::string_view withoutParentheses(std::string_view part) {
  if (part.size() >= 2 && part.front() == '(' && part.back() == ')') {
    return part.substr(1, part.size() - 2);
  }
  return part;
}

std::string joined(const std::vector<std::string>& parts, std::string_view glue) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += glue;
    out += part;
  }
  return out;
}

// Callers enough to meet each pattern of the conditions' terms: every level named and the one
// below it, each flag, restriction and true-or-false keyword on and off.
std::vector<SampleCaller> candidateCallers(const std::vector<std::string>& conditions) {
  // The ready-made callers come first and are therefore preferred, since callerViews() takes the
  // first match.
  std::vector<SampleCaller> callers = sampleCallers();
  std::set<int> levels{0};
  std::vector<std::pair<int, char>> flags;  // set (0 for restrictions) and letter
  // SYSOP is a level (90 and up): among the levels named, or one of the sample callers.
  bool ansi = false, rip = false, expert = false;
  for (const std::string& condition : conditions) {
    const std::string up = host::asciiUpperCase(condition);
    for (std::size_t i = 0; i < up.size(); ++i) {
      std::string_view rest = std::string_view(up).substr(i);
      // A keyword counts only where a word starts, not in the middle of a longer run of letters.
      if (i > 0 && isLetter(up[i - 1])) continue;
      if (rest.starts_with("LEVEL") || (rest.starts_with("$L"))) {
        std::size_t d = rest.starts_with("$L") ? 2 : 5;
        int level = 0;
        while (d < rest.size() && isDigit(rest[d])) level = level * 10 + (rest[d++] - '0');
        // LEVEL90 adds 90 and 89, a caller who just meets it and one who just fails; the lower one
        // stops at 0.
        levels.insert(level);
        levels.insert(std::max(0, level - 1));
      } else if (rest.starts_with("REST") && rest.size() > 4 && isLetter(rest[4])) {
        flags.emplace_back(0, rest[4]);
      } else if (rest.starts_with("FLAG") && rest.size() > 4) {
        // FLAG2B names set 2 with its letter at index 5. Without a digit, as in FLAGB, the letter
        // is at index 4 and set 1 is meant.
        const bool set = rest[4] >= '1' && rest[4] <= '4';
        const std::size_t at = set ? 5 : 4;
        if (at < rest.size() && isLetter(rest[at]))
          flags.emplace_back(set ? rest[4] - '0' : 1, rest[at]);
      }
      ansi = ansi || rest.starts_with("ANSI");
      rip = rip || rest.starts_with("RIP");
      expert = expert || rest.starts_with("EXPERT");
    }
  }
  const std::size_t toggles = flags.size() + (ansi ? 1 : 0) + (rip ? 1 : 0) + (expert ? 1 : 0);
  // The number of callers doubles with each toggle: 12 already make 4096 for each level. Beyond
  // that the ready-made callers have to do.
  if (toggles > 12) return callers;
  for (int level : levels) {
    // Each bit of `bits` switches one toggle, so all combinations occur. LEVEL90 and RESTQ give
    // the levels 0, 89 and 90, each with and without the restriction: six callers.
    for (std::size_t bits = 0; bits < (std::size_t{1} << toggles); ++bits) {
      SampleCaller caller;
      caller.name = "level " + std::to_string(level);
      caller.level = level;
      std::size_t bit = 0;
      for (const auto& [set, letter] : flags) {
        // `bit` moves on whether or not the flag is set, so that each toggle keeps its own bit;
        // ANSI, RIP and EXPERT below take the bits after the flags.
        if ((bits >> bit++) & 1) {
          if (set == 0) {
            caller.restrictions += letter;
          } else {
            caller.flags[set - 1] += letter;
          }
        }
      }
      if (ansi) caller.ansi = (bits >> bit++) & 1;
      if (rip) caller.rip = (bits >> bit++) & 1;
      if (expert) caller.expert = (bits >> bit++) & 1;
      callers.push_back(caller);
    }
  }
  return callers;
}

}  // namespace

std::vector<std::string> showConditions(std::string_view bytes) {
  std::vector<std::string> conditions;
  for (std::size_t at = bytes.find(showOpen); at != std::string_view::npos;
       at = bytes.find(showOpen, at + 1)) {
    const std::size_t end = bytes.find('@', at + showOpen.size());
    // With no '@' left, no later code could be complete either.
    if (end == std::string_view::npos) break;
    std::string condition(bytes.substr(at + showOpen.size(), end - at - showOpen.size()));
    if (std::find(conditions.begin(), conditions.end(), condition) == conditions.end()) {
      conditions.push_back(std::move(condition));
    }
  }
  return conditions;
}

std::string requirementInWords(std::string_view condition) {
  std::string out;
  std::size_t i = 0;
  while (i < condition.size()) {
    const char c = condition[i];
    if (c == '&') {
      // Has to be tested before the single '&', or "A&OR&B" would come out as "A AND OR AND B".
      if (condition.substr(i).starts_with("&OR&")) {
        out += " OR ";
        i += 4;
      } else {
        out += " AND ";
        ++i;
      }
    } else if (c == '!') {
      out += "NOT ";
      ++i;
    } else if (c == '(' || c == ')' || c == '|' || c == '=') {
      out += c == '|' ? std::string(" OR ") : std::string(1, c);
      ++i;
    } else {
      // The current character is none of the operators, so the word has at least one character and
      // the loop moves on.
      std::size_t end = i;
      while (end < condition.size() &&
             std::string_view("&!()|=").find(condition[end]) == std::string_view::npos) {
        ++end;
      }
      out += wordInWords(condition.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

std::string viewTitle(std::string_view condition) {
  std::vector<std::string> met, unmet;
  for (std::string_view part : conjuncts(condition)) {
    // The '!' is taken off because the title's own words, "do not meet", "neither" or "but not",
    // carry the negation.
    if (part.starts_with("!")) {
      unmet.push_back(requirementInWords(withoutParentheses(part.substr(1))));
    } else {
      met.push_back(requirementInWords(withoutParentheses(part)));
    }
  }
  if (unmet.empty()) return "callers who meet " + joined(met, " and ");
  if (met.empty() && unmet.size() == 1) return "callers who do not meet " + unmet.front();
  if (met.empty()) return "callers who meet neither " + joined(unmet, " nor ");
  return "callers who meet " + joined(met, " and ") + " but not " + joined(unmet, " nor ");
}

std::vector<CallerView> callerViews(std::string_view asc, std::string_view rip,
                                    std::optional<std::string_view> narrow) {
  std::vector<std::string> conditions = showConditions(asc);
  // A missing narrow form is read as an empty text, which adds no conditions.
  for (std::string_view file : {rip, narrow.value_or(std::string_view())}) {
    for (std::string& condition : showConditions(file)) {
      if (std::find(conditions.begin(), conditions.end(), condition) == conditions.end()) {
        conditions.push_back(std::move(condition));
      }
    }
  }
  std::vector<CallerView> views;
  if (conditions.empty()) return views;
  const std::vector<SampleCaller> callers = candidateCallers(conditions);
  auto viewFor = [&](const SampleCaller& caller, CallerView& view) {
    view.asc = receivedBy(asc, caller);
    view.rip = receivedBy(rip, caller);
    if (narrow) view.narrow = receivedBy(*narrow, caller);
  };
  for (const std::string& condition : conditions) {
    CallerView view{condition, viewTitle(condition), std::nullopt, std::nullopt, std::nullopt};
    for (const SampleCaller& caller : callers) {
      // Only a clear yes counts. If no caller gives one, the view is still added below, with its
      // title but without files, so the condition remains visible.
      if (meetsRequirement(condition, caller) == true) {
        viewFor(caller, view);
        break;
      }
    }
    views.push_back(std::move(view));
  }
  for (const SampleCaller& caller : callers) {
    // Anything but a clear no to some condition rules the caller out. Conditions such as LEVEL90
    // and !LEVEL90 leave nobody over, and then this view is not added.
    const bool meetsNone = std::none_of(conditions.begin(), conditions.end(), [&](const auto& c) {
      return meetsRequirement(c, caller) != false;
    });
    if (meetsNone) {
      CallerView view{{}, "every other caller", std::nullopt, std::nullopt, std::nullopt};
      viewFor(caller, view);
      views.push_back(std::move(view));
      break;
    }
  }
  return views;
}

}  // namespace zantor::preview
