// The names ctest lists: a failing test is read in its list and run again by its name.

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace zantor {
namespace {

// Every test of the binary at most 120 characters long, and every parameterised case named
// by its row rather than numbered.
TEST(TestNames, EveryNameIsShortAndEveryCaseIsNamed) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      const std::string name = std::string(suite.name()) + "." + test.name();
      EXPECT_LE(name.size(), 120u) << name;
      if (test.value_param() != nullptr) {
        const std::string row = name.substr(name.rfind('/') + 1);
        EXPECT_NE(row.find_first_not_of("0123456789"), std::string::npos)
            << name << " is numbered: give its instantiation a name generator";
      }
    }
  }
}

TEST(TestNames, ACaseIsNamedByTheWordsOfItsDescription) {
  EXPECT_EQ(testing::caseName("bar in the fill colour"), "BarInTheFillColour");
  EXPECT_EQ(testing::caseName("a backslash at the line's end joins the next line"),
            "ABackslashAtTheLinesEndJoinsTheNextLine");
  EXPECT_EQ(testing::caseName("entry button: recess, 3 bevels"), "EntryButtonRecess3Bevels");
  EXPECT_EQ(testing::caseName("msgs.cnf"), "MsgsCnf");
}

}  // namespace
}  // namespace zantor
