/*
 * Checks the views of a menu with conditional blocks: the wording of conditions and titles, the
 * text each view's callers receive, and which views there are at all. The menus are short literals
 * handed straight to callerViews(), which picks its own sample callers, so the tests name no
 * caller and judge by the filtered text alone.
 */
#include "preview/caller_views.h"

#include <gtest/gtest.h>

namespace zantor::preview {
namespace {

TEST(CallerViews, TitlesSayTheConditionInWords) {
  EXPECT_EQ(requirementInWords("LEVEL90&OR&RESTQ"), "LEVEL 90 OR REST Q");
  EXPECT_EQ(requirementInWords("ANSI&!GUEST"), "ANSI AND NOT GUEST");
  EXPECT_EQ(requirementInWords("FLAG2B"), "FLAG2 B");
  EXPECT_EQ(viewTitle("(LEVEL90&OR&RESTQ)&RESTQ"),
            "callers who meet LEVEL 90 OR REST Q and REST Q");
  EXPECT_EQ(viewTitle("(LEVEL90&OR&RESTQ)&!RESTQ"),
            "callers who meet LEVEL 90 OR REST Q but not REST Q");
  EXPECT_EQ(viewTitle("!(LEVEL90&OR&RESTQ)&!RESTQ"),
            "callers who meet neither LEVEL 90 OR REST Q nor REST Q");
  EXPECT_EQ(viewTitle("!SYSOP"), "callers who do not meet SYSOP");
  EXPECT_EQ(viewTitle("LEVEL90&OR&RESTQ"), "callers who meet LEVEL 90 OR REST Q");
}

TEST(CallerViews, EachViewHoldsWhatItsCallersReceive) {
  // The second show code opens its block without an @SHOW@ before it, and thereby ends the first
  // block.
  const std::string asc =
      "Head\r\n@SHOW:LEVEL90@[1] Sysops\r\n[2] Chat\r\n@SHOW:!LEVEL90@[1] Chat\r\n@SHOW@End\r\n";
  const std::string rip = "!|*\r\n@SHOW:LEVEL90@!|1U00000000<>1<>1\r\n@SHOW@!|#\r\n";
  const std::vector<CallerView> views = callerViews(asc, rip);
  // No third view: whoever fails LEVEL90 meets !LEVEL90.
  ASSERT_EQ(views.size(), 2U);
  EXPECT_EQ(views[0].condition, "LEVEL90");
  EXPECT_EQ(views[0].title, "callers who meet LEVEL 90");
  EXPECT_EQ(views[0].asc, "Head\r\n[1] Sysops\r\n[2] Chat\r\nEnd\r\n");
  EXPECT_EQ(views[0].rip, "!|*\r\n!|1U00000000<>1<>1\r\n!|#\r\n");
  EXPECT_EQ(views[1].condition, "!LEVEL90");
  EXPECT_EQ(views[1].asc, "Head\r\n[1] Chat\r\nEnd\r\n");
  // The .RIP has no block for !LEVEL90, but its view still receives the lines outside the blocks.
  EXPECT_EQ(views[1].rip, "!|*\r\n!|#\r\n");
}

TEST(CallerViews, CallersWhoMeetNoConditionGetAViewOfTheirOwn) {
  const std::vector<CallerView> views = callerViews("@SHOW:SYSOP@[1] Ops\r\n@SHOW@[1] All\r\n", "");
  ASSERT_EQ(views.size(), 2U);
  EXPECT_EQ(views[0].asc, "[1] Ops\r\n[1] All\r\n");
  EXPECT_EQ(views[1].title, "every other caller");
  EXPECT_EQ(views[1].condition, "");
  EXPECT_EQ(views[1].asc, "[1] All\r\n");
}

TEST(CallerViews, AConditionNoCallerMeetsHasAnEmptyView) {
  const std::vector<CallerView> views =
      callerViews("@SHOW:RESTQ&!(LEVEL90&OR&RESTQ)@x\r\n@SHOW@", "");
  ASSERT_FALSE(views.empty());
  EXPECT_FALSE(views[0].asc.has_value());
}

TEST(CallerViews, AMenuWithoutShowCodesHasNoViews) {
  EXPECT_TRUE(callerViews("[1] A\r\n", "!|#\r\n").empty());
  // A repeated condition is listed once, at its first place, and the closing code adds none.
  EXPECT_EQ(showConditions("@SHOW:A@x@SHOW:B@y@SHOW:A@z@SHOW@"),
            (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace zantor::preview
