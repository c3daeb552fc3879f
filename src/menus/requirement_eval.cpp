#include "menus/requirement_eval.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/text.h"
#include "menus/requirement_syntax.h"

namespace zantor {
namespace {

// Synchronet evaluates the compiled stream in one pass. The result starts true; before each
// term, OR with a true result so far ends the nest true, AND (or nothing) with a false result
// ends it false, otherwise the term (negated by NOT) becomes the result. After a nest that
// ended early the reader moves on byte by byte to the next ')' - or to a zero byte, which ends
// the whole evaluation - without regard to depth or to the arguments it passes.

using Sign = RequirementItem::Sign;

bool holds(char c, const std::string& letters) { return letters.find(c) != std::string::npos; }

// Synchronet's pattern match of a code or a name against a requirement's word: `!` before it
// turns it round; `~` after it: the word anywhere; `*` or `^` after it: the start; `*`
// before it: the end; otherwise the whole.
bool patternMatches(const std::string& value, std::string pattern) {
  const std::string search = host::asciiUpperCase(value);
  bool found = false;
  if (!pattern.empty() && pattern[0] == ';') return false;
  if (!pattern.empty() && pattern[0] == '!') {
    found = true;
    pattern.erase(0, 1);
  }
  while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
  if (pattern.empty()) return found;
  const char last = pattern.back();
  if (last == '~') {
    pattern.pop_back();
    return search.find(pattern) != std::string::npos ? !found : found;
  }
  if (last == '^' || last == '*') {
    pattern.pop_back();
    return search.compare(0, pattern.size(), pattern) == 0 ? !found : found;
  }
  if (pattern[0] == '*') {
    const std::size_t tail = pattern.size() - 1;
    if (search.size() < tail) return found;
    return search.compare(search.size() - tail, tail, pattern, 1) == 0 ? !found : found;
  }
  return search == pattern ? !found : found;
}

// The letters of a flag set, as a set of bits: '=' asks for exactly the one letter.
bool letterTerm(const std::string& letters, char letter, bool equal) {
  if (!equal) return holds(letter, letters);
  std::string distinct = letters;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return distinct == std::string(1, letter);
}

std::optional<bool> value(const RequirementItem& item, bool equal, const SampleCaller& caller) {
  const int n = item.number;
  const int signedNumber = static_cast<std::int16_t>(item.number);
  auto compare = [&](int have, int want) { return equal ? have == want : have >= want; };
  const char letter = item.word.empty() ? '\0' : item.word[0];
  switch (item.keyword) {
    case Keyword::level:
      return compare(caller.level, n);
    case Keyword::age:
      return compare(caller.age, n);
    case Keyword::user:
      return compare(caller.number, signedNumber);
    case Keyword::node:
      return compare(caller.node, n);
    case Keyword::cols:
      return compare(caller.columns, n);
    case Keyword::rows:
      return compare(caller.rows, n);
    case Keyword::logons:
      return compare(caller.logons, n);
    case Keyword::day:
      return compare(caller.weekday, n);
    case Keyword::tleft:
      return caller.minutesLeft >= n;
    case Keyword::tused:
      return caller.minutesUsed >= n;
    case Keyword::time:
      return caller.clock >= signedNumber;
    case Keyword::flag1:
    case Keyword::flag2:
    case Keyword::flag3:
    case Keyword::flag4:
      return letterTerm(
          caller.flags[static_cast<int>(item.keyword) - static_cast<int>(Keyword::flag1)], letter,
          equal);
    case Keyword::rest:
      return letterTerm(caller.restrictions, letter, equal);
    case Keyword::exempt:
      return letterTerm(caller.exemptions, letter, equal);
    case Keyword::sex:
      return caller.sex == letter;
    case Keyword::ansi:
      return caller.ansi;
    case Keyword::rip:
      return caller.rip;
    case Keyword::expert:
      return caller.expert;
    case Keyword::petscii:
    case Keyword::ascii:
    case Keyword::utf8:
    case Keyword::cp437:
      return caller.charset == keywordName(item.keyword);
    case Keyword::sysop:
      return caller.level >= 90;  // Synchronet's sysop level
    case Keyword::guest:
      return holds('G', caller.restrictions);
    case Keyword::qnode:
      return holds('Q', caller.restrictions);
    case Keyword::wip:
    case Keyword::local:
    case Keyword::inactive:
    case Keyword::deleted:
    case Keyword::quiet:
      return false;  // callers on line, active, on a node that is not quiet
    case Keyword::active:
      return true;
    // Nothing matches where the caller is in no sub-board or directory.
    case Keyword::subcode:
      return !caller.subCode.empty() && patternMatches(caller.subCode, item.word);
    case Keyword::dircode:
      return !caller.dirCode.empty() && patternMatches(caller.dirCode, item.word);
    case Keyword::shell:
      return patternMatches(caller.shell, item.word);
    case Keyword::lang:
      return patternMatches(caller.language, item.word);
    case Keyword::term:
      return patternMatches(caller.terminal, item.word);
    case Keyword::username:
      return host::equalsIgnoringAsciiCase(caller.alias, item.word);
    default:
      return std::nullopt;
  }
}

struct Evaluator {
  const std::vector<RequirementItem>& items;
  const SampleCaller& caller;
  bool broken = false;
  bool ended = false;  // a zero byte was met: the whole evaluation stops

