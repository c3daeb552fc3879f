/*
 * Pins the menu grid to exact positions and checks that whole menus stay on the screen. The helper
 * places() starts a layout, encodes each cell and advances, so the grid tests compare base-36 text
 * just as a menu would carry it. The plan tests walk the layout in the order a menu needs: start,
 * one advance per shown entry, then the "more" line and the quit button. The last tests cover the
 * room that texts and labels have and the names cut to it.
 */
#include "menus/rip_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/rip_text.h"

namespace zantor {
namespace {

// The values sit on both sides of the digit changes: 9 to 10 goes from '9' to 'A', and 35 to 36
// carries into the high digit.
TEST(MegaNum, EncodesBase36) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "00"},  {5, "05"},  {9, "09"},  {10, "0A"},  {20, "0K"},  {35, "0Z"},
               {36, "10"}, {48, "1C"}, {71, "1Z"}, {146, "42"}, {364, "A4"}, {1295, "ZZ"}};
  for (const Case& c : cases) EXPECT_EQ(encodeMegaNum(c.value).view(), c.text) << c.value;
}

TEST(MegaNum, ValuesPastTwoDigitsStayInBase36) {
  // Two digits end at 1295: further rows are drawn on the last row rather than with
  // characters that no terminal reads as digits.
  EXPECT_EQ(encodeMegaNum(1296).view(), "ZZ");
  // 1331 is 36 * 36 + 35, so its low digit alone would be valid; only the high digit of 36 is out
  // of range.
  EXPECT_EQ(encodeMegaNum(1331).view(), "ZZ");
  EXPECT_EQ(encodeMegaNum(32767).view(), "ZZ");
  EXPECT_EQ(encodeMegaNum(-1).view(), "00");
}

