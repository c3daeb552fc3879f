#include "menus/requirement_eval.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor {
namespace {

// Which of the sample callers meet `requirement`, one character each: '1' met, '.' not,
// '?' not evaluated.
std::string whoMeets(const std::string& requirement) {
  std::string out;
  for (const SampleCaller& caller : sampleCallers()) {
    const std::optional<bool> met = meetsRequirement(requirement, caller);
    out += !met ? '?' : *met ? '1' : '.';
  }
  return out;
}

TEST(RequirementEval, SampleCallersTellTheKeywordsApart) {
  const std::vector<SampleCaller> callers = sampleCallers();
  ASSERT_EQ(callers.size(), 10U);
  // In order: level 50; level 90, REST Q; a guest; the sysop (user 1, 22:30 on a Saturday,
  // RIP, 132 columns, in DOVE-SYSOPS); level 50, REST Q; level 90; level 50 without ANSI
  // (ASCII, 40 columns, 22:00); a guest without ANSI; level 60 with flags A and 2B, aged 17,
  // female, exempt T, French, RIP, 21:59 on a Sunday in LOCAL-GENERAL; level 50 with flags
  // AB, user 50, 06:00 on a Friday, in MAIN-UPLOADS.
  EXPECT_EQ(callers[3].number, 1);
  EXPECT_EQ(callers[9].number, 50);
}

// The whole language as Synchronet compiles and checks it, each case for every sample caller.
TEST(RequirementEval, EveryKeywordAndSpelling) {
  struct Case {
    const char* requirement;
    const char* met;  // per sample caller, as whoMeets gives it
  };
  const Case cases[] = {
      // Levels, plain and equal, in every spelling of '='.
      {"LEVEL 90", ".1.1.1...."},
      {"LEVEL=50", "1...1.1..1"},
      {"LEVEL EQUAL 50", "1...1.1..1"},
      {"LEVEL EQUALS 50", "1...1.1..1"},
      {"LEVEL EQUAL TO 50", "1...1.1..1"},
      {"level equal to 50", "1...1.1..1"},
      {"NOT LEVEL=50", ".111.1.11."},
      {"$L90", ".1.1.1...."},
      {"90", ".1.1.1...."},
      {"LEVEL 50 60", ".1.1.1..1."},  // the keyword stays in force: LEVEL 50 AND LEVEL 60
      // User numbers: at least, or equal.
      {"USER=1", "...1......"},
      {"USER 1", "1111111111"},
      {"$U1", "1111111111"},
      {"$U=1", "...1......"},
      {"USER 7", "........11"},
      {"USER JOE", ".........."},  // a word: the user's name
      {"$U SYSOP", "...1......"},
      {"USER SYSOP", ".1.1.1...."},  // read as SYSOP: letters after a keyword are a keyword
      // The time of day and the week.
      {"TIME 22:00", "...1..1..."},
      {"TIME 22", "...1..1..."},
      {"$T21:59", "...1..1.1."},
      {"NOT TIME 22:00", "111.11.111"},
      {"DAY SATURDAY", "...1......"},
      {"DAY 5", "...1.....1"},
      {"DAY=FRIDAY", ".........1"},
      {"DAY = SUN", "........1."},
      {"$W=0", "........1."},
      // Letters: flag sets, restrictions, exemptions, sex.
      {"FLAG1 A", "........11"},
      {"FLAG A", "........11"},
      {"FLAGA", "........11"},
      {"$FA", "........11"},
      {"FLAG=A", "........1."},  // exactly the one flag
      {"FLAG 2B", "........1."},
      {"FLAG2B", "........1."},
      {"FLAG A B", ".........1"},  // FLAG A AND FLAG B
      {"REST Q", ".1..1....."},
      {"EXEMPT T", "........1."},
      {"SEX F", "........1."},
      {"AGE 21", "11111111.1"},
      // Words, as Synchronet matches codes and names.
      {"SUBCODE DOVE-SYSOPS", "...1......"},
      {"SUB DOVE-SYSOPS", "...1......"},
      {"subcode loc*", "........1."},
      {"SUBCODE LOCAL-GENERAL", ".........."},  // read as LOCAL
      {"DIRCODE MAIN-UPLOADS", ".........1"},
      {"DIR MAIN~", ".........1"},
      {"LANG FR", "........1."},
      {"TERM DUMB", "......111."},
      {"SHELL DEFAULT", "1111111111"},
      // The terminal.
      {"ANSI", "111111...1"},
      {"$[", "111111...1"},
      {"RIP", "...1....1."},
      {"$*", "...1....1."},
      {"ASCII", "......1..."},
      {"CP437", "111111.111"},
      {"COLS 80", "111111.111"},
      {"COLS=132", "...1......"},
      {"EXPERT", "...1......"},
      // Joins and nests.
      {"LEVEL 90 OR REST Q", ".1.111...."},
      {"LEVEL 90 | REST Q", ".1.111...."},
      {"LEVEL90&OR&RESTQ", ".1.111...."},
      {"(LEVEL 90 OR REST Q) AND ANSI", ".1.111...."},
      {"(SYSOP OR GUEST) AND ANSI", ".111.1...."},
      {"!(SYSOP OR GUEST)", "1...1.1.11"},
      {"ANSI AND !GUEST", "11.111...1"},
      {"NOT NOT SYSOP", "1.1.1.1111"},  // one NOT
      // What Synchronet does not know is dropped; NULL ends the stream.
      {"BOGUS", "1111111111"},
      {"LEVEL", "1111111111"},
      {"NULL", "1111111111"},
      {"SYSOP $0 GUEST", ".1.1.1...."},
      // A nest that stops early moves on to the next zero byte - here USER 1's high byte -
      // and the whole check ends: sysops pass without GUEST.
      {"(SYSOP OR USER 1) AND GUEST", ".111.1.1.."},
      // What a sample caller cannot answer, and readings that break down.
      {"BPS 2400", "??????????"},
      {"LINUX", "??????????"},
      {"SYSOP OR", "?1?1?1????"},
      {"$Z Q", "??????????"},
  };
  for (const Case& c : cases) EXPECT_EQ(whoMeets(c.requirement), c.met) << c.requirement;
}

// The evaluator the menu tests check their blocks with: its reading of the traps that the
// blank-free form must avoid.
TEST(RequirementEval, ReadsLeftToRightWithSynchronetsTraps) {
  SampleCaller level50;
  level50.level = 50;
  level50.ansi = true;
  SampleCaller ripCaller = level50;
  ripCaller.rip = true;
  SampleCaller guest = level50;
  guest.restrictions = "G";

  struct Case {
    const char* requirement;
    const SampleCaller* caller;
    bool met;
  };
  const Case cases[] = {
      {"NOT SYSOP", &level50, true},
      {"NOTSYSOP", &level50, false},  // the word runs on: read as SYSOP
      {"LEVEL 90 OR LEVEL 50", &level50, true},
      {"LEVEL90ORLEVEL50", &level50, false},  // read as LEVEL 90 AND LEVEL 50
      {"LEVEL90&OR&LEVEL50", &level50, true},
      {"(SYSOP)OR(LEVEL50)", &level50, true},
      {"LEVEL 50 SYSOP", &level50, false},
      {"50", &level50, true},
      // A B OR C D is A and (B or (C and D)).
      {"ANSI SYSOP OR RIP ANSI", &ripCaller, true},
      {"ANSI SYSOP OR RIP GUEST", &ripCaller, false},
      {"GUEST SYSOP OR RIP", &ripCaller, false},
      {"ANSI AND !GUEST", &guest, false},
      {"!(ANSI AND !GUEST)", &guest, true},
      // A nest that stops early skips to the first ')' of any depth: read wrongly, on purpose.
      {"(GUEST&(ANSI))OR(RIP)", &ripCaller, false},
      {"(GUEST&ANSI)OR(RIP)", &ripCaller, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meetsRequirement(c.requirement, *c.caller), c.met) << c.requirement;
  }
  EXPECT_EQ(meetsRequirement("SYSOP OR", level50), std::nullopt);
}

TEST(RequirementEval, ReceivedByShowsEachBlockToItsCallers) {
  const std::string menu = "head\n@SHOW:USER=1@one\n@SHOW:!USER=1@all\n@SHOW@tail\n";
  const std::vector<SampleCaller> callers = sampleCallers();
  EXPECT_EQ(receivedBy(menu, callers[3]), "head\none\ntail\n");
  EXPECT_EQ(receivedBy(menu, callers[0]), "head\nall\ntail\n");
  EXPECT_EQ(receivedBy("@SHOW:SYSOP OR@x", callers[0]), std::nullopt);
  EXPECT_EQ(receivedBy("@SHOW:SYSOP", callers[0]), std::nullopt);
}

}  // namespace
}  // namespace zantor
