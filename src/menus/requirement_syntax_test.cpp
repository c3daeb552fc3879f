/*
 * Requirement strings are compiled and checked in three ways: by the exact stream of items, by
 * wellFormed and by nestsReadAsWritten. For the first, shown flattens the items into one line of
 * text, so that a table can set each requirement beside its stream. The other two take the
 * compiled stream itself, with one list of strings that must pass and one that must fail.
 */
#include "menus/requirement_syntax.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor {
namespace {

// The compiled stream in a readable form: signs as | ! = ( ), terms as NAME:argument.
std::string shown(std::string_view requirement) {
  std::string out;
  for (const RequirementItem& item : compileRequirement(requirement)) {
    if (!out.empty()) out += ' ';
    switch (item.sign) {
      case RequirementItem::Sign::orJoin:
        out += '|';
        break;
      case RequirementItem::Sign::notSign:
        out += '!';
        break;
      case RequirementItem::Sign::equal:
        out += '=';
        break;
      case RequirementItem::Sign::begin:
        out += '(';
        break;
      case RequirementItem::Sign::end:
        out += ')';
        break;
      case RequirementItem::Sign::term:
        out += keywordName(item.keyword);
        // The expected streams need keywordName to give USER here too, so the suffix is what parts
        // USER Joe (USERNAME:JOE) from USER 1 (USER:1).
        if (item.keyword == Keyword::username) out += "NAME";
        if (item.misread) out += "?";
        // Letters and words are read from item.word, other arguments from item.number. An empty
        // word still gets its colon, hence REST?: for $ZQ.
        if (argumentOf(item.keyword) == ArgumentKind::letter ||
            argumentOf(item.keyword) == ArgumentKind::word) {
          out += ":" + item.word;
        } else if (argumentOf(item.keyword) != ArgumentKind::none) {
          out += ":" + std::to_string(item.number);
        }
        break;
    }
  }
  return out;
}

TEST(RequirementSyntax, CompilesAsSynchronetDoes) {
  struct Case {
    const char* requirement;
    const char* stream;
  };
  // AND has no sign: terms side by side are joined by it. Numbers are shown as stored: 22:00 is 22
  // * 60 = 1320, LEVEL 300 keeps 300 - 256 = 44, and TIME 22 takes the :30 of the later 8:30, so
  // 1320 + 30 = 1350.
  const Case cases[] = {
      {"LEVEL 90 OR REST Q", "LEVEL:90 | REST:Q"},
      {"level90|restq", "LEVEL:90 | REST:Q"},
      {"LEVEL90ORRESTQ", "LEVEL:90 REST:Q"},  // OR runs into REST and is dropped: AND
      {"NOTSYSOP", "SYSOP"},
      {"USER=1", "= USER:1"},
      {"$U 1", "USER:1"},
      {"USER EQUAL TO 1", "= USER:1"},
      {"=$L50", "= LEVEL:50"},
      {"NOT LEVEL = 50", "! = LEVEL:50"},
      {"!(ANSI AND RIP)", "! ( ANSI RIP )"},
      {"TIME 22:00", "TIME:1320"},
      {"TIME 22", "TIME:1320"},
      {"TIME 22 OR TIME 8:30", "TIME:1350 | TIME:510"},  // the first ':' anywhere after
      {"DAY SUNDAY", "DAY:0"},
      {"DAY TH", "DAY:4"},
      {"DAY 9", "DAY:6"},
      {"FLAG A", "FLAG:A"},
      {"FLAG 2 B", "FLAG2:B"},
      {"FLAG3C", "FLAG3:C"},
      {"FLAG A B", "FLAG:A FLAG:B"},
      {"SUB 3", "SUB:2"},
      {"SUB dove-sysops", "SUBCODE:DOVE-SYSOPS"},
      {"SUBCODE LOCAL-GENERAL", "LOCAL"},  // letters after a keyword are tried as a keyword
      {"USER SYSOP", "SYSOP"},
      {"$U SYSOP", "USERNAME:SYSOP"},  // but not after a $ short form
      {"SUBCODE DOVE-SYSOPS OR SYSOP", "SUBCODE:DOVE-SYSOPS | SYSOP"},
      {"SUBCODE ABCDEFGHIJKLMNOPQRST", "SUBCODE:ABCDEFGHIJKLMNOP SUBCODE:QRST"},  // 16 a word
      {"USER Joe", "USERNAME:JOE"},
      {"$ZQ", "REST?:"},
      {"LEVEL 300", "LEVEL:44"},  // a byte
      {"BPS 24", "BPS:2400"},
      {"ANSI $0 RIP", "ANSI"},
      {"XYZZY ANSI", "ANSI"},
      {"50", "LEVEL:50"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.requirement), c.stream) << c.requirement;
}

TEST(RequirementSyntax, TellsWhatReadsWholeAndWhatNestsReadAsWritten) {
  for (const char* whole :
       {"SYSOP", "LEVEL 90 OR REST Q", "(SYSOP OR GUEST) ANSI", "!USER=1", "(ANSI)OR(RIP)"}) {
    EXPECT_TRUE(wellFormed(compileRequirement(whole))) << whole;
  }
  for (const char* broken : {"", "SYSOP OR", "OR SYSOP", "SYSOP OR OR GUEST", "(SYSOP", "SYSOP)",
                             "()", "$ZQ", "!", "!FLAG2 !B"}) {
    // The brackets keep the empty requirement visible in a failure message.
    EXPECT_FALSE(wellFormed(compileRequirement(broken))) << "[" << broken << "]";
  }
  for (const char* read : {"(SYSOP OR GUEST) AND ANSI", "((ANSI OR RIP) SYSOP) OR GUEST",
                           "(USER=1 OR SYSOP)", "(LEVEL 6 OR LEVEL 4)", "SYSOP OR USER 1"}) {
    EXPECT_TRUE(nestsReadAsWritten(compileRequirement(read))) << read;
  }
  // Close neighbours of strings that pass: SYSOP OR USER 1 passes without parentheses, and inside
  // them LEVEL 4 passes after an OR where LEVEL 0 and LEVEL 5 fail.
  for (const char* misread :
       {"(SYSOP (ANSI OR RIP)) OR GUEST", "(SYSOP OR USER 1)", "(SYSOP OR SUBCODE X)",
        "(SYSOP OR LEVEL 0)", "(SYSOP OR LEVEL 5)", "(SYSOP OR TIME 22:00)"}) {
    EXPECT_FALSE(nestsReadAsWritten(compileRequirement(misread))) << misread;
  }
}

}  // namespace
}  // namespace zantor
