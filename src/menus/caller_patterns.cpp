#include "menus/caller_patterns.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "menus/requirement_syntax.h"

namespace zantor {
namespace {

// A requirement goes into an @-code as its compiled stream written out again without blanks:
// '&' between every two elements (Synchronet takes it as nothing), OR as `&OR&` so that it
// never runs into a neighbour's letters, NOT as '!', '=' for equality, each keyword spelt in
// full with its argument right after it. The written form is compiled once more and must give
// the same stream, so that the BBS reads the same requirement in the code as in its own
// configuration, term for term.

using Sign = RequirementItem::Sign;

// `equal`: `USER=1`, the form of equality the BBS is known to read in an @-code.
std::string termText(const RequirementItem& item, bool equal) {
  std::string out(keywordName(item.keyword));
  if (equal) out += '=';
  unsigned n = item.number;
  switch (argumentOf(item.keyword)) {
    case ArgumentKind::none:
      break;
    case ArgumentKind::letter:
    case ArgumentKind::word:
      out += item.word;
      break;
    case ArgumentKind::time:
      out += std::to_string(n / 60) + ":" + (n % 60 < 10 ? "0" : "") + std::to_string(n % 60);
      break;
    case ArgumentKind::number:
      // Speeds below 300 are read in hundreds; groups and areas are counted from 1.
      if (item.keyword == Keyword::bps && n % 100 == 0 && n < 30000) n /= 100;
      if (item.keyword == Keyword::group || item.keyword == Keyword::sub ||
          item.keyword == Keyword::lib || item.keyword == Keyword::dir) {
        ++n;
      }
      out += std::to_string(n);
      break;
  }
  return out;
}

std::string written(const std::vector<RequirementItem>& items) {
  std::string out;
  bool afterElement = false;
  bool equal = false;
  for (const RequirementItem& item : items) {
    if (item.sign == Sign::orJoin) {
      out += "&OR&";
      afterElement = false;
      continue;
    }
    if (item.sign == Sign::end) {
      out += ')';
      afterElement = true;
      continue;
    }
    if (item.sign == Sign::equal) {
      equal = true;
      continue;
    }
    if (afterElement) out += '&';
    afterElement = item.sign == Sign::term;
    switch (item.sign) {
      case Sign::notSign:
        out += '!';
        break;
      case Sign::begin:
        out += '(';
        break;
      default:
        out += termText(item, equal);
        break;
    }
    equal = false;
  }
  return out;
}

bool orAtTop(const std::vector<RequirementItem>& items) {
  int depth = 0;
  for (const RequirementItem& item : items) {
    if (item.sign == Sign::begin) ++depth;
    if (item.sign == Sign::end) --depth;
    if (item.sign == Sign::orJoin && depth == 0) return true;
  }
  return false;
}

// One term, perhaps compared for equality, without NOT.
bool singleTerm(const std::vector<RequirementItem>& items) {
  return (items.size() == 1 && items[0].sign == Sign::term) ||
         (items.size() == 2 && items[0].sign == Sign::equal);
}

bool readsAsWritten(const std::string& condition) {
  const std::vector<RequirementItem> items = compileRequirement(condition);
  return wellFormed(items) && nestsReadAsWritten(items);
}

// The negation of a requirement without nests, itself without nests: Synchronet reads
// `A B OR C` as A and (B or C), so NOT A OR (NOT B and NOT C) is `!A OR !B !C`: every term
// turned round, every AND an OR and every OR an AND.
std::vector<RequirementItem> turnedRound(const std::vector<RequirementItem>& items) {
  std::vector<RequirementItem> out;
  bool first = true, joinedByOr = false, negated = false, equal = false;
  for (const RequirementItem& item : items) {
    if (item.sign == Sign::orJoin) joinedByOr = true;
    if (item.sign == Sign::notSign) negated = true;
    if (item.sign == Sign::equal) equal = true;
    if (item.sign != Sign::term) continue;
    auto sign = [&](Sign s) {
      RequirementItem added;
      added.sign = s;
      out.push_back(added);
    };
    if (!first && !joinedByOr) sign(Sign::orJoin);
    if (!negated) sign(Sign::notSign);
    if (equal) sign(Sign::equal);
    out.push_back(item);
    first = joinedByOr = negated = equal = false;
  }
  return out;
}

}  // namespace

std::size_t oldAtCodeLength(std::string_view text, std::size_t at) {
  constexpr std::size_t reach = 127;
  if (at >= text.size() || text[at] != '@') return 0;
  for (std::size_t i = at + 1; i < text.size() && i - at <= reach; ++i) {
    if (text[i] == ' ') return 0;
    if (text[i] == '@') return i - at + 1;
  }
  return 0;
}

std::optional<std::string> showableRequirement(std::string_view requirement) {
  const std::vector<RequirementItem> items = compileRequirement(requirement);
  if (!wellFormed(items) || !nestsReadAsWritten(items)) return std::nullopt;
  std::string out = written(items);
  for (const char c : out) {
    if (c <= ' ' || c > '~' || c == '|' || c == '@') return std::nullopt;
  }
  if (compileRequirement(out) != items) return std::nullopt;
  return out;
}

std::string negatedRequirement(std::string_view showable) {
  if (singleTerm(compileRequirement(showable))) return "!" + std::string(showable);
  return "!(" + std::string(showable) + ")";
}

std::string blockCondition(const std::vector<std::string>& showables,
                           const std::vector<bool>& met) {
  // A conjunction reads term after term; a requirement with OR of its own is one element in
  // parentheses, or, where its nests would then be misread, the last element, which a
  // conjunction before it leaves whole (X AND (anything) reads as X & anything).
  std::vector<std::string> parts;
  std::optional<std::string> last;
  auto element = [&](const std::string& r) {
    if (!orAtTop(compileRequirement(r))) {
      parts.push_back(r);
    } else if (readsAsWritten("(" + r + ")")) {
      parts.push_back("(" + r + ")");
    } else if (!last) {
      last = r;
    } else {
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < showables.size(); ++i) {
    const std::string& r = showables[i];
    const std::vector<RequirementItem> items = compileRequirement(r);
    bool placed = true;
    if (met[i]) {
      placed = element(r);
    } else if (singleTerm(items) || readsAsWritten("!(" + r + ")")) {
      parts.push_back(negatedRequirement(r));
    } else if (std::none_of(items.begin(), items.end(),
                            [](const RequirementItem& item) { return item.sign == Sign::begin; })) {
      placed = element(written(turnedRound(items)));
    } else {
      placed = false;
    }
    if (!placed) return {};
  }
  if (last) parts.push_back(*last);
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += '&';
    out += part;
  }
  if (!out.empty() && !readsAsWritten(out)) return {};
  return out;
}

std::optional<std::string> showCode(std::string_view condition) {
  if (condition.empty()) return std::nullopt;
  for (const char c : condition) {
    if (c <= ' ' || c > '~' || c == '|' || c == '@') return std::nullopt;
  }
  std::string code = "@SHOW:" + std::string(condition) + "@";
  if (code.size() > maxShowCodeLength) return std::nullopt;
  return code;
}

namespace {

// Who sees an entry, over the list's distinct requirements (by their blank-free form, or by the
// stored text when that cannot be written): its own, and for a group any one of its entries'.
struct Visibility {
  std::optional<std::string> own;
  std::optional<std::vector<std::string>> anyOf;  // sorted, distinct; empty: nobody

