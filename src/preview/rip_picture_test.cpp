#include "preview/rip_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/rip_fonts.h"
#include "preview/rip_lettering.h"
#include "support/case_name.h"

namespace zantor::preview {
namespace {

struct DrawCase {
  const char* what;
  std::string rip;
  std::vector<std::string> elements;     // each in the SVG
  std::vector<std::string> absent = {};  // none of these
};

class RipDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RipDrawing, CommandsBecomeTheseElements) {
  const DrawCase& c = GetParam();
  const RipPicture picture = drawRipPicture(c.rip);
  for (const std::string& element : c.elements) {
    EXPECT_NE(picture.svg.find(element), std::string::npos) << element << "\n" << picture.svg;
  }
  for (const std::string& element : c.absent) {
    EXPECT_EQ(picture.svg.find(element), std::string::npos) << element << "\n" << picture.svg;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RipDrawing,
    ::testing::Values(
        DrawCase{"bar in the fill colour",
                 "!|c0E|S0104|B0A0A1414\r\n",
                 {"<rect x=\"10\" y=\"10\" width=\"31\" height=\"31\" fill=\"#AA0000\"/>"}},
        DrawCase{"line along a row covers whole pixels",
                 "!|c0F|L00000A00\r\n",
                 {"<rect x=\"0\" y=\"0\" width=\"11\" height=\"1\" fill=\"#FFFFFF\"/>"}},
        DrawCase{"thick dotted diagonal",
                 "!|=01000003|c02|L00000A0A\r\n",
                 {"<line x1=\"0.5\" y1=\"0.5\" x2=\"10.5\" y2=\"10.5\" stroke=\"#00AA00\" "
                  "stroke-width=\"3\" stroke-linecap=\"square\" stroke-dasharray=\"0 2 2 2 2 2 2 2 "
                  "2\"/>"}},
        DrawCase{
            "rectangle is four lines",
            "!|c02|R01010505\r\n",
            {"<path d=\"M1 1h5v1h-5zM1 5h5v1h-5zM1 1h1v5h-1zM5 1h1v5h-1z\" fill=\"#00AA00\"/>"}},
        DrawCase{"circle is round on the EGA screen",
                 "!|c0F|C1E1E0A\r\n",
                 {"<ellipse cx=\"50.5\" cy=\"50.5\" rx=\"10\" ry=\"8\" fill=\"none\" "
                  "stroke=\"#FFFFFF\""}},
        DrawCase{"filled oval and the brown of entry 6",
                 "!|c06|S0109|o1E1E0A05\r\n",
                 {"<ellipse cx=\"50.5\" cy=\"50.5\" rx=\"10\" ry=\"5\" fill=\"#5555FF\"/>",
                  "stroke=\"#AA5500\""}},
        DrawCase{"filled polygon",
                 "!|c0F|S010C|p03000A0A0A0A00\r\n",
                 {"<polygon points=\"0.5,10.5 10.5,10.5 10.5,0.5 \" fill=\"#FF5555\"/>"}},
        DrawCase{"pattern fill",
                 "!|S0B0E|B00000707\r\n",
                 {"<pattern id=\"fill11-14\"", "fill=\"url(#fill11-14)\""}},
        DrawCase{"pixel",
                 "!|c0E|X0505\r\n",
                 {"<rect x=\"5\" y=\"5\" width=\"1\" height=\"1\" fill=\"#FFFF55\"/>"}},
        DrawCase{"a palette change recolours what is drawn",
                 "!|c01|X0000|a011R\r\n",
                 {"<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#FFFFFF\"/>"},
                 {"#0000AA"}},
        DrawCase{"flood fill inside a rectangle of the border colour",
                 "!|c0F|R00000A0A|S0102|F05050F\r\n",
                 {"<rect x=\"0\" y=\"0\" width=\"11\" height=\"11\" fill=\"#00AA00\"/>"}},
        DrawCase{"reset clears the screen", "!|c0E|X0505\r\n!|*\r\n", {}, {"#FFFF55"}},
        DrawCase{"text in the bitmap font, escaped",
                 "!|Y00000100|c0F|@0A0AA<&\\|B\r\n",
                 {"<text class=\"rf rf0\" x=\"10\" y=\"17\" font-size=\"9.5\" textLength=\"40\" "
                  "lengthAdjust=\"spacingAndGlyphs\" fill=\"#FFFFFF\" data-x=\"10\" data-y=\"10\" "
                  "data-end=\"49\" data-font=\"0\" data-size=\"1\">A&lt;&amp;|B</text>"}},
        DrawCase{"a backslash at the line's end joins the next line",
                 "!|Y00000100|@0000AB\\\r\nCD\r\n",
                 {">ABCD</text>"}},
        DrawCase{"blanks at the end draw nothing",
                 "!|Y00000100|@0000AB  \r\n",
                 {"textLength=\"16\"", ">AB</text>"}},
        DrawCase{"text continues where the title's widths end it",
                 "!|Y07000100|c01|@0K0FMessage Groups on |c0E|TThe Lantern Room\r\n",
                 {"x=\"217\" y=\"33\"", "fill=\"#FFFF55\" data-x=\"217\""}},
        DrawCase{"entry button: recess, bevel, face, label and what it sends",
                 "!|1B00000213BQ01010F0F080704000107000000\r\n"
                 "!|Y02000300|1U421C4D1J0000<>1<>1^M\r\n",
                 {"<g class=\"button\" data-x0=\"146\" data-y0=\"48\" data-x1=\"157\" "
                  "data-y1=\"55\" data-hotkey=\"\" data-command=\"1^M\" data-sends=\"1\u23CE\">"
                  "<title>no hotkey, sends 1\u23CE</title>",
                  "<path d=\"M143 45h17v1h-17zM143 45h1v13h-1z\" fill=\"#555555\"/>",
                  "<path d=\"M159 46h1v12h-1zM144 57h16v1h-16zM145 47h14v1h-14zM145 47h1v10h-1z\" "
                  "fill=\"#FFFFFF\"/>",
                  "<rect class=\"face\" x=\"146\" y=\"48\" width=\"12\" height=\"8\" "
                  "fill=\"#AAAAAA\"/>",
                  ">1</text>"}},
        DrawCase{"quit button and its hotkey",
                 "!|1B00000213BQ01040F0F080704000107000000\r\n"
                 "!|Y02000300|1U422K4D2R2900<>Q<>Q\r\n",
                 {"data-hotkey=\"Q\" data-command=\"Q\" data-sends=\"Q\""}},
        DrawCase{"a frame of the head is no mouse button",
                 "!|1B00000000LC0300000F080700000007000000|1U0303HO9M0000\r\n",
                 {"<g class=\"button\" data-x0=\"3\" data-y0=\"3\" data-x1=\"636\" "
                  "data-y1=\"346\">",
                  "<rect class=\"face\" x=\"3\" y=\"3\" width=\"634\" height=\"344\" "
                  "fill=\"#AAAAAA\"/>"},
                 {"data-command"}}),
    [](const auto& info) { return testing::caseName(info.param.what); });

TEST(RipNotes, CommandsThatAreNotDrawnAreListedByNameAndLine) {
  const RipPicture picture =
      drawRipPicture("!|\r\n!|1I001101010button.icn\r\n!|F05050F|k0101|<b>\r\n");
  ASSERT_EQ(picture.notes.size(), 4U);
  EXPECT_EQ(picture.notes[0], "line 2: RIP_LOAD_ICON (|1I) not drawn");
  EXPECT_EQ(picture.notes[1],
            "line 3: RIP_FILL at (5, 5) not drawn: no outline of its border colour is known "
            "around the point");
  EXPECT_EQ(picture.notes[2], "line 3: |k (|k) not drawn");
  EXPECT_EQ(picture.notes[3], "line 3: |&lt; (|&lt;) not drawn");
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
  EXPECT_TRUE(measureRipText(text, 4, 1).estimated);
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
