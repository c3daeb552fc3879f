/*
 * Checks the ASCII case and space rules at the edges of their ranges.
 */
#include "host/text.h"

#include <gtest/gtest.h>

namespace zantor::host {
namespace {

TEST(Text, CaseFoldingTouchesAsciiLettersOnly) {
  // '@' and '[' enclose the capitals, '`' and '{' the small letters, so a range one too wide would
  // show.
  EXPECT_EQ(asciiLowerCase("GRPS.Asc@[`{\xC4"), "grps.asc@[`{\xC4");
  EXPECT_EQ(asciiUpperCase("subs1.rip@[`{\xE4"), "SUBS1.RIP@[`{\xE4");
}

TEST(Text, ComparisonOrdersByLowerCaseBytes) {
  EXPECT_TRUE(equalsIgnoringAsciiCase("Main", "mAIN"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("Main", "Mains"));
  // These differ by 0x20, as ASCII letter pairs do, yet stay distinct.
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xC4", "\xE4"));
  // '_' (95) sorts after the lower-case form of '[' (91) and before 'a' (97).
  EXPECT_GT(compareIgnoringAsciiCase("A_", "a["), 0);
  EXPECT_LT(compareIgnoringAsciiCase("Z_", "za"), 0);
  EXPECT_LT(compareIgnoringAsciiCase("ab", "ABC"), 0);
  EXPECT_GT(compareIgnoringAsciiCase("\x80", "a"), 0);  // bytes compare unsigned
}

TEST(Text, CSpaceIsTheSixOfTheCLocale) {
  // The view leaves out the literal's closing NUL, which is no space.
  for (char c : std::string_view(" \t\n\r\v\f")) EXPECT_TRUE(isCSpace(c)) << int(c);
  for (int c : {0, int('a'), 0x1a, 0xA0, 0x85, -1}) EXPECT_FALSE(isCSpace(c)) << c;
}

}  // namespace
}  // namespace zantor::host