// Checks the last count of each column number and the first of the next, then minimums that raise
// the result and minimums outside 1 to 4.
TEST(ColumnCount, Thresholds) {
  struct Case {
    int entries;
    int minimum;
    int columns;
  } cases[] = {{0, 1, 1},  {23, 1, 1},  {24, 1, 2}, {46, 1, 2}, {47, 1, 3}, {69, 1, 3},
               {70, 1, 4}, {500, 1, 4}, {3, 2, 2},  {1, 4, 4},  {23, 3, 3}, {46, 3, 3},
               {23, 0, 1}, {24, 0, 2},  {0, -5, 1}, {0, 7, 4},  {23, 7, 4}, {47, 2, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(columnCount(c.entries, c.minimum), c.columns)
        << c.entries << " entries, minimum " << c.minimum;
  }
}

// Each place of a menu as "x0 y0 x1 y1 textX textY", the quit button's last.
std::string places(int entries, int minimumColumns, bool leftAligned) {
  ButtonLayout layout;
  startLayout(layout, entries, minimumColumns, leftAligned);
  std::string out;
  // Runs one past the entries, because the quit button takes the cell after the last one.
  for (int i = 0; i <= entries; ++i) {
    CoordinateTexts at;
    encodeCoordinates(at, layout);
    // This order fixes how the expected lines below are read.
    for (const MegaNum* n : {&at.x0, &at.y0, &at.x1, &at.y1, &at.textX, &at.textY}) {
      out += n->view();
      out += ' ';
    }
    out.back() = '\n';
    if (i < entries) advanceLayout(layout);
  }
  return out;
}

TEST(ButtonLayout, FiveEntriesInTwoColumns) {
  EXPECT_EQ(places(5, 2, false),
            "0O 1A 0Z 1H 1I 17\n"
            "9A 1A 9L 1H A4 17\n"
            "0O 1L 0Z 1S 1I 1I\n"
            "9A 1L 9L 1S A4 1I\n"
            "0O 1W 0Z 23 1I 1T\n"
            "9A 1W 9L 23 A4 1T\n");
}

TEST(ButtonLayout, FiveEntriesInOneColumn) {
  // x0 146, x1 157, text x 175; y0 46, 57, 68, 79, 90, quit at 101; text y = y0.
  EXPECT_EQ(places(5, 1, false),
            "42 1A 4D 1H 4V 1A\n"
            "42 1L 4D 1S 4V 1L\n"
            "42 1W 4D 23 4V 1W\n"
            "42 27 4D 2E 4V 27\n"
            "42 2I 4D 2P 4V 2I\n"
            "42 2T 4D 30 4V 2T\n");
  // Left-aligned: x0 24, x1 35, text x 54.
  EXPECT_EQ(places(2, 1, true),
            "0O 1A 0Z 1H 1I 1A\n"
            "0O 1L 0Z 1S 1I 1L\n"
            "0O 1W 0Z 23 1I 1W\n");
}

TEST(ButtonLayout, FiveEntriesInFourColumns) {
  // x0 19, 172, 325, 478 (text x 39, 192, 345, 498), then a second row at y0 57.
  EXPECT_EQ(places(5, 4, false),
            "0J 1A 0U 1H 13 17\n"
            "4S 1A 53 1H 5C 17\n"
            "91 1A 9C 1H 9L 17\n"
            "DA 1A DL 1H DU 17\n"
            "0J 1L 0U 1S 13 1I\n"
            "4S 1L 53 1S 5C 1I\n");
}

TEST(ButtonLayout, ThreeColumnsWrapToTheFirstRowsStart) {
  // x0 19, 223, 427; text x 39, 243, 447.
  EXPECT_EQ(places(3, 3, false),
            "0J 1A 0U 1H 13 17\n"
            "67 1A 6I 1H 6R 17\n"
            "BV 1A C6 1H CF 17\n"
            "0J 1L 0U 1S 13 1I\n");
}

// The same layout is started three times, so each start must replace all that the one before it
// left. The flag is set throughout, yet two columns keep their own start and the raised text,
// whether the count or the minimum asks for them.
TEST(ButtonLayout, LeftAlignmentOnlyForOneColumn) {
  ButtonLayout layout;
  startLayout(layout, 23, 1, true);
  EXPECT_EQ(layout.columns, 1);
  EXPECT_EQ(layout.x0, 24);
  EXPECT_EQ(layout.textX, 54);
  EXPECT_EQ(layout.textY, 46);
  startLayout(layout, 24, 1, true);
  EXPECT_EQ(layout.columns, 2);
  EXPECT_EQ(layout.x0, 24);
  EXPECT_EQ(layout.textY, 43);
  startLayout(layout, 3, 2, true);
  EXPECT_EQ(layout.textY, 43);
}

TEST(ButtonLayout, FullRowSendsQuitToANewRow) {
  // Skips the four entries' lines of 18 characters. Two full rows put the quit button in the
  // third, at y 46 + 22 = 68, written 1W.
  EXPECT_EQ(places(4, 2, false).substr(4 * 18), "0O 1W 0Z 23 1I 1T\n");
  // With no entries the quit button takes the first cell.
  EXPECT_EQ(places(0, 1, false), "42 1A 4D 1H 4V 1A\n");
}

TEST(ButtonLayout, RowsPastTheScreenKeepTheirSizeAndNeverWrap) {
  ButtonLayout layout;
  startLayout(layout, 500, 1, false);
  // Four advances make one row, so this goes down 95 rows.
  for (int i = 0; i < 4 * 95; ++i) advanceLayout(layout);
  EXPECT_EQ(layout.y0, 46 + 11 * 95);
  EXPECT_EQ(layout.y1, layout.y0 + 7);
  // Uncapped, 20000 more rows of 11 pixels would run far past 32767 and a 16-bit y could turn
  // negative.
  for (int i = 0; i < 4 * 20000; ++i) advanceLayout(layout);
  EXPECT_GT(layout.y0, 0);
  CoordinateTexts at;
  encodeCoordinates(at, layout);
  EXPECT_EQ(at.y0.view(), "ZZ");
  // Only y is held at its end; a whole number of rows leaves x at the row's start, 19.
  EXPECT_EQ(at.x0.view(), "0J");
}

// The menu kind changes the length in one column only; the wider grids ignore it.
TEST(EntryText, StyleAndNameLengthByColumns) {
  EXPECT_EQ(entryTextStyle(1), "|Y00000100");
  EXPECT_EQ(entryNameLength(1, false), 57u);
  EXPECT_EQ(entryNameLength(1, true), 71u);
  for (int columns : {2, 3, 4}) EXPECT_EQ(entryTextStyle(columns), "|Y02000400");
  EXPECT_EQ(entryNameLength(2, false), 48u);
  EXPECT_EQ(entryNameLength(3, true), 30u);
  EXPECT_EQ(entryNameLength(4, false), 21u);
}

// Every button with its bevel, every text cell and the quit button of a menu as planned,
// inside the list area; the quit button last, host-command buttons within the terminal's reach.
TEST(MenuPlan, EverythingStaysInsideTheListArea) {
  // Edges are inclusive, so ink on the area's last pixel still counts as inside.
  auto inside = [](int left, int top, int right, int bottom) {
    return left >= listArea.left && top >= listArea.top && right <= listArea.right &&
           bottom <= listArea.bottom;
  };
  // Counts on both sides of each column threshold, around the 95 entries that still fit whole, and
  // far beyond.
  for (int count : {0, 1, 23, 24, 46, 47, 69, 70, 95, 96, 100, 500, 32767}) {
    for (int minimumColumns = 1; minimumColumns <= 4; ++minimumColumns) {
      SCOPED_TRACE(std::to_string(count) + " entries, minimum " + std::to_string(minimumColumns));
      MenuPlan plan = planMenu(count, minimumColumns);
      ButtonLayout layout;
      startLayout(layout, count, minimumColumns, minimumColumns == 1);
      EXPECT_EQ(plan.columns, layout.columns);
      // The quit button counts too: the fullest menu has 95 entries and that one, 96 in all.
      EXPECT_LE(plan.shownEntries + 1, maxHostCommandButtons);
      // The last round, one past the shown entries, checks the quit button's cell.
      for (int k = 1; k <= plan.shownEntries + 1; ++k) {
        // The button with its bevel and recess lines.
        EXPECT_TRUE(inside(layout.x0 - entryButtonInk.left, layout.y0 - entryButtonInk.top,
                           layout.x1 + entryButtonInk.right, layout.y1 + entryButtonInk.bottom))
            << k;
        // Entry text ink: bitmap cells from the text y, small font from 2 to 11 below it.
        int inkTop = layout.columns == 1 ? layout.textY : layout.textY + 2;
        int inkBottom = layout.columns == 1 ? layout.textY + 7 : layout.textY + 11;
        EXPECT_TRUE(inside(layout.textX, inkTop, entryTextLastX(layout), inkBottom)) << k;
        EXPECT_GT(entryTextLastX(layout), layout.textX + 8 * 6) << k;
        if (k <= plan.shownEntries) advanceLayout(layout);
        // Comes after the advance, when the layout stands at the start of the last row. The next
        // round then checks the quit button where placeMoreText has moved it.
        if (k == plan.shownEntries && plan.hasMoreText()) {
          TextPlace more = placeMoreText(layout);
          int width = textWidth(entryFontStyle(plan.columns), moreEntriesText(plan));
          EXPECT_TRUE(inside(more.x, more.y + 2, more.x + width - 1, more.y + 11));
          EXPECT_LE(more.x + width - 1, more.lastX);
          // Strictly less, so that the full clearance lies between the text's last pixel and the
          // button's outermost line.
          EXPECT_LT(more.lastX, layout.x0 - entryButtonInk.left - textClearance);
          EXPECT_EQ(more.y, layout.textY);
        }
      }
    }
  }
}

// Four columns give up showing everything between 95 and 96 entries, where the number shown falls
// to 92. A negative count is planned as an empty menu with no "more" line.
TEST(MenuPlan, MenusThatFitAreShownWhole) {
  struct Case {
    int count;
    int minimumColumns;
    int columns;
    int shown;
  } cases[] = {
      {0, 1, 1, 0},    {23, 1, 1, 23},  {24, 1, 2, 24},    {46, 1, 2, 46}, {47, 1, 3, 47},
      {69, 1, 3, 69},  {70, 1, 4, 70},  {95, 1, 4, 95},    {95, 4, 4, 95}, {96, 1, 4, 92},
      {100, 2, 4, 92}, {500, 1, 4, 92}, {32767, 3, 4, 92}, {1, 4, 4, 1},   {-3, 1, 1, 0},
  };
  for (const Case& c : cases) {
    MenuPlan plan = planMenu(c.count, c.minimumColumns);
    EXPECT_EQ(plan.columns, c.columns) << c.count;
    EXPECT_EQ(plan.shownEntries, c.shown) << c.count;
    EXPECT_EQ(plan.hasMoreText(), c.shown < c.count) << c.count;
  }
  // The range starts one past the 92 entries that have buttons.
  EXPECT_EQ(moreEntriesText(planMenu(500, 1)), "More: 93-500, type the number");
}

TEST(MenuPlan, MoreTextOpensTheLastRowAndQuitEndsIt) {
  MenuPlan plan = planMenu(500, 1);
  ButtonLayout layout;
  startLayout(layout, 500, 1, false);
  // 92 entries fill 23 rows of four, which leaves the layout at the start of the 24th.
  for (int k = 1; k <= plan.shownEntries; ++k) advanceLayout(layout);
  TextPlace more = placeMoreText(layout);
  EXPECT_EQ(more.x, 19);
  EXPECT_EQ(more.y, 43 + 11 * 23);
  // The quit button's x0 of 478, less 3 for its recess, 3 of background and 1.
  EXPECT_EQ(more.lastX, 471);
  EXPECT_EQ(layout.x0, 478);
  EXPECT_EQ(layout.x1, 489);
  // The last row's button top: 46 + 11 * 23.
  EXPECT_EQ(layout.y0, 299);
  EXPECT_EQ(layout.textX, 498);
}

TEST(EntryText, LastXClearOfTheNextColumnsButton) {
  struct Case {
    int count;
    int minimumColumns;
    std::vector<int> lastX;  // by column
  } cases[] = {
      {5, 1, {627}},
      // 3 pixels of background before the next button's recess, 3 left of its x0.
      {5, 2, {327, 627}},
      {5, 3, {216, 420, 627}},
      {5, 4, {165, 318, 471, 627}},
  };
  for (const Case& c : cases) {
    ButtonLayout layout;
    startLayout(layout, c.count, c.minimumColumns, false);
    // Walks just the first row, one expected value for each column. With three columns the next
    // buttons are at 223 and 427, so the texts end 7 pixels before them at 216 and 420, and the
    // last column runs to the area's edge.
    for (int expected : c.lastX) {
      EXPECT_EQ(entryTextLastX(layout), expected) << c.minimumColumns << " " << layout.column;
      advanceLayout(layout);
    }
  }
  EXPECT_EQ(entryFontStyle(1), RipFontStyle::bitmap);
  EXPECT_EQ(entryFontStyle(3), RipFontStyle::entry);
}

TEST(EntryText, ButtonsWideEnoughForTheirLabels) {
  struct Case {
    int number;
    int width;
  } cases[] = {{1, 12}, {99, 12}, {100, 13}, {999, 13}, {1000, 18}, {32767, 23}};
  // The numbers lie where a digit is added, plus 32767, whose five digits need 18 + 5 = 23.
  for (const Case& c : cases) {
    EXPECT_EQ(labelButtonWidth(c.number), c.width) << c.number;
    std::string label = std::to_string(c.number);
    // The label must leave at least one pixel of the button's width over.
    EXPECT_LE(textWidth(RipFontStyle::label, label) + 1, labelButtonWidth(c.number)) << label;
  }
}

// Either limit can be the one that cuts. Thirty narrow letters in three columns stop at the
// character count, while wide ones in one column stop at pixels: from x 175 to 627 there are 453
// pixels, room for 56 characters of 8, though the count would allow 57 or 71. The last case has a
// variable broken by "|T" after its first '$'.
TEST(EntryText, TextsOfAMenuAreCutOnlyWhereTheyWouldNotFit) {
  const std::string wide(79, 'W');
  const std::string narrow(79, 'i');
  struct Case {
    std::vector<std::string> names;
    int minimumColumns;
    bool leftAligned;
    bool groupMenu;
    std::vector<std::string> texts;
  } cases[] = {
      // Names that fit: as the character count cuts them, escaped.
      {{"General", "Chat | Talk!"}, 1, false, true, {"General", "Chat \\| Talk\\!"}},
      {{narrow, "x"}, 3, false, true, {narrow.substr(0, 30), "x"}},
      {{narrow}, 1, true, true, {narrow.substr(0, 71)}},
      // One column from x 175 holds 56 bitmap characters; from x 54, 71.
      {{wide}, 1, false, false, {wide.substr(0, 56)}},
      {{wide}, 1, false, true, {wide.substr(0, 56)}},
      {{wide}, 1, true, true, {wide.substr(0, 71)}},
      // Two columns: 45 small-font W's left of the second column, 44 in it.
      {{wide, wide + "!"}, 2, false, true, {wide.substr(0, 45), wide.substr(0, 44)}},
      {{"Ticker $IBM$"}, 4, false, true, {"Ticker $|TIBM$"}},
  };
  for (const Case& c : cases) {
    // The views point into the case's own strings, which outlive the call.
    std::vector<std::string_view> names(c.names.begin(), c.names.end());
    EXPECT_EQ(entryRipTexts(names, c.minimumColumns, c.leftAligned, c.groupMenu), c.texts)
        << c.names[0];
  }
  // Past what fits the texts stop with the shown entries.
  std::vector<std::string> many(500, "Area");
  std::vector<std::string_view> names(many.begin(), many.end());
  // 500 entries get four columns, and 23 rows of them are shown.
  EXPECT_EQ(entryRipTexts(names, 1, false, true).size(), 92u);
}

}  // namespace
}  // namespace zantor
