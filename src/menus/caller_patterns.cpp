#include "menus/caller_patterns.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zantor {
namespace {

// Synchronet reads a requirement left to right with no precedence: before each term, OR with a
// true result so far ends it true, AND (or nothing) with a false result ends it false, otherwise
// the term (negated by NOT) becomes the result. Written with '&' between every two terms, OR as
// `&OR&` and NOT as '!', the words can never run into their neighbours, and the terms are read
// in the same order with the same joins, so the blank-free form means the same as the stored one.
// Only what the reading is known for is accepted: the bare keywords, LEVEL/AGE with a number,
// FLAG with a letter (after an optional set 1-4), REST with a letter, $L and $Z (REST; the short
// form itself is misread since 3.18, so REST is written), a plain number (a level).

enum class Piece { andWord, orWord, notWord, term };

struct Token {
  Piece piece;
  std::string text;  // the term as written in the code
};

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isUpper(c) || isDigit(c) || c == '$'; }
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// A level or an age: Synchronet keeps them in a byte.
std::optional<std::string> number(std::string_view digits) {
  if (!allDigits(digits) || digits.size() > 3) return std::nullopt;
  const int value = std::stoi(std::string(digits));
  if (value > 255) return std::nullopt;
  return std::to_string(value);
}

std::optional<std::string> flagArgument(std::string_view arg) {
  if (arg.size() == 1 && isUpper(arg[0])) return std::string(arg);
  if (arg.size() == 2 && arg[0] >= '1' && arg[0] <= '4' && isUpper(arg[1])) return std::string(arg);
  return std::nullopt;
}

std::optional<std::string> letterArgument(std::string_view arg) {
  if (arg.size() == 1 && isUpper(arg[0])) return std::string(arg);
  return std::nullopt;
}

enum class Argument { none, number, flag, letter };

struct Keyword {
  std::string_view name;
  std::string_view written;
  Argument argument;
};

constexpr Keyword keywords[] = {
    {"SYSOP", "SYSOP", Argument::none},   {"GUEST", "GUEST", Argument::none},
    {"ANSI", "ANSI", Argument::none},     {"RIP", "RIP", Argument::none},
    {"EXPERT", "EXPERT", Argument::none}, {"LEVEL", "LEVEL", Argument::number},
    {"AGE", "AGE", Argument::number},     {"$L", "LEVEL", Argument::number},
    {"FLAG", "FLAG", Argument::flag},     {"REST", "REST", Argument::letter},
    {"$Z", "REST", Argument::letter},
};

std::optional<std::string> argument(Argument kind, std::string_view arg) {
  switch (kind) {
    case Argument::number:
      return number(arg);
    case Argument::flag:
      return flagArgument(arg);
    case Argument::letter:
      return letterArgument(arg);
    case Argument::none:
      break;
  }
  return std::nullopt;
}

// The words of a stored requirement: runs of letters, digits and '$', and the signs & | !.
std::optional<std::vector<std::string>> words(std::string_view requirement) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < requirement.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(requirement[i])));
    if (c == ' ') {
      ++i;
    } else if (c == '&' || c == '|' || c == '!') {
      out.emplace_back(1, c);
      ++i;
    } else if (isWordChar(c)) {
      std::string word;
      while (i < requirement.size()) {
        const char w = static_cast<char>(std::toupper(static_cast<unsigned char>(requirement[i])));
        if (!isWordChar(w)) break;
        word += w;
        ++i;
      }
      out.push_back(std::move(word));
    } else {
      return std::nullopt;  // parentheses, '=', and anything else
    }
  }
  return out;
}

