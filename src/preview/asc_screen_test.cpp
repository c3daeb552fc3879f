/*
 * Checks the ASC menu screen from the codes in its bytes through to the packed pictures. The first
 * tests give short menus to drawAscScreen() and compare its html, notes, cells and pixels with
 * values written out by hand. The test of the pieces then takes drawAscScreen()'s result as the
 * reference. There layOutAscScreen() has to run first, because writeAscText() and
 * packAscPictures() both take its layout of the same bytes, and what they hand out must equal the
 * screen drawn whole.
 */
#include "preview/asc_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "preview/terminal_fonts.h"
#include "support/case_name.h"

namespace zantor::preview {
namespace {

// A menu and the html expected of it. `what` also becomes part of the test's name through
// caseName(), so two cases need wordings that give different names.
struct ScreenCase {
  const char* what;
  std::string asc;
  std::string html;  // inside <pre class="asc">
};

class AscScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AscScreens, CodesBecomeColouredRuns) {
  EXPECT_EQ(drawAscScreen(GetParam().asc).html, "<pre class=\"asc\">" + GetParam().html + "</pre>");
}

// Colours come out in the PC's numbering: background digit 1 (red) becomes b4 and 4 (blue) becomes
// b1, and high intensity adds 8, so yellow, 6, shows as f14. A literal is broken after \1 where a
// digit follows, since "\14" would be read as one octal escape. A clear drops the text before it
// but keeps the colours, which is why the C after ESC [2J still stands on b1.
INSTANTIATE_TEST_SUITE_P(
    Codes, AscScreens,
    ::testing::Values(
        ScreenCase{"normal", "Hi", "<span class=\"f7 b0\">Hi</span>"},
        ScreenCase{"high intensity stays over a colour letter", "\1h\1yHi\1rX",
                   "<span class=\"f14 b0\">Hi</span><span class=\"f12 b0\">X</span>"},
        ScreenCase{"letters in either case; normal ends high and the background",
                   "\1R\1"
                   "4A\1HB\1nC",
                   "<span class=\"f4 b1\">A</span><span class=\"f12 b1\">B</span>"
                   "<span class=\"f7 b0\">C</span>"},
        ScreenCase{"every background digit",
                   "\1"
                   "1a\1"
                   "3b\1"
                   "6c\1"
                   "7d",
                   "<span class=\"f7 b4\">a</span><span class=\"f7 b6\">b</span>"
                   "<span class=\"f7 b3\">c</span><span class=\"f7 b7\">d</span>"},
        ScreenCase{"blink", "\1iX", "<span class=\"f7 b0 blink\">X</span>"},
        ScreenCase{"clear screen drops what came before", "old\r\n\1lnew",
                   "<span class=\"f7 b0\">new</span>"},
        ScreenCase{"line ends", "a\r\nb\nc",
                   "<span class=\"f7 b0\">a</span>\n<span class=\"f7 b0\">b</span>\n"
                   "<span class=\"f7 b0\">c</span>"},
        ScreenCase{"the IBM PC character set, escaped", "\xB0\xDB\x02\x03<&>\x7F",
                   "<span class=\"f7 b0\">\u2591\u2588\u263B\u2665&lt;&amp;&gt;\u2302</span>"},
        ScreenCase{"ANSI colours of a head", "\x1b[1;31mA\x1b[0;44mB\x1b[2JC",
                   "<span class=\"f7 b1\">C</span>"},
        ScreenCase{"ANSI colours of a head, no clear", "\x1b[1;31mA\x1b[0;44mB\x1b[mC",
                   "<span class=\"f12 b0\">A</span><span class=\"f7 b1\">B</span>"
                   "<span class=\"f7 b0\">C</span>"},
        ScreenCase{"an at-code is marked, a lone at sign is text", "@USER@ at @ 5",
                   "<span class=\"f7 b0\"><mark class=\"atcode\" title=\"replaced by the BBS "
                   "when it shows the menu\">@USER@</mark> at @ 5</span>"}),
    [](const auto& info) { return testing::caseName(info.param.what); });

TEST(AscScreen, WhatATerminalWouldShowOtherwiseIsNoted) {
  const AscScreen screen = drawAscScreen("a\1Zb\r\n\x1b[5;10Hc @CODE@");
  // Lines are counted from 1. The note on @-codes speaks for the whole menu, so it has no line
  // number and comes last.
  ASSERT_EQ(screen.notes.size(), 3U);
  EXPECT_EQ(screen.notes[0], "line 1: Ctrl-A Z not drawn");
  EXPECT_EQ(screen.notes[1], "line 2: ANSI sequence ESC [5;10H not drawn");
  EXPECT_EQ(screen.notes[2], "marked: @-codes, shown as they stand; the BBS replaces each");
}

// The cells as the terminal fills them, on a screen of four columns: a long line wraps, a
// line end after a full row adds no blank one, an empty line is a row.
TEST(AscScreen, CellsFillRowsAsTheTerminalDoes) {
  // Five rows come of this: ABCD, E, an empty one, WXYZ and @X@.
  const AscScreen screen = drawAscScreen("\1h\1rABCDE\r\n\r\nWXYZ\r\n\1n\1i@X@", 4);
  ASSERT_EQ(screen.rows(), 5);
  std::string shown;
  // A cell holding character 0 would appear as a dot, so it cannot pass for a blank in the
  // comparison.
  for (const AscCell& cell : screen.cells)
    shown += static_cast<char>(cell.character ? cell.character : '.');
  EXPECT_EQ(shown,
            "ABCDE   "
            "    "
            "WXYZ"
            "@X@ ");
  // Red is 4 and high intensity adds 8. Cell 16 is the first of row 4, after four rows of four
  // cells; by then \1n has ended the high intensity and \1i has begun the blink.
  EXPECT_EQ(screen.cells[0].foreground, 12);
  EXPECT_EQ(screen.cells[16].foreground, 7);
  EXPECT_TRUE(screen.cells[16].blink);
  ASSERT_EQ(screen.atCodes.size(), 1U);
  EXPECT_EQ(screen.atCodes[0].row, 4);
  EXPECT_EQ(screen.atCodes[0].length, 3);
  ASSERT_EQ(screen.blinking.size(), 1U);
  EXPECT_EQ(screen.blinking[0].length, 3);
  // Each cell 8 x 16 pixels of the IBM PC's font, in the cell's two colours; the rows asked
  // for, blank past the last.
  const ScreenFrame frame = ascFrame(screen, 0, 24);
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 24 * 16);
  const ScreenFrame rest = ascFrame(screen, 4, 2);  // the row of the @-code, then a blank one
  EXPECT_EQ(rest.height, 32);
  EXPECT_EQ(rest.at(0, 16), 0);
  const BitmapFont& font = ibmFont(16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a font byte is the leftmost pixel, hence the shift by 7 - x; >> binds tighter
      // than &, so the lowest bit is taken after the shift.
      const bool ink = font.rows['A'][static_cast<std::size_t>(y)] >> (7 - x) & 1;
      ASSERT_EQ(frame.at(x, y), ink ? 12 : 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(frame.at(0, 23 * 16), 0);
}

TEST(AscScreen, AtCodesFollowTheRulesOfTheParser) {
  // The length counts both at signs and nothing after them: SHOW:LEVEL90 below is 12 characters,
  // which makes 14, and the x is left out.
  EXPECT_EQ(atCodeLength("@NAME@", 0), 6U);
  EXPECT_EQ(atCodeLength("@SHOW:LEVEL90@x", 0), 14U);
  EXPECT_EQ(atCodeLength("@A B@", 0), 0U);                            // a blank
  EXPECT_EQ(atCodeLength("@A|B@", 0), 0U);                            // a bar
  EXPECT_EQ(atCodeLength("@9PM@", 0), 0U);                            // a digit first
  EXPECT_EQ(atCodeLength("@@", 0), 0U);                               // empty
  EXPECT_EQ(atCodeLength("@" + std::string(130, 'A') + "@", 0), 0U);  // too long
}

// A page draws a screen's cells and writes its text in pieces: together they are the screen
// drawn whole, also where the screen is cleared part of the way and where the text runs to
// many pieces.
TEST(AscScreen, ItsTextInPiecesAndItsCellsAreTheScreenDrawnWhole) {
  // Enough lines for the html to fill more than two pieces, and numbered so that a lost or
  // repeated line shows up in the comparison.
  std::string longList;
  for (int i = 0; i < 3000; ++i)
    longList += "\1h\1c[\1w" + std::to_string(i) + "\1c] Entry @NAME@\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"plain lines", "\1n\1gOne\r\n\1h\1yTwo\r\n"},
      {"cleared by Ctrl-A L, colours kept", "\1rgone\r\n\1l\1hshown\r\nmore"},
      {"cleared by ANSI, twice",
       "a\x1b[2Jb\1"
       "4c\x1b[2J\x1b[1;33md\r\n"},
      {"cleared at the very end", "text\r\n\1l"},
      {"a long list", longList},
      {"a long list, then cleared", longList + "\1lthe end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AscScreen whole = drawAscScreen(c.bytes, 40);
    const AscScreen layout = layOutAscScreen(c.bytes, 40);
    std::string text;
    std::size_t pieces = 0;
    writeAscText(c.bytes, layout, [&](std::string_view piece) {
      text += piece;
      ++pieces;
    });
    EXPECT_EQ(text, whole.html);
    // A piece is handed on when it reaches ascTextPiece, so the full pieces and one remainder are
    // expected; + 2 leaves one to spare.
    EXPECT_LE(pieces, whole.html.size() / ascTextPiece + 2);
    // Judged by the size of the html, not of the menu: the long list that is then cleared leaves
    // only a short text.
    if (whole.html.size() > 2 * ascTextPiece) {
      EXPECT_GT(pieces, 2u);
    }
    EXPECT_TRUE(layout.html.empty());
    EXPECT_TRUE(layout.cells.empty());
    EXPECT_EQ(layout.rows(), whole.rows());
    EXPECT_EQ(layout.notes, whole.notes);
    ASSERT_EQ(layout.atCodes.size(), whole.atCodes.size());
    for (std::size_t i = 0; i < layout.atCodes.size(); ++i) {
      EXPECT_EQ(layout.atCodes[i].row, whole.atCodes[i].row);
      EXPECT_EQ(layout.atCodes[i].column, whole.atCodes[i].column);
      EXPECT_EQ(layout.atCodes[i].length, whole.atCodes[i].length);
    }
    // The pictures packed as the rows come are those of the whole screen, blank rows added.
    PngEncoder encoder, wholeEncoder;
    // Seven rows to a picture give several with a shorter last one (24 rows: 7, 7, 7 and 3); 256
    // puts a short menu into a single picture.
    for (int perPicture : {7, 256}) {
      const int rows = std::max(whole.rows(), 24);
      std::vector<int> firsts;
      packAscPictures(c.bytes, layout, rows, perPicture, encoder,
                      [&](int first, int count, std::string_view png) {
                        firsts.push_back(first);
                        EXPECT_EQ(count, std::min(perPicture, rows - first));
                        // A second encoder is needed here: `png` is valid only until the next
                        // picture of the encoder that made it.
                        EXPECT_EQ(png, ascPng(wholeEncoder, whole, first, count)) << first;
                      });
      ASSERT_FALSE(firsts.empty());
      EXPECT_EQ(firsts.back() + std::min(perPicture, rows - firsts.back()), rows);
      // The division rounds up: 24 rows by 7 is (24 + 6) / 7 = 4 pictures.
      EXPECT_EQ(firsts.size(), static_cast<std::size_t>((rows + perPicture - 1) / perPicture));
    }
  }
}

TEST(AscScreen, BlinkingRunsKeepTheirBackground) {
  const AscScreen screen = drawAscScreen(
      "\1i\1"
      "1ab\1"
      "4cd\1n x",
      80);
  // The blink runs on from a to d, but the background changes after b, so there are two runs; \1n
  // ends the second before the blank.
  ASSERT_EQ(screen.blinking.size(), 2u);
  EXPECT_EQ(screen.blinking[0].length, 2);
  EXPECT_EQ(screen.blinking[0].background, 4);  // red
  EXPECT_EQ(screen.blinking[1].column, 2);
  EXPECT_EQ(screen.blinking[1].background, 1);  // blue
}

}  // namespace
}  // namespace zantor::preview
