#include "menus/requirement_eval.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <utility>

namespace zantor {
namespace {

// A model of Synchronet's two steps, written from its documented behaviour: the text is first
// compiled to a stream of signs and terms (blanks dropped, AND as nothing, words OR/AND/NOT only
// with a non-letter on each side, anything unknown passed over), then the stream is evaluated.

enum class Sign { orSign, notSign, begin, end, term };
enum class Kind { level, age, flag, rest, sysop, guest, ansi, rip, expert };

struct Item {
  Sign sign;
  Kind kind = Kind::level;
  int number = 0;
  int set = 0;
  char letter = 0;
};

bool letter(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

struct Named {
  std::string_view name;
  Kind kind;
  int set;  // flag set; 0: FLAG alone, which may name its set
};

// Longest first, so FLAG2 is found before FLAG.
constexpr Named names[] = {
    {"EXPERT", Kind::expert, 0}, {"FLAG1", Kind::flag, 1},  {"FLAG2", Kind::flag, 2},
    {"FLAG3", Kind::flag, 3},    {"FLAG4", Kind::flag, 4},  {"LEVEL", Kind::level, 0},
    {"SYSOP", Kind::sysop, 0},   {"GUEST", Kind::guest, 0}, {"FLAG", Kind::flag, 0},
    {"ANSI", Kind::ansi, 0},     {"REST", Kind::rest, 0},   {"RIP", Kind::rip, 0},
    {"AGE", Kind::age, 0},       {"$L", Kind::level, 0},    {"$Z", Kind::rest, 0},
};

std::optional<std::vector<Item>> compile(std::string_view requirement) {
  std::string s;
  for (const char c : requirement)
    s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto word = [&](std::size_t i, std::string_view w) {
    if (s.compare(i, w.size(), w) != 0) return false;
    const bool before = i == 0 || !letter(s[i - 1]);
    const bool after = i + w.size() >= s.size() || !letter(s[i + w.size()]);
    return before && after;
  };
  std::vector<Item> out;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  auto readNumber = [&]() -> std::optional<int> {
    skipBlanks();
    if (i >= s.size() || !digit(s[i])) return std::nullopt;
    int n = 0;
    while (i < s.size() && digit(s[i])) n = n * 10 + (s[i++] - '0');
    return n;
  };
  auto readLetter = [&]() -> std::optional<char> {
    skipBlanks();
    if (i >= s.size() || !letter(s[i])) return std::nullopt;
    return s[i++];
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '&') {
      ++i;
    } else if (c == '(') {
      out.push_back({Sign::begin});
      ++i;
    } else if (c == ')') {
      out.push_back({Sign::end});
      ++i;
    } else if (c == '|') {
      out.push_back({Sign::orSign});
      ++i;
    } else if (c == '!') {
      out.push_back({Sign::notSign});
      ++i;
    } else if (c == '=') {
      return std::nullopt;  // equality: where it may stand is not modelled
    } else if (word(i, "OR")) {
      out.push_back({Sign::orSign});
      i += 2;
    } else if (word(i, "NOT")) {
      out.push_back({Sign::notSign});
      i += 3;
    } else if (word(i, "AND")) {
      i += 3;
    } else if (digit(c)) {
      const auto n = readNumber();
      out.push_back({Sign::term, Kind::level, *n});
    } else {
      const Named* found = nullptr;
      for (const Named& n : names) {
        if (s.compare(i, n.name.size(), n.name) == 0) {
          found = &n;
          break;
        }
      }
      if (!found) {
        ++i;  // passed over, as Synchronet does
        continue;
      }
      i += found->name.size();
      Item item{Sign::term, found->kind};
      if (found->kind == Kind::level || found->kind == Kind::age) {
        const auto n = readNumber();
        if (!n) return std::nullopt;
        item.number = *n;
      } else if (found->kind == Kind::flag) {
        item.set = found->set;
        if (item.set == 0) {
          skipBlanks();
          item.set = 1;
          if (i < s.size() && s[i] >= '1' && s[i] <= '4') item.set = s[i++] - '0';
        }
        const auto l = readLetter();
        if (!l) return std::nullopt;
        item.letter = *l;
      } else if (found->kind == Kind::rest) {
        const auto l = readLetter();
        if (!l) return std::nullopt;
        item.letter = *l;
      }
      out.push_back(item);
    }
  }
  return out;
}

bool holds(char c, const std::string& letters) { return letters.find(c) != std::string::npos; }

bool value(const Item& item, const SampleCaller& caller) {
  switch (item.kind) {
    case Kind::level:
      return caller.level >= item.number;
    case Kind::age:
      return caller.age >= item.number;
    case Kind::flag:
      return holds(item.letter, caller.flags[item.set - 1]);
    case Kind::rest:
      return holds(item.letter, caller.restrictions);
    case Kind::sysop:
      return caller.level >= 90;  // Synchronet's sysop level
    case Kind::guest:
      return holds('G', caller.restrictions);
    case Kind::ansi:
      return caller.ansi;
    case Kind::rip:
      return caller.rip;
    case Kind::expert:
      return caller.expert;
  }
  return false;
}

struct Evaluator {
  const std::vector<Item>& items;
  const SampleCaller& caller;
  bool broken = false;

