#include "preview/asc_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace zantor::preview {
namespace {

struct ScreenCase {
  const char* what;
  std::string asc;
  std::string html;  // inside <pre class="asc">
};

class AscScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AscScreens, CodesBecomeColouredRuns) {
  EXPECT_EQ(drawAscScreen(GetParam().asc).html, "<pre class=\"asc\">" + GetParam().html + "</pre>");
}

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
  ASSERT_EQ(screen.notes.size(), 3U);
  EXPECT_EQ(screen.notes[0], "line 1: Ctrl-A Z not drawn");
  EXPECT_EQ(screen.notes[1], "line 2: ANSI sequence ESC [5;10H not drawn");
  EXPECT_EQ(screen.notes[2], "marked: @-codes, shown as they stand; the BBS replaces each");
}

TEST(AscScreen, AtCodesFollowTheRulesOfTheParser) {
  EXPECT_EQ(atCodeLength("@NAME@", 0), 6U);
  EXPECT_EQ(atCodeLength("@SHOW:LEVEL90@x", 0), 14U);
  EXPECT_EQ(atCodeLength("@A B@", 0), 0U);                            // a blank
  EXPECT_EQ(atCodeLength("@A|B@", 0), 0U);                            // a bar
  EXPECT_EQ(atCodeLength("@9PM@", 0), 0U);                            // a digit first
  EXPECT_EQ(atCodeLength("@@", 0), 0U);                               // empty
  EXPECT_EQ(atCodeLength("@" + std::string(130, 'A') + "@", 0), 0U);  // too long
}

}  // namespace
}  // namespace zantor::preview
