#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// An access requirement as Synchronet compiles it before it checks one: a stream of signs and
// terms, blanks gone, AND as nothing, each keyword with the argument it took. Two texts that
// compile to the same stream mean the same to the BBS, whatever they mean.

/// The keywords, each with the kind of argument it takes.
enum class Keyword : std::uint8_t {
  // with a number
  level,
  age,
  bps,
  node,
  tleft,
  tused,
  user,
  time,
  pcr,
  udr,
  udfr,
  expire,
  credit,
  day,
  group,
  sub,
  lib,
  dir,
  random,
  laston,
  logons,
  mainCmds,
  fileCmds,
  uls,
  ulk,
  ulm,
  dls,
  dlt,
  dlk,
  dlm,
  cols,
  rows,
  // with a letter
  flag1,
  flag2,
  flag3,
  flag4,
  exempt,
  rest,
  sex,
  // without an argument
  ansi,
  rip,
  wip,
  petscii,
  ascii,
  utf8,
  cp437,
  dosHost,
  os2Host,
  win32Host,
  unixHost,
  linuxHost,
  local,
  active,
  inactive,
  deleted,
  expert,
  sysop,
  guest,
  qnode,
  quiet,
  // with a word
  subcode,
  dircode,
  shell,
  prot,
  host,
  ip,
  term,
  lang,
  username,
  prop,
};

enum class ArgumentKind : std::uint8_t { number, time, letter, none, word };

ArgumentKind argumentOf(Keyword keyword);

/// The keyword's name as a requirement spells it in full (`USER` for `username`).
std::string_view keywordName(Keyword keyword);

struct RequirementItem {
  enum class Sign : std::uint8_t { orJoin, notSign, equal, begin, end, term };
  Sign sign = Sign::term;
  Keyword keyword = Keyword::level;
  /// A number as stored: a byte for level, age and the like, 16 bits for the rest; a time in
  /// minutes after midnight; group, sub-board, library and directory counted from 0.
  std::uint16_t number = 0;
  std::string word;  ///< a letter or a word, upper-cased
  /// `$Z`: REST without its argument, which the BBS then takes from whatever follows.
  bool misread = false;

  bool operator==(const RequirementItem&) const = default;
};

/// `requirement` compiled as Synchronet's reader compiles it: case and blanks aside, anything
/// it does not know passed over, the stream cut where `NULL` (`$0`) ends it.
std::vector<RequirementItem> compileRequirement(std::string_view requirement);

/// Whether the stream reads whole: every sign followed by its term, OR only between two
/// terms, the nests closed, and no misread term.
bool wellFormed(const std::vector<RequirementItem>& items);

/// The bytes of a term's argument in the compiled stream: one for a letter, and for a level,
/// an age and the like; two (low, high) for the other numbers and times; a word and a zero.
std::vector<std::uint8_t> argumentBytes(const RequirementItem& item);

/// Whether Synchronet's checker reads every nest as written. After a nest that stops early it
/// goes on byte by byte to the next ')' of any depth, or to a zero byte, where it stops
/// altogether; so no nest may hold, after its first element, a nest or an argument with a
/// zero byte (a word, most numbers of two bytes) or the byte of ')'.
bool nestsReadAsWritten(const std::vector<RequirementItem>& items);

}  // namespace zantor
