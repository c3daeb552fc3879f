#include "preview/rip_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/rip_fonts.h"
#include "preview/rip_lettering.h"
#include "preview/rip_script.h"
#include "preview/terminal_fonts.h"
#include "support/case_name.h"

namespace zantor::preview {
namespace {

// The frame's pixels from (x0, y0) to (x1, y1), a row a line, each its palette entry in hex.
std::string pixelMap(const ScreenFrame& frame, int x0, int y0, int x1, int y1) {
  std::string map;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) map += "0123456789ABCDEF"[frame.at(x, y) & 15];
    map += '\n';
  }
  return map;
}

struct PixelCase {
  const char* what;
  std::string rip;
  int x0, y0, x1, y1;
  std::vector<std::string> rows;
};

class RipPixels : public ::testing::TestWithParam<PixelCase> {};

// Each drawing as the terminal draws it, pixel for pixel. The blue bar under each keeps the
// black the drawing paints apart from the screen's own.
TEST_P(RipPixels, AreThoseTheTerminalDraws) {
  const PixelCase& c = GetParam();
  const RipPicture picture = drawRipPicture("!|S0101|B0000HZ9T\r\n" + c.rip);
  std::string expected;
  for (const std::string& row : c.rows) expected += row + "\n";
  EXPECT_EQ(pixelMap(picture.frame, c.x0, c.y0, c.x1, c.y1), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rasteriser, RipPixels,
    ::testing::Values(
        PixelCase{"a line in integer steps",
                  "!|c0F|L00000503\r\n",
                  0,
                  0,
                  6,
                  4,
                  {"F111111", "1FF1111", "111FF11", "11111F1", "1111111"}},
        PixelCase{"a dotted line takes its pattern's bits one a pixel",
                  "!|=01000001|c0E|L00000900\r\n",
                  0,
                  0,
                  9,
                  0,
                  {"11EE11EE11"}},
        // The face fills x0..x1-1 and y0..y1-1; the bevel's right and bottom sides start at x1
        // and y1; its four corners take the corner colour.
        PixelCase{"a bevelled button",
                  "!|1B00000200LC0200000F080700000004000000|1U02020706\r\n",
                  0,
                  0,
                  9,
                  8,
                  {"44FFFFF441", "44FFFFF441", "FF77777881", "FF77777881", "FF77777881",
                   "FF77777881", "4488888441", "4488888441", "1111111111"}},
        PixelCase{"a bar in the fill colour, not the drawing colour",
                  "!|c0E|S0104|B01010303\r\n",
                  0,
                  0,
                  4,
                  4,
                  {"11111", "14441", "14441", "14441", "11111"}},
        PixelCase{"a line along a row covers whole pixels, both ends",
                  "!|c0F|L01000500\r\n",
                  0,
                  0,
                  6,
                  0,
                  {"1FFFFF1"}},
        PixelCase{"a thick dotted diagonal",
                  "!|=01000003|c02|L02020808\r\n",
                  0,
                  0,
                  10,
                  10,
                  {"11111111111", "11111111111", "11111111111", "11112111111", "11112211111",
                   "11112211111", "11111211111", "11111111211", "11111111211", "11111111211",
                   "11111111111"}},
        PixelCase{"a rectangle is four lines",
                  "!|c02|R01010505\r\n",
                  0,
                  0,
                  6,
                  6,
                  {"1111111", "1222221", "1211121", "1211121", "1211121", "1222221", "1111111"}},
        PixelCase{"a circle is round on the EGA screen",
                  "!|c0F|C050504\r\n",
                  0,
                  0,
                  10,
                  10,
                  {"11111111111", "11111111111", "1111FFF1111", "11FF111FF11", "1F1111111F1",
                   "1F1111111F1", "1F1111111F1", "11FF111FF11", "1111FFF1111", "11111111111",
                   "11111111111"}},
        PixelCase{"a filled oval in the fill colour, outlined in the brown of entry 6",
                  "!|c06|S0109|o06060503\r\n",
                  0,
                  6,
                  12,
                  6,
                  {"1699999999961"}},
        PixelCase{"a filled oval is as tall as its own radius says",
                  "!|c06|S0109|o06060503\r\n",
                  6,
                  1,
                  6,
                  11,
                  {"1", "1", "6", "9", "9", "9", "9", "9", "6", "1", "1"}},
        PixelCase{"a filled polygon, outlined",
                  "!|c0F|S010C|p03000606060600\r\n",
                  0,
                  0,
                  7,
                  7,
                  {"111111F1", "11111FF1", "1111FCF1", "111FCCF1", "11FCCCF1", "1FCCCCF1",
                   "FFFFFFF1", "11111111"}},
        PixelCase{"a pattern fill, its clear pixels black",
                  "!|S0B0E|B00000707\r\n",
                  0,
                  0,
                  8,
                  8,
                  {"E000E0001", "000000001", "00E000E01", "000000001", "E000E0001", "000000001",
                   "00E000E01", "000000001", "111111111"}},
        PixelCase{"a pixel", "!|c0E|X0201\r\n", 0, 0, 3, 2, {"1111", "11E1", "1111"}},
        // An entry button (12 x 8, recessed, bevel 1): the sunken ring on the face's own edge,
        // the recess's black frame at x1 + 1 and y1 + 1 with the white line beyond, the dark
        // line at x0 - 3 and y0 - 3.
        PixelCase{
            "a recessed button",
            "!|1B0000020PW00100000F080700000007000000|1U03030E0A0000\r\n",
            0,
            0,
            17,
            13,
            {"8888888888888888F1", "8000000000000000F1", "807FFFFFFFFFFF70F1", "80F7888888888780F1",
             "80F8777777777F80F1", "80F8777777777F80F1", "80F8777777777F80F1", "80F8777777777F80F1",
             "80F8777777777F80F1", "80F7FFFFFFFFF780F1", "8078888888888870F1", "8000000000000000F1",
             "FFFFFFFFFFFFFFFFF1", "111111111111111111"}},
        PixelCase{"the screen's frame leaves column 639 and row 349 black",
                  "!|1B00000200LC0300000F080700000007000000|1U0303HO9M\r\n",
                  634,
                  343,
                  639,
                  349,
                  {"778881", "778881", "778881", "887771", "887771", "887771", "111111"}},
        // Font 0: the IBM PC's 8 x 8 glyphs ('A' here), the cell from the text's y; a character
        // that would cross the right edge is left out.
        PixelCase{"a font-0 string",
                  "!|Y00000100|c0F|@0000A\r\n",
                  0,
                  0,
                  8,
                  7,
                  {"11FFF1111", "1FF1FF111", "FF111FF11", "FFFFFFF11", "FF111FF11", "FF111FF11",
                   "FF111FF11", "111111111"}},
        PixelCase{"font 0 leaves out what would cross x 639",
                  "!|Y00000100|c0F|@HK00AB\r\n",
                  632,
                  0,
                  639,
                  1,
                  {"11FFF111", "1FF1FF11"}},
        // A stroked font in one-pixel lines, its capitals from y + 3 to the baseline at y + 9
        // (font 2 size 4), the ink ending two pixels before the character's pitch of 6 does.
        PixelCase{"a stroked string",
                  "!|Y02000400|c0F|@0000H\r\n",
                  0,
                  0,
                  5,
                  10,
                  {"111111", "111111", "111111", "F111F1", "F111F1", "F111F1", "FFFFF1", "F111F1",
                   "F111F1", "F111F1", "111111"}}),
    [](const auto& info) { return testing::caseName(info.param.what); });

// A filled oval or pie slice stays inside its outline on every row: the fill takes no pixel
// beyond the outline's first and last on the row, at any size.
TEST(RipPicture, AFilledOvalOrPieStaysInsideItsOutline) {
  auto number = [](int value) {
    std::string digits;
    for (int i = 0; i < 2; ++i, value /= 36)
      digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36]);
    return digits;
  };
  for (int rx : {3, 7, 20, 45, 90}) {
    for (int ry : {2, 9, 31, 60}) {
      for (const std::string& shape :
           {"|o" + number(150) + number(120) + number(rx) + number(ry),
            "|i" + number(150) + number(120) + number(20) + number(300) + number(rx)}) {
        SCOPED_TRACE(shape);
        // Outline in white (15), fill in light blue (9) over black.
        const RipPicture picture = drawRipPicture("!|c0F|S0109" + shape + "\r\n");
        for (int y = 0; y < picture.frame.height; ++y) {
          int first = -1, last = -1;
          for (int x = 0; x < picture.frame.width; ++x) {
            if (picture.frame.at(x, y) == 15) {
              if (first < 0) first = x;
              last = x;
            }
          }
          for (int x = 0; x < picture.frame.width; ++x) {
            if (picture.frame.at(x, y) != 9) continue;
            ASSERT_TRUE(first >= 0 && x > first && x < last)
                << "fill at " << x << ", " << y << " outside the outline " << first << "-" << last;
          }
        }
      }
    }
  }
}