  bool always() const { return !own && !anyOf; }
  bool never() const { return anyOf && anyOf->empty(); }
  bool operator==(const Visibility&) const = default;
};

std::string key(const std::string& requirement, std::map<std::string, std::string>& unwritable) {
  if (const auto showable = showableRequirement(requirement)) return *showable;
  const std::string k = "\x01" + requirement;  // cannot collide with a blank-free form
  unwritable.emplace(k, requirement);
  return k;
}

// Blank, or nothing the BBS knows: it lets every caller in.
bool blank(const std::string& requirement) { return compileRequirement(requirement).empty(); }

}  // namespace

CallerPatterns callerPatterns(const std::vector<EntryAccess>& entries) {
  std::map<std::string, std::string> unwritable;
  std::vector<Visibility> seen;
  for (const EntryAccess& entry : entries) {
    Visibility v;
    if (!blank(entry.requirement)) v.own = key(entry.requirement, unwritable);
    if (entry.memberRequirements) {
      const auto& members = *entry.memberRequirements;
      if (std::none_of(members.begin(), members.end(), blank)) {
        std::vector<std::string> any;
        for (const std::string& m : members) any.push_back(key(m, unwritable));
        std::sort(any.begin(), any.end());
        any.erase(std::unique(any.begin(), any.end()), any.end());
        v.anyOf = std::move(any);
      }
    }
    seen.push_back(std::move(v));
  }

  // Every caller who sees an entry has the same list only when nobody sees fewer entries than
  // the list holds: the BBS's number prompt takes no number past the end of a caller's own
  // list, so even restricted entries at its end need a block of their own. Entries nobody sees
  // are in nobody's list.
  CallerPatterns out;
  const bool differs = std::any_of(seen.begin(), seen.end(),
                                   [](const Visibility& v) { return !v.never() && !v.always(); });
  if (!differs) return out;

  std::vector<std::string> keys;
  auto use = [&](const std::string& k) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  };
  for (const Visibility& v : seen) {
    if (v.never()) continue;
    if (v.own) use(*v.own);
    if (v.anyOf)
      for (const std::string& k : *v.anyOf) use(k);
  }
  for (const std::string& k : keys) {
    if (const auto it = unwritable.find(k); it != unwritable.end()) {
      out.outcome = PatternOutcome::unwritableRequirement;
      out.refused = it->second;
      const std::vector<RequirementItem> items = compileRequirement(out.refused);
      out.refusedByTheBbs = !wellFormed(items) || !nestsReadAsWritten(items);
      return out;
    }
  }
  out.requirements = keys;
  if (keys.size() >= 8 * sizeof(std::size_t) ||
      (std::size_t{1} << keys.size()) > maxCallerPatterns) {
    out.outcome = PatternOutcome::tooManyPatterns;
    return out;
  }

