#include "menus/requirement_syntax.h"

#include <climits>
#include <cstddef>
#include <optional>

#include "host/text.h"

namespace zantor {

namespace {

// Synchronet's reader goes through the text one character at a time. Blanks, '&' and the word
// AND are nothing; '|' and the word OR (exactly two letters) are OR; '!' and NOT set a NOT,
// '=', EQUAL, EQUALS and EQUAL TO an equality, both written out just before the next term's
// argument (or a nest). A keyword is known by its first letters, in a fixed order; it waits for
// its argument, which may follow at once (LEVEL90) or after blanks, and the keyword stays in
// force, so that a bare argument later repeats it (LEVEL 50 60, FLAG A B). Letters after a
// keyword are tried as a keyword first (SUBCODE LOCAL-GENERAL reads as LOCAL), after a $ short
// form they are its argument. Anything it does not know is dropped.

using Sign = RequirementItem::Sign;

struct Spelling {
  std::string_view name;
  std::optional<Keyword> keyword;  // none: NULL, which ends the compiled stream
};

// The order in which the reader tries them: the first whose letters begin the word wins.
// clang-format off
constexpr Spelling spellings[] = {
    {"AGE", Keyword::age},         {"BPS", Keyword::bps},
    {"PCR", Keyword::pcr},         {"SEX", Keyword::sex},
    {"UDR", Keyword::udr},         {"ULS", Keyword::uls},
    {"ULK", Keyword::ulk},         {"ULM", Keyword::ulm},
    {"DLS", Keyword::dls},         {"DLT", Keyword::dlt},
    {"DLK", Keyword::dlk},         {"DLM", Keyword::dlm},
    {"DAY", Keyword::day},         {"RIP", Keyword::rip},
    {"WIP", Keyword::wip},         {"OS2", Keyword::os2Host},
    {"DOS", Keyword::dosHost},     {"WIN32", Keyword::win32Host},
    {"UNIX", Keyword::unixHost},   {"LINUX", Keyword::linuxHost},
    {"PROT", Keyword::prot},       {"HOST", Keyword::host},
    {"IP", Keyword::ip},           {"SUBCODE", Keyword::subcode},
    {"SUB", Keyword::sub},         {"LIB", Keyword::lib},
    {"DIRCODE", Keyword::dircode}, {"DIR", Keyword::dir},
    {"ANSI", Keyword::ansi},       {"PETSCII", Keyword::petscii},
    {"ASCII", Keyword::ascii},     {"UTF8", Keyword::utf8},
    {"CP437", Keyword::cp437},     {"TERM", Keyword::term},
    {"LANG", Keyword::lang},       {"COLS", Keyword::cols},
    {"ROWS", Keyword::rows},       {"UDFR", Keyword::udfr},
    {"FLAG", Keyword::flag1},      {"NODE", Keyword::node},
    {"NULL", std::nullopt},        {"USER", Keyword::user},
    {"TIME", Keyword::time},       {"REST", Keyword::rest},
    {"LEVEL", Keyword::level},     {"TLEFT", Keyword::tleft},
    {"TUSED", Keyword::tused},     {"LOCAL", Keyword::local},
    {"GROUP", Keyword::group},     {"EXPIRE", Keyword::expire},
    {"ACTIVE", Keyword::active},   {"INACTIVE", Keyword::inactive},
    {"DELETED", Keyword::deleted}, {"EXPERT", Keyword::expert},
    {"SYSOP", Keyword::sysop},     {"GUEST", Keyword::guest},
    {"QNODE", Keyword::qnode},     {"QUIET", Keyword::quiet},
    {"EXEMPT", Keyword::exempt},   {"RANDOM", Keyword::random},
    {"LASTON", Keyword::laston},   {"LOGONS", Keyword::logons},
    {"CREDIT", Keyword::credit},   {"MAIN_CMDS", Keyword::mainCmds},
    {"FILE_CMDS", Keyword::fileCmds}, {"SHELL", Keyword::shell},
    {"PROP", Keyword::prop},
};
// clang-format on

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return host::asciiUpper(c); }

bool startsWith(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (upper(s[at + k]) != word[k]) return false;
  }
  return true;
}