std::optional<std::vector<Token>> tokens(std::string_view requirement) {
  const auto list = words(requirement);
  if (!list) return std::nullopt;
  std::vector<Token> out;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string& word = (*list)[i];
    if (word == "&" || word == "AND") {
      out.push_back({Piece::andWord, {}});
      continue;
    }
    if (word == "|" || word == "OR") {
      out.push_back({Piece::orWord, {}});
      continue;
    }
    if (word == "!" || word == "NOT") {
      out.push_back({Piece::notWord, {}});
      continue;
    }
    if (allDigits(word)) {
      const auto level = number(word);
      if (!level) return std::nullopt;
      out.push_back({Piece::term, "LEVEL" + *level});
      continue;
    }
    const Keyword* found = nullptr;
    for (const Keyword& k : keywords) {
      if (word.starts_with(k.name) && (!found || k.name.size() > found->name.size())) found = &k;
    }
    if (!found) return std::nullopt;
    if (found->argument == Argument::none) {
      if (word.size() != found->name.size()) return std::nullopt;
      out.push_back({Piece::term, std::string(found->written)});
      continue;
    }
    std::string_view arg = std::string_view(word).substr(found->name.size());
    if (arg.empty()) {
      // The argument as the next word: `LEVEL 90`, `REST Q`.
      if (i + 1 >= list->size()) return std::nullopt;
      arg = (*list)[++i];
    }
    const auto written = argument(found->argument, arg);
    if (!written) return std::nullopt;
    out.push_back({Piece::term, std::string(found->written) + *written});
  }
  return out;
}

}  // namespace

std::optional<std::string> showableRequirement(std::string_view requirement) {
  const auto list = tokens(requirement);
  if (!list) return std::nullopt;
  // AND reads as nothing; what is left must be: [NOT] term { [OR] [NOT] term }.
  std::string out;
  bool anyTerm = false;
  bool expectTerm = true;  // nothing yet, or a join or NOT waits for its term
  bool afterNot = false;
  bool pendingOr = false;
  for (const Token& token : *list) {
    switch (token.piece) {
      case Piece::andWord:
        if (!anyTerm || afterNot) return std::nullopt;
        expectTerm = true;
        break;
      case Piece::orWord:
        if (!anyTerm || afterNot || pendingOr) return std::nullopt;
        pendingOr = true;
        expectTerm = true;
        break;
      case Piece::notWord:
        if (afterNot) return std::nullopt;
        afterNot = true;
        expectTerm = true;
        break;
      case Piece::term:
        if (anyTerm) out += pendingOr ? "&OR&" : "&";
        if (afterNot) out += '!';
        out += token.text;
        anyTerm = true;
        expectTerm = afterNot = pendingOr = false;
        break;
    }
  }
  if (!anyTerm || expectTerm) return std::nullopt;
  return out;
}

std::string negatedRequirement(std::string_view showable) {
  const bool single = showable.find_first_of("&!") == std::string_view::npos;
  return single ? "!" + std::string(showable) : "!(" + std::string(showable) + ")";
}

std::string blockCondition(const std::vector<std::string>& showables,
                           const std::vector<bool>& met) {
  std::string out;
  for (std::size_t i = 0; i < showables.size(); ++i) {
    if (i > 0) out += '&';
    const std::string& r = showables[i];
    if (!met[i]) {
      out += negatedRequirement(r);
    } else if (r.find("&OR&") == std::string::npos) {
      // A plain conjunction joins the others as it stands.
      out += r;
    } else {
      out += "(" + r + ")";
    }
  }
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

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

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

  // A caller who sees entry j gives it the same number as everyone else who sees it when each
  // entry before it is seen by everyone, or by exactly the same callers. Entries nobody sees
  // are in nobody's list.
  // That holds for every entry exactly when each entry seen by anybody after the first
  // restricted one is seen by the same callers as that one: one pass, however long the list.
  CallerPatterns out;
  bool differs = false;
  const Visibility* firstRestricted = nullptr;
  for (const Visibility& v : seen) {
    if (v.never()) continue;
    if (firstRestricted && !(v == *firstRestricted)) {
      differs = true;
      break;
    }
    if (!firstRestricted && !v.always()) firstRestricted = &v;
  }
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
