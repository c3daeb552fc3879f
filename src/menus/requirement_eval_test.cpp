#include "menus/requirement_eval.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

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
  EXPECT_EQ(meetsRequirement("LEVEL", level50), std::nullopt);
  EXPECT_EQ(meetsRequirement("USER=1", level50), std::nullopt);
}

}  // namespace
}  // namespace zantor