// The C library's atoi at `at`, as the BBS's build gives it: leading white space, a sign,
// digits; out of range, the nearest long, then cut to an int.
std::uint32_t atoiAt(std::string_view s, std::size_t at) {
  while (at < s.size() && (s[at] == ' ' || (s[at] >= '\t' && s[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  long long value = 0;
  for (; at < s.size() && isDigit(s[at]); ++at) {
    if (value < LLONG_MAX / 10) value = value * 10 + (s[at] - '0');
  }
  if (negative) value = -value;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// The $ short forms; REST's ($Z) is read without its argument.
// clang-format off
std::optional<Keyword> shortForm(char c) {
  switch (c) {
    case 'A': return Keyword::age;
    case 'B': return Keyword::bps;
    case 'C': return Keyword::credit;
    case 'D': return Keyword::udfr;
    case 'E': return Keyword::expire;
    case 'F': return Keyword::flag1;
    case 'H': return Keyword::sub;
    case 'I': return Keyword::lib;
    case 'J': return Keyword::dir;
    case 'K': return Keyword::udr;
    case 'L': return Keyword::level;
    case 'M': return Keyword::group;
    case 'N': return Keyword::node;
    case 'O': return Keyword::tused;
    case 'P': return Keyword::pcr;
    case 'Q': return Keyword::random;
    case 'R': return Keyword::tleft;
    case 'S': return Keyword::sex;
    case 'T': return Keyword::time;
    case 'U': return Keyword::user;
    case 'V': return Keyword::logons;
    case 'W': return Keyword::day;
    case 'X': return Keyword::exempt;
    case 'Y': return Keyword::laston;
    case 'Z': return Keyword::rest;
    case 'G': return Keyword::local;
    case '*': return Keyword::rip;
    case '[': return Keyword::ansi;
    default: return std::nullopt;
  }
}
// clang-format on

// clang-format off
bool holdsByte(Keyword k) {
  switch (k) {
    case Keyword::day: case Keyword::age: case Keyword::pcr: case Keyword::udr:
    case Keyword::udfr: case Keyword::rows: case Keyword::cols: case Keyword::node:
    case Keyword::level: case Keyword::tleft: case Keyword::tused:
      return true;
    default:
      return false;
  }
}
// clang-format on

bool countedFromOne(Keyword k) {
  return k == Keyword::group || k == Keyword::lib || k == Keyword::dir || k == Keyword::sub;
}

RequirementItem itemOf(Sign sign, Keyword keyword = Keyword::level) {
  RequirementItem item;
  item.sign = sign;
  item.keyword = keyword;
  return item;
}

}  // namespace

ArgumentKind argumentOf(Keyword k) {
  if (k == Keyword::time) return ArgumentKind::time;
  if (k <= Keyword::rows) return ArgumentKind::number;
  if (k <= Keyword::sex) return ArgumentKind::letter;
  if (k <= Keyword::quiet) return ArgumentKind::none;
  return ArgumentKind::word;
}

std::string_view keywordName(Keyword keyword) {
  if (keyword == Keyword::username) return "USER";
  if (keyword == Keyword::flag1) return "FLAG";
  if (keyword == Keyword::flag2) return "FLAG2";
  if (keyword == Keyword::flag3) return "FLAG3";
  if (keyword == Keyword::flag4) return "FLAG4";
  for (const Spelling& s : spellings) {
    if (s.keyword == keyword) return s.name;
  }
  return {};
}

std::vector<RequirementItem> compileRequirement(std::string_view s) {
  std::vector<RequirementItem> out;
  std::optional<Keyword> keyword;  // in force, waiting for (or repeated by) an argument
  bool negate = false, equal = false, argumentExpected = false;
  auto sign = [&](Sign sign) { out.push_back(itemOf(sign)); };
  // A term without an argument; none: NULL, which ends the stream.
  auto bare = [&](std::optional<Keyword> k, bool misread) {
    if (negate) sign(Sign::notSign);
    negate = false;
    keyword.reset();
    argumentExpected = false;
    if (!k) return;
    RequirementItem item = itemOf(Sign::term, *k);
    item.misread = misread;
    out.push_back(std::move(item));
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' || c == '&') continue;
    if (c == '(') {
      if (negate) sign(Sign::notSign);
      negate = equal = false;
      sign(Sign::begin);
      continue;
    }
    if (c == ')' || c == '|') {
      sign(c == ')' ? Sign::end : Sign::orJoin);
      continue;
    }
    if (c == '!' || c == '=') {
      (c == '!' ? negate : equal) = true;
      continue;
    }
    if (isLetter(c)) {
      std::size_t run = 0;
      while (i + run < s.size() && isLetter(s[i + run])) ++run;
      if (run == 2 && startsWith(s, i, "OR")) {
        sign(Sign::orJoin);
        ++i;
        continue;
      }
      if (run == 3 && (startsWith(s, i, "AND") || startsWith(s, i, "NOT"))) {
        if (upper(c) == 'N') negate = true;
        i += 2;
        continue;
      }
      if (run == 2 && equal && startsWith(s, i, "TO")) {
        ++i;
        continue;
      }
      if ((run == 5 && startsWith(s, i, "EQUAL")) || (run == 6 && startsWith(s, i, "EQUALS"))) {
        equal = true;
        i += run - 1;
        continue;
      }
    }
    if (c == '$') {
      argumentExpected = true;
      if (++i >= s.size()) break;
      const char letter = upper(s[i]);
      if (letter == '0') {
        bare(std::nullopt, false);
        return out;
      } else if (const auto k = shortForm(letter)) {
        keyword = *k;
        if (letter == 'Z' || argumentOf(*k) == ArgumentKind::none) bare(*k, letter == 'Z');
      }
      continue;
    }
    if (!argumentExpected && isLetter(c)) {
      const Spelling* found = nullptr;
      for (const Spelling& spelling : spellings) {
        if (startsWith(s, i, spelling.name)) {
          found = &spelling;
          break;
        }
      }
      if (found) {
        i += found->name.size() - 1;
        keyword = found->keyword;
        if (!found->keyword) {
          bare(std::nullopt, false);  // NULL: the stream ends here
          return out;
        }
        if (argumentOf(*found->keyword) == ArgumentKind::none) bare(found->keyword, false);
        continue;
      }
    }

    // An argument, of the keyword in force (a level where there is none).
    Keyword k = keyword.value_or(Keyword::level);
    const bool wordArgument = argumentOf(k) == ArgumentKind::word;
    if (negate) sign(Sign::notSign);
    if (equal && !wordArgument) sign(Sign::equal);
    negate = equal = false;
    if (k == Keyword::flag1 && isDigit(c)) {
      // The set, FLAG2 to FLAG4; any other digit leaves FLAG1.
      if (c >= '2' && c <= '4') {
        keyword = k = static_cast<Keyword>(static_cast<int>(Keyword::flag1) + (c - '1'));
      }
      continue;
    }
    argumentExpected = false;
    // SUB, DIR and USER take a number; before a word they are SUBCODE, DIRCODE and USERNAME.
    const bool number = isDigit(c);
    if (k == Keyword::sub || k == Keyword::subcode) k = number ? Keyword::sub : Keyword::subcode;
    if (k == Keyword::dir || k == Keyword::dircode) k = number ? Keyword::dir : Keyword::dircode;
    if (k == Keyword::user || k == Keyword::username)
      k = number ? Keyword::user : Keyword::username;
    keyword = k;
    RequirementItem item = itemOf(Sign::term, k);
    const ArgumentKind kind = argumentOf(k);
    if (isDigit(c) && kind != ArgumentKind::word) {
      std::uint32_t n = atoiAt(s, i);
      if (kind == ArgumentKind::time) {
        n *= 60;
        // The minutes follow the first ':' anywhere after the hours.
        if (const std::size_t colon = s.find(':', i); colon != std::string_view::npos)
          n += atoiAt(s, colon + 1);
        while (i + 1 < s.size() && (isDigit(s[i + 1]) || s[i + 1] == ':')) ++i;
        item.number = static_cast<std::uint16_t>(n);
        out.push_back(std::move(item));
        continue;
      }
      while (i + 1 < s.size() && isDigit(s[i + 1])) ++i;
      if (kind != ArgumentKind::number) continue;  // a number where none is taken
      if (k == Keyword::day && n > 6) n = 6;
      if (k == Keyword::bps && n < 300) n *= 100;
      if (countedFromOne(k) && n > 0) --n;
      item.number = static_cast<std::uint16_t>(holdsByte(k) ? (n & 0xFF) : (n & 0xFFFF));
      out.push_back(std::move(item));
      continue;
    }
    if (kind == ArgumentKind::word) {
      const bool code = k == Keyword::subcode || k == Keyword::dircode || k == Keyword::shell;
      // A code holds a prefix and a suffix of 8 each; the rest at most 128.
      const std::size_t most = code ? 16 : 128;
      while (item.word.size() < most && i < s.size() &&
             std::string_view(" ()=|&").find(s[i]) == std::string_view::npos) {
        item.word += upper(s[i++]);
      }
      --i;
      out.push_back(std::move(item));
    } else if (kind == ArgumentKind::letter) {
      item.word = std::string(1, upper(c));
      out.push_back(std::move(item));
    } else if (k == Keyword::day) {
      const char first = upper(c);
      const char second = i + 1 < s.size() ? upper(s[i + 1]) : '\0';
      item.number = first == 'S' && second == 'U'   ? 0
                    : first == 'M'                  ? 1
                    : first == 'T' && second == 'U' ? 2
                    : first == 'W'                  ? 3
                    : first == 'T' && second == 'H' ? 4
                    : first == 'F'                  ? 5
                                                    : 6;
      while (i + 1 < s.size() && isLetter(s[i + 1])) ++i;
      out.push_back(std::move(item));
    }
    // Otherwise a number was wanted: the term is dropped.
  }
  return out;
}

bool wellFormed(const std::vector<RequirementItem>& items) {
  int depth = 0;
  bool afterTerm = false;  // a term or a nest ended just before
  bool anyTerm = false;
  Sign last = Sign::begin;  // what came before, as far as it matters
  for (const RequirementItem& item : items) {
    switch (item.sign) {
      case Sign::orJoin:
        if (!afterTerm) return false;
        afterTerm = false;
        last = Sign::orJoin;
        break;
      case Sign::notSign:
        if (!afterTerm && last == Sign::notSign) return false;
        afterTerm = false;
        last = Sign::notSign;
        break;
      case Sign::equal:
        afterTerm = false;
        last = Sign::equal;
        break;
      case Sign::begin:
        if (last == Sign::equal && !afterTerm) return false;
        ++depth;
        afterTerm = false;
        last = Sign::begin;
        break;
      case Sign::end:
        if (!afterTerm || depth == 0) return false;
        --depth;
        last = Sign::end;
        break;
      case Sign::term:
        if (item.misread) return false;
        afterTerm = anyTerm = true;
        last = Sign::term;
        break;
    }
  }
  return anyTerm && afterTerm && depth == 0;
}

std::vector<std::uint8_t> argumentBytes(const RequirementItem& item) {
  if (item.sign != Sign::term) return {};
  switch (argumentOf(item.keyword)) {
    case ArgumentKind::none:
      return {};
    case ArgumentKind::letter:
      return {static_cast<std::uint8_t>(item.word[0])};
    case ArgumentKind::word: {
      std::vector<std::uint8_t> out(item.word.begin(), item.word.end());
      out.push_back(0);
      return out;
    }
    case ArgumentKind::number:
      if (holdsByte(item.keyword)) return {static_cast<std::uint8_t>(item.number)};
      break;
    case ArgumentKind::time:
      break;
  }
  return {static_cast<std::uint8_t>(item.number & 0xFF),
          static_cast<std::uint8_t>(item.number >> 8)};
}

bool nestsReadAsWritten(const std::vector<RequirementItem>& items) {
  constexpr std::uint8_t endOfNest = 5;  // the code of ')'
  std::vector<int> elements{0};          // per open nest, its elements begun so far
  for (const RequirementItem& item : items) {
    const bool inNest = elements.size() > 1;
    if (item.sign == Sign::begin) {
      if (inNest && elements.back() > 0) return false;
      ++elements.back();
      elements.push_back(0);
    } else if (item.sign == Sign::end) {
      if (inNest) elements.pop_back();
    } else if (item.sign == Sign::term) {
      if (inNest && elements.back() > 0) {
        for (const std::uint8_t byte : argumentBytes(item)) {
          if (byte == 0 || byte == endOfNest) return false;
        }
      }
      ++elements.back();
    }
  }
  return true;
}

}  // namespace zantor