  bool at(std::size_t p, Sign sign) const { return p < items.size() && items[p].sign == sign; }

  // Left to right; returns where it stopped in `p` (at a ')' or past the end, or at the term
  // before which it stopped early).
  bool expression(std::size_t& p) {
    bool result = true;
    for (; p < items.size(); ++p) {
      if (items[p].sign == Sign::end) break;
      bool negate = false, orJoin = false;
      if (at(p, Sign::orSign)) {
        orJoin = true;
        ++p;
      }
      if (at(p, Sign::notSign)) {
        negate = true;
        ++p;
      }
      if ((result && orJoin) || (!result && !orJoin)) break;
      if (p >= items.size()) {
        broken = true;
        break;
      }
      if (items[p].sign == Sign::begin) {
        ++p;
        const bool inner = expression(p);
        result = negate ? !inner : inner;
        // A nest that stopped early is left at the next ')', whatever its depth.
        while (p < items.size() && items[p].sign != Sign::end) ++p;
        if (p >= items.size()) break;
        continue;
      }
      if (items[p].sign != Sign::term) {
        broken = true;
        break;
      }
      const bool v = value(items[p], caller);
      result = negate ? !v : v;
    }
    return result;
  }
};

}  // namespace

std::vector<SampleCaller> sampleCallers() {
  auto caller = [](std::string name, int level, std::string restrictions, bool ansi) {
    SampleCaller c;
    c.name = std::move(name);
    c.level = level;
    c.restrictions = std::move(restrictions);
    c.ansi = ansi;
    return c;
  };
  std::vector<SampleCaller> out = {
      caller("level 50", 50, "", true),
      caller("level 90, REST Q", 90, "Q", true),
      caller("guest", 10, "G", true),
      caller("sysop", 99, "", true),
      caller("level 50, REST Q", 50, "Q", true),
      caller("level 90", 90, "", true),
      caller("level 50, no ANSI", 50, "", false),
      caller("guest, no ANSI", 10, "G", false),
  };
  out[3].rip = out[3].expert = true;
  SampleCaller flagged = caller("level 60, flag A, flag 2B, age 17, RIP", 60, "", false);
  flagged.flags[0] = "A";
  flagged.flags[1] = "B";
  flagged.age = 17;
  flagged.rip = true;
  out.push_back(flagged);
  return out;
}

std::optional<bool> meetsRequirement(std::string_view requirement, const SampleCaller& caller) {
  const auto items = compile(requirement);
  if (!items) return std::nullopt;
  Evaluator e{*items, caller};
  std::size_t p = 0;
  const bool result = e.expression(p);
  if (e.broken) return std::nullopt;
  return result;
}

std::optional<std::string> receivedBy(std::string_view menuFile, const SampleCaller& caller) {
  constexpr std::string_view open = "@SHOW:";
  constexpr std::string_view close = "@SHOW@";
  std::string out;
  bool shown = true;
  std::size_t at = 0;
  while (at < menuFile.size()) {
    const std::size_t code = std::min(menuFile.find(open, at), menuFile.find(close, at));
    if (shown) out += menuFile.substr(at, code - at);
    if (code == std::string_view::npos) break;
    if (menuFile.substr(code, close.size()) == close) {
      shown = true;
      at = code + close.size();
      continue;
    }
    const std::size_t end = menuFile.find('@', code + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    const std::optional<bool> met =
        meetsRequirement(menuFile.substr(code + open.size(), end - code - open.size()), caller);
    if (!met) return std::nullopt;
    shown = *met;
    at = end + 1;
  }
  return out;
}

}  // namespace zantor
