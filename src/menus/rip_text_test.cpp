#include "menus/rip_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor {
namespace {

TEST(RipText, WidthsAndWhereTextContinues) {
  EXPECT_EQ(textWidth(RipFontStyle::entry, "Synchronet Programmin"), 124);
  EXPECT_EQ(textWidth(RipFontStyle::bitmap, "General"), 56);
  EXPECT_EQ(textWidth(RipFontStyle::title, ""), 0);
  // The default heads' title prefixes, followed by their blank.
  EXPECT_EQ(continuedX(RipFontStyle::title, 20, "Sub-Boards of "), 175);
  EXPECT_EQ(continuedX(RipFontStyle::title, 20, "Message Groups on "), 217);
  // Four characters of 8 pixels cover 175 to 206, so the last pixel is 175 + 32 - 1.
  EXPECT_EQ(lastPixel(RipFontStyle::bitmap, 175, "Chat", false), 206);
  EXPECT_EQ(lastPixel(RipFontStyle::entry, 54, "", false), 53);
  // After a broken variable the text goes on where |T continues, past the sum of pitches.
  EXPECT_EQ(lastPixel(RipFontStyle::title, 0, "ii$x$", false), 47);
  // The first '$' has another behind it with no blank between, so |T follows it and the rest moves
  // two pixels on, from 47 to 49. The blank in the next text keeps the variable from opening, and
  // both ways of measuring agree.
  EXPECT_EQ(lastPixel(RipFontStyle::title, 0, "ii$x$", true), 49);
  EXPECT_EQ(lastPixel(RipFontStyle::title, 0, "ii$ x$", true),
            lastPixel(RipFontStyle::title, 0, "ii$ x$", false));
}

// Whichever limit is met first decides the count. An 'a' takes 6 pixels, so from 54 to 332 there
// is room for 46, and a 47th would end at 335. From 364 exactly 44 fit, the last pixel on 627.
// Where lastX is x - 1 there is no room, and the result is the empty text, which ends at 38.
TEST(RipText, CutsByWidthOnlyWhereTheCountWouldNotFit) {
  struct Case {
    RipFontStyle style;
    int x;
    int lastX;
    std::string text;
    std::size_t maxLength;
    std::size_t shown;
  } cases[] = {
      {RipFontStyle::entry, 54, 332, "General", 48, 7},
      {RipFontStyle::entry, 54, 332, std::string(48, 'a'), 48, 46},    // 2 columns, first
      {RipFontStyle::entry, 364, 627, std::string(48, 'a'), 48, 44},   // 2 columns, second
      {RipFontStyle::entry, 39, 221, std::string(40, '!'), 30, 30},    // narrow: the count holds
      {RipFontStyle::bitmap, 175, 627, std::string(57, 'x'), 57, 56},  // 1 column, top menu
      {RipFontStyle::bitmap, 54, 627, std::string(80, 'x'), 71, 71},   // 1 column, left edge
      {RipFontStyle::title, 20, 619, std::string(40, 'm'), 100, 28},
      {RipFontStyle::entry, 39, 38, "Any", 21, 0},
  };
  for (const Case& c : cases) {
    std::string_view shown = fittingStart(c.style, c.x, c.lastX, c.text, c.maxLength, true);
    EXPECT_EQ(shown.size(), c.shown) << c.text << " at " << c.x;
    EXPECT_LE(lastPixel(c.style, c.x, shown, true), c.lastX);
  }
  // With variables broken the same characters may no longer fit.
  EXPECT_EQ(fittingStart(RipFontStyle::title, 0, 48, "ii$x$", 10, false).size(), 5u);
  // All five characters end at 47 unbroken but at 49 broken, past the limit of 48. Dropping the
  // last '$' also leaves the first one without a partner, so nothing is broken in the four that
  // stay.
  EXPECT_EQ(fittingStart(RipFontStyle::title, 0, 48, "ii$x$", 10, true).size(), 4u);
}

TEST(RipText, DataTextIsEscapedAndItsVariablesBroken) {
  struct Case {
    const char* shown;
    const char* written;
  } cases[] = {
      {"Ticker $IBM$", "Ticker $|TIBM$"},
      {"$A$B$", "$|TA$|TB$"},
      {"$$", "$|T$"},
      {"Cost $5 or $6", "Cost $5 or $6"},
      {"$ USER $", "$ USER $"},
      {"Fun! a|b c\\", "Fun\\! a\\|b c\\\\"},
      {"$|$", "$|T\\|$"},
      {"$X$ on $DATE$", "$|TX$ on $|TDATE$"},
      {"$$IBM$", "$|T$|TIBM$"},
      {"Two\r\nlines\r", "Twolines"},
      {"Tab\there", "Tab\there"},
      // A bar after a backslash starts a run of its own, however many backslashes come first.
      {"Drive C:\\|Erase", "Drive C:\\\\|T\\|Erase"},
      {"\\|Start", "\\\\|T\\|Start"},
      {"End\\|", "End\\\\|T\\|"},
      {"Two\\\\|x", "Two\\\\\\\\|T\\|x"},
      {"Three\\\\\\|x", "Three\\\\\\\\\\\\|T\\|x"},
      {"C\\\r\n|x", "C\\\\|T\\|x"},
      {"Back\\slash", "Back\\\\slash"},
      // Each '@' without a blank after it is followed by a blank and a move back (bitmap font,
      // 8 pixels a character, from x 175 = "4V", y 48 = "1C").
      {"user@home", "user@|T |m5Z1C|Thome"},
      {"mail@2day@", "mail@|T |m5Z1C|T2day@|T |m731C"},
      {"@", "@|T |m531C"},
      {"at @ home", "at @ home"},
      {"Hi @USER@", "Hi @|T |m5R1C|TUSER@|T |m6V1C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ripDataText(c.shown, {RipFontStyle::bitmap, 175, 48}), c.written) << c.shown;
  }
}

TEST(RipText, SysopTextIsCutBetweenCharactersAndCommands) {
  struct Case {
    const char* text;
    int lastX;
    const char* kept;
    int endX;
  } cases[] = {
      {"Sub-Boards of", 619, "Sub-Boards of", 165},
      {"|c0ESub-Boards|c0B of", 619, "|c0ESub-Boards|c0B of", 165},
      {"mmmm", 20 + 21 * 2 - 1, "mm", 20 + 2 * 35 * 3 / 5},
      {"mm\\!mm", 20 + 21 * 2 + 6 - 1, "mm\\!", 20 + (2 * 35 + 10) * 3 / 5},
      {"mm|c0Emm", 20 + 21 * 3 - 1, "mm|c0Em", 20 + 3 * 35 * 3 / 5},
      {"m|Tmm", 20 + 21 + 42 - 2, "m|Tm", 20 + 21 + 21},
      // A backslash draws nothing and keeps what follows it, a digit or a backslash too.
      {"m\\9m", 20 + 21 + 11 + 21 - 1, "m\\9m", 20 + (35 + 19 + 35) * 3 / 5},
      {"m\\9m", 20 + 21 + 11 + 21 - 2, "m\\9", 20 + (35 + 19) * 3 / 5},
      {"m\\\\m", 20 + 21 + 17 + 21 - 1, "m\\\\m", 20 + (35 + 29 + 35) * 3 / 5},
      // One at the end of the line draws nothing.
      {"mm\\", 20 + 42 - 1, "mm\\", 20 + 2 * 35 * 3 / 5},
      // Past a font change the widths are unknown: kept whole.
      {"mm|Y02000400mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 80,
       "mm|Y02000400mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 62},
  };
  for (const Case& c : cases) {
    FittedRipText fitted = fitRipText(RipFontStyle::title, 20, c.lastX, c.text);
    EXPECT_EQ(fitted.text, c.kept) << c.text;
    EXPECT_EQ(fitted.endX, c.endX) << c.text;
  }
}

TEST(RipText, TitlesEndInsideTheTitleBar) {
  struct Case {
    const char* prefix;
    std::string name;
    const char* shownPrefix;
    std::string shownName;
  } cases[] = {
      {"Sub-Boards of", "Main", "Sub-Boards of", "Main"},
      // From x 175 a W of 14 pixels fits 31 times.
      {"Sub-Boards of", std::string(40, 'W'), "Sub-Boards of", std::string(31, 'W')},
      {"Sub-Boards of", "Ticker $IBM$ | Co!", "Sub-Boards of", "Ticker $|TIBM$ \\| Co\\!"},
      {"Sub-Boards of", "$X$ on $DATE$ $$IBM$\r", "Sub-Boards of", "$|TX$ on $|TDATE$ $|T$|TIBM$"},
      {"|c0EMessage Groups on", "DOVE-Net", "|c0EMessage Groups on", "DOVE-Net"},
      {"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "Main", "mmmmmmmmmmmmmmmmmmmmmmmmmmmm", ""},
  };
  for (const Case& c : cases) {
    GroupTitleText title = groupTitleText(c.prefix, c.name);
    EXPECT_EQ(title.prefix, c.shownPrefix) << c.prefix;
    EXPECT_EQ(title.name, c.shownName) << c.name;
  }
  EXPECT_EQ(topTitleText("Message Groups"), "Message Groups");
  EXPECT_EQ(topTitleText("Today $DATE$"), "Today $DATE$");
  EXPECT_EQ(topTitleText(std::string(29, 'm')), std::string(28, 'm'));
  // A last backslash would join the menu's next line to the title; an escaped one is drawn.
  EXPECT_EQ(topTitleText("Files on C:\\"), "Files on C:");
  EXPECT_EQ(topTitleText("Files on C:\\\\"), "Files on C:\\\\");
}

}  // namespace
}  // namespace zantor