  bool at(std::size_t p, Sign sign) const { return p < items.size() && items[p].sign == sign; }

  // From `p`, where a nest stopped, to its next ')' (true) or to a zero byte (false, `ended`).
  // An argument byte that reads as ')' leaves the stream misread.
  bool moveOn(std::size_t& p) {
    for (; p < items.size(); ++p) {
      if (items[p].sign == Sign::end) return true;
      for (const std::uint8_t byte : argumentBytes(items[p])) {
        if (byte == 0) {
          ended = true;
          return false;
        }
        if (byte == 5) broken = true;  // the code of ')'
      }
    }
    ended = true;  // the stream's own end
    return false;
  }

  bool expression(std::size_t& p) {
    bool result = true;
    for (; p < items.size() && !broken; ++p) {
      if (items[p].sign == Sign::end) break;
      const bool orJoin = at(p, Sign::orJoin);
      if (orJoin) ++p;
      const bool negate = at(p, Sign::notSign);
      if (negate) ++p;
      const bool equal = at(p, Sign::equal);
      if (equal) ++p;
      if ((result && orJoin) || (!result && !orJoin)) break;
      if (p >= items.size()) {
        broken = true;
        break;
      }
      if (items[p].sign == Sign::begin) {
        ++p;
        const bool inner = expression(p);
        result = inner != negate;
        if (ended || !moveOn(p)) break;
        continue;
      }
      if (items[p].sign != Sign::term || items[p].misread) {
        broken = true;
        break;
      }
      const std::optional<bool> v = value(items[p], equal, caller);
      if (!v) {
        broken = true;
        break;
      }
      result = *v != negate;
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
    if (!ansi) c.terminal = "DUMB";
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
  out[2].alias = out[7].alias = "GUEST";
  out[2].number = 3;
  out[7].number = 4;
  out[3].number = 1;
  out[3].alias = "SYSOP";
  out[3].rip = out[3].expert = true;
  out[3].clock = 22 * 60 + 30;  // late at night, on a Saturday
  out[3].weekday = 6;
  out[3].subCode = "DOVE-SYSOPS";
  out[3].columns = 132;
  out[6].charset = "ASCII";
  out[6].columns = 40;
  out[6].clock = 22 * 60;  // 22:00 exactly
  SampleCaller flagged = caller("level 60, flag A, flag 2B, age 17, RIP", 60, "", false);
  flagged.flags[0] = "A";
  flagged.flags[1] = "B";
  flagged.age = 17;
  flagged.rip = true;
  flagged.number = 7;
  flagged.sex = 'F';
  flagged.exemptions = "T";
  flagged.clock = 21 * 60 + 59;
  flagged.weekday = 0;
  flagged.subCode = "LOCAL-GENERAL";
  flagged.language = "FR";
  out.push_back(flagged);
  SampleCaller equalFlags = caller("level 50, flags AB, user 50, on Friday", 50, "", true);
  equalFlags.flags[0] = "AB";
  equalFlags.number = 50;
  equalFlags.weekday = 5;
  equalFlags.clock = 6 * 60;
  equalFlags.dirCode = "MAIN-UPLOADS";
  out.push_back(equalFlags);
  return out;
}

std::optional<bool> meetsRequirement(std::string_view requirement, const SampleCaller& caller) {
  const std::vector<RequirementItem> items = compileRequirement(requirement);
  Evaluator e{items, caller};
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