  const std::size_t count = std::size_t{1} << keys.size();
  for (std::size_t p = 0; p < count; ++p) {
    CallerPattern pattern;
    // The first pattern meets every requirement; bit i of p unset means requirement i is met.
    for (std::size_t i = 0; i < keys.size(); ++i) pattern.met.push_back(((p >> i) & 1U) == 0);
    auto met = [&](const std::string& k) {
      const auto at = std::find(keys.begin(), keys.end(), k) - keys.begin();
      return static_cast<bool>(pattern.met[static_cast<std::size_t>(at)]);
    };
    for (std::size_t e = 0; e < seen.size(); ++e) {
      const Visibility& v = seen[e];
      if (v.never()) continue;
      if (v.own && !met(*v.own)) continue;
      if (v.anyOf && std::none_of(v.anyOf->begin(), v.anyOf->end(), met)) continue;
      pattern.entries.push_back(e);
    }
    pattern.condition = blockCondition(keys, pattern.met);
    if (pattern.condition.empty()) {
      out.outcome = PatternOutcome::nestsMisread;
      out.patterns.clear();
      return out;
    }
    auto code = showCode(pattern.condition);
    if (!code) {
      out.outcome = PatternOutcome::conditionTooLong;
      out.patterns.clear();
      return out;
    }
    pattern.code = std::move(*code);
    out.patterns.push_back(std::move(pattern));
  }
  out.outcome = PatternOutcome::perCaller;
  return out;
}

CallerPatterns listCallerPatterns(const std::vector<std::string>& requirements) {
  std::vector<EntryAccess> entries;
  for (const std::string& r : requirements) entries.push_back({r, std::nullopt});
  return callerPatterns(entries);
}

std::vector<std::optional<std::size_t>> entriesAtPosition(const CallerPatterns& patterns,
                                                          std::size_t position) {
  std::vector<std::optional<std::size_t>> out;
  for (const CallerPattern& p : patterns.patterns) {
    if (position >= 1 && position <= p.entries.size())
      out.push_back(p.entries[position - 1]);
    else
      out.push_back(std::nullopt);
  }
  return out;
}

}  // namespace zantor