TEST(RipPicture, PaletteFillsAndResetsActOnThePixels) {
  // A palette change recolours what is on the screen already.
  RipPicture picture = drawRipPicture("!|c01|X0000|a0100\r\n");
  EXPECT_EQ(picture.frame.at(0, 0), 1);
  EXPECT_EQ(picture.palette[1], 0x000000U);
  EXPECT_EQ(picture.palette[6], 0xAA5500U);  // brown, entry 6
  // A flood fill spreads to the border colour and no further.
  picture = drawRipPicture("!|c0F|R00000A0A|S0102|F05050F\r\n");
  EXPECT_EQ(picture.frame.at(5, 5), 2);
  EXPECT_EQ(picture.frame.at(1, 1), 2);
  EXPECT_EQ(picture.frame.at(0, 0), 15);
  EXPECT_EQ(picture.frame.at(12, 5), 0);
  // A reset clears the screen and the buttons on it.
  picture = drawRipPicture(
      "!|c0E|X0505|1B00000213BQ01010F0F080704000107000000|1U421C4D1J0000<>1<>1^M\r\n!|*\r\n");
  EXPECT_EQ(picture.frame.at(5, 5), 0);
  EXPECT_TRUE(picture.buttons.empty());
}

TEST(RipPicture, ButtonsAndTextsAreKeptForThePage) {
  const RipPicture picture = drawRipPicture(
      "!|1B00000213BQ01010F0F080704000107000000\r\n"
      "!|Y02000300|1U421C4D1J0000<>1<>1^M\r\n"
      "!|1U422K4D2R2900<>Q<>Q\r\n"
      "!|Y07000100|c01|@0K0FMessage Groups on |c0E|TThe Lantern Room  \r\n");
  ASSERT_EQ(picture.buttons.size(), 2U);
  const RipButton& entry = picture.buttons[0];
  EXPECT_EQ(std::vector<int>({entry.x0, entry.y0, entry.x1, entry.y1}),
            std::vector<int>({146, 48, 157, 55}));
  EXPECT_TRUE(entry.mouse);
  EXPECT_EQ(entry.face, 7);
  EXPECT_EQ(entry.command, "1^M");
  EXPECT_EQ(entry.sends, "1\u23CE");
  EXPECT_EQ(entry.hotkey, "");  // an entry button answers a click only
  const RipButton& quit = picture.buttons[1];
  EXPECT_TRUE(quit.mouse);
  EXPECT_EQ(quit.hotkey, "Q");
  EXPECT_EQ(quit.command, "Q");
  EXPECT_EQ(quit.sends, "Q");
  // The label: about 18 pixels a two-digit label, here one digit, all in the label colour on
  // the face.
  int ink = 0;
  for (int y = 48; y <= 54; ++y) {
    for (int x = 146; x <= 156; ++x) ink += picture.frame.at(x, y) == 1;
  }
  EXPECT_GE(ink, 4);
  ASSERT_GE(picture.texts.size(), 4U);
  const RipText& title = picture.texts[2];
  EXPECT_EQ(title.text, "Message Groups on");  // blanks at the end draw nothing
  const RipText& name = picture.texts[3];
  EXPECT_EQ(name.text, "The Lantern Room");
  EXPECT_EQ(name.x, 217);  // where the title's widths end its first part
  EXPECT_EQ(name.y, title.y);
  EXPECT_EQ(name.color, 14);
}

TEST(RipPicture, TextsAreWhatAPersonReads) {
  struct Case {
    std::string rip;
    RipText text;
  };
  const std::vector<Case> cases = {
      // Font 0 is 8 pixels a character; the text layer keeps the characters as drawn.
      {"!|Y00000100|c0F|@0A0AA<&\\|B\r\n", {10, 10, 49, 0, 1, 15, "A<&|B"}},
      // Blanks at the end are drawn (they take their pitch) but end nothing.
      {"!|Y00000100|c0E|@0000AB  \r\n", {0, 0, 15, 0, 1, 14, "AB"}},
      {"!|Y00000200|c0F|@0000AB\\\r\nCD\r\n", {0, 0, 63, 0, 2, 15, "ABCD"}},
  };
  for (const Case& c : cases) {
    const RipPicture picture = drawRipPicture(c.rip);
    ASSERT_EQ(picture.texts.size(), 1U) << c.rip;
    const RipText& got = picture.texts[0];
    EXPECT_EQ(
        std::vector<int>({got.x, got.y, got.end, got.font, got.size, got.color}),
        std::vector<int>({c.text.x, c.text.y, c.text.end, c.text.font, c.text.size, c.text.color}))
        << c.rip;
    EXPECT_EQ(got.text, c.text.text) << c.rip;
  }
}

TEST(RipPicture, AFrameOfTheHeadIsNoMouseButton) {
  const RipPicture picture =
      drawRipPicture("!|1B00000000LC0300000F080700000007000000|1U0303HO9M0000\r\n");
  ASSERT_EQ(picture.buttons.size(), 1U);
  const RipButton& frame = picture.buttons[0];
  EXPECT_EQ(std::vector<int>({frame.x0, frame.y0, frame.x1, frame.y1}),
            std::vector<int>({3, 3, 636, 346}));
  EXPECT_FALSE(frame.mouse);
  EXPECT_EQ(frame.face, 7);
  EXPECT_EQ(frame.command, "");
  EXPECT_EQ(frame.hotkey, "");
}

TEST(RipScript, ABackslashBeforeABarIsReadAsTheTerminalReadsIt) {
  struct Case {
    std::string rip;
    std::vector<std::string> texts;  // the texts of |@ and |T, in order
    bool cut;
  };
  const std::vector<Case> cases = {
      {"!|@0000A\\|B\r\n", {"A|B"}, false},
      {"!|@0000A\\\\B\\9\r\n", {"A\\B9"}, false},
      // Three backslashes and a bar: the bar starts a command (|E erases what was drawn).
      {"!|@0000Drive C:\\\\\\|Erase\r\n", {"Drive C:\\", "rase"}, true},
      // The written form of a backslash before a bar: the text ends after it, a |T goes on.
      {"!|@0000Drive C:\\\\|T\\|Erase\r\n", {"Drive C:\\", "|Erase"}, false},
      {"!|m0A0A|TDrive C:\\\\|T\\|Erase\r\n", {"Drive C:\\", "|Erase"}, false},
      {"!|@0000AB\\\r\nCD\r\n", {"ABCD"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    bool cut = false;
    for (const RipItem& item : readRipScript(c.rip)) {
      if (item.name == "@") texts.push_back(item.args.substr(4));
      if (item.name == "T" || item.name == "E") texts.push_back(item.args);
      cut = cut || item.cutText;
    }
    EXPECT_EQ(texts, c.texts) << c.rip;
    EXPECT_EQ(cut, c.cut) << c.rip;
  }
  // The page says so, and what the terminal erased is not drawn.
  const RipPicture picture = drawRipPicture("!|c0F|Y00000100|@0000Drive C:\\\\\\|Erase\r\n");
  ASSERT_EQ(picture.notes.size(), 1U);
  EXPECT_NE(picture.notes[0].find("line 1: RIP_ERASE_VIEW follows a backslash before a bar"),
            std::string::npos);
  EXPECT_TRUE(picture.texts.empty());
  EXPECT_EQ(picture.frame.at(1, 1), 0);
  // |m and |T place text as |@ does.
  const RipPicture moved = drawRipPicture("!|c0F|Y00000100|m0A0A|TA\r\n");
  const RipPicture placed = drawRipPicture("!|c0F|Y00000100|@0A0AA\r\n");
  EXPECT_EQ(moved.frame.pixels, placed.frame.pixels);
}

TEST(RipNotes, CommandsThatAreNotDrawnAreListedByNameAndLine) {
  const RipPicture picture = drawRipPicture("!|\r\n!|1I001101010button.icn\r\n!|k0101|<b>\r\n");
  ASSERT_EQ(picture.notes.size(), 3U);
  EXPECT_EQ(picture.notes[0], "line 2: RIP_LOAD_ICON (|1I) not drawn");
  EXPECT_EQ(picture.notes[1], "line 3: |k (|k) not drawn");
  EXPECT_EQ(picture.notes[2], "line 3: |&lt; (|&lt;) not drawn");
}

TEST(RipText, WidthsAreThoseOfTheRipFonts) {
  const std::string text = "Lantern Clubs";
  const RipTextRun title = measureRipText(text, 7, 1);
  const RipTextRun entry = measureRipText(text, 2, 4);
  const RipTextRun label = measureRipText(text, 2, 3);
  int titleInk = 0, entryInk = 0, labelInk = 0, unscaled = 0;
  for (char c : text) {
    titleInk += glyphPitch(RipFontStyle::title, static_cast<unsigned char>(c));
    entryInk += glyphPitch(RipFontStyle::entry, static_cast<unsigned char>(c));
    labelInk += glyphPitch(RipFontStyle::label, static_cast<unsigned char>(c));
    unscaled += unscaledWidth(RipFontStyle::title, static_cast<unsigned char>(c));
  }
  EXPECT_EQ(title.inkWidth, titleInk);
  EXPECT_EQ(entry.inkWidth, entryInk);
  EXPECT_EQ(label.inkWidth, labelInk);
  EXPECT_EQ(title.advance, scaledAdvance(RipFontStyle::title, unscaled));
  EXPECT_EQ(measureRipText(text, 0, 2).inkWidth, 16 * static_cast<int>(text.size()));
  EXPECT_FALSE(title.estimated);
  // A font whose widths were not measured takes its design's: wider letters wider.
  const RipTextRun gothic = measureRipText("Wi", 4, 4);
  EXPECT_TRUE(gothic.estimated);
  EXPECT_GT(gothic.pitches[0], gothic.pitches[1]);
}

TEST(TerminalFonts, EveryCharacterHasItsGlyph) {
  for (int height : {8, 16}) {
    const BitmapFont& font = ibmFont(height);
    ASSERT_EQ(font.height, height);
    for (int c = 1; c < 255; ++c) {
      if (c == ' ') continue;
      int ink = 0;
      for (int r = 0; r < height; ++r)
        ink += font.rows[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] != 0;
      EXPECT_GT(ink, 0) << "character " << c << " of the " << height << "-row font";
    }
  }
  for (int f = 1; f <= 10; ++f) {
    const StrokeFont& font = strokeFont(f);
    EXPECT_GT(font.baseline - font.capTop, 10) << "font " << f;
    for (unsigned char c = 33; c < 127; ++c) {
      EXPECT_FALSE(font.glyph(c)->strokes.empty()) << "font " << f << " character " << int(c);
    }
    EXPECT_EQ(font.glyph(130), font.glyph('e'));  // é as e
  }
}

TEST(RipText, HostCommandsAndHotkeysReadForAPerson) {
  EXPECT_EQ(shownHostCommand("12^M"), "12\u23CE");
  EXPECT_EQ(shownHostCommand("Q"), "Q");
  EXPECT_EQ(shownHostCommand("^C"), "^C");
  EXPECT_EQ(hotkeyText(0x51), "Q");
  EXPECT_EQ(hotkeyText(255), "any key");
  EXPECT_EQ(hotkeyText(3), "^C");
  EXPECT_EQ(hotkeyText(0), "");
}

}  // namespace
}  // namespace zantor::preview
