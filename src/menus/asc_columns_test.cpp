/*
 * Pins how ASC text is measured and cut when codes take no column. Tables of text and expected
 * result run through the one-shot functions, and the widths are measured again with an AscColumns
 * fed in pieces, whose state must carry over from one feed to the next.
 */
#include "menus/asc_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zantor {
namespace {

// Ctrl-A swallows whatever byte follows, even another Ctrl-A or an '@', so "\1\1\1@A" is two codes
// and one shown letter. In "ab\tc" the tab moves column 2 to 8 and the 'c' makes 9.
TEST(AscColumns, CodesTakeNoColumn) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"plain", "General Chat", 12},
      {"Ctrl-A codes", "\1n\1h\1cGeneral\1n Chat", 12},
      {"a Ctrl-A code before any byte", "\1\1\1@A", 1},
      {"the widest of its lines", "\1lTitle\r\n\r\n   [ 1] A longer line\r\nend", 21},
      {"@SHOW codes", "@SHOW:(LEVEL90&OR&RESTQ)&RESTQ@   [ 1] General@SHOW@", 15},
      {"an @-code with a blank is text", "@SHOW:LEVEL 90@", 15},
      {"other @-codes are text", "Hi @USER@", 9},
      {"ANSI sequences",
       "\x1b[0;1;33mArt\x1b[2J\x1b"
       "7",
       3},
      {"a tab to the next stop of eight", "ab\tc", 9},
      {"control characters",
       "a\x07"
       "b",
       2},
      {"characters of the IBM PC set", "\xc9\xcd\xcd\xbb", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visibleColumns(c.text), c.columns) << c.what;
    // Fed byte by byte, as a head is copied in blocks, it measures the same (an @SHOW code is
    // one piece, as the writer writes it).
    if (c.text.find("@SHOW") != std::string::npos) continue;
    AscColumns split;
    for (char ch : c.text) split.feed(std::string_view(&ch, 1));
    EXPECT_EQ(split.widest(), c.columns) << c.what;
  }
  // A code split between pieces is still a code.
  AscColumns pieces;
  // The first piece ends between Ctrl-A and its letter, the second inside an ANSI sequence: Name
  // is 4, X 5, Y 6.
  pieces.feed("Name\1");
  pieces.feed("hX\x1b[1");
  pieces.feed(";33mY");
  EXPECT_EQ(pieces.widest(), 6u);
}

TEST(AscColumns, CutsKeepEveryCodeWhole) {
  struct Case {
    std::string text;
    std::size_t columns;
    std::string start;
  } cases[] = {
      {"General Chat", 7, "General"},
      {"General Chat", 40, "General Chat"},
      {"\1rRed\1gGreen", 5, "\1rRed\1gGr"},
      {"\1rRed\1gGreen", 3, "\1rRed\1g"},  // the code right after the last character kept
      {"Red\1", 3, "Red\1"},
      {"\1h\1c", 0, "\1h\1c"},
      {"@SHOW:SYSOP@Op", 1, "@SHOW:SYSOP@O"},
      {"a\tb", 8, "a\t"},
      {"a\tb", 7, "a"},
  };
  // A tab is kept only if its stop fits: after 'a' it reaches column 8, so a limit of 7 drops it.
  for (const Case& c : cases) {
    EXPECT_EQ(fittingColumns(c.text, c.columns), c.start) << c.text << " in " << c.columns;
  }
  const std::string name = "A\1hB\x1b[1mC";
  std::vector<bool> cuts;
  // Offset 2 falls inside the Ctrl-A code and 5 to 7 inside the ANSI sequence; the end of the text
  // counts as a whole cut.
  for (std::size_t at = 0; at <= name.size(); ++at) cuts.push_back(cutsBetweenCodes(name, at));
  EXPECT_EQ(cuts,
            (std::vector<bool>{true, true, false, true, true, false, false, false, true, true}));
  EXPECT_EQ(shownAscText("\1n\1hChat \1c\x1b[1mRoom\t \1n "), "Chat Room");
}

}  // namespace
}  // namespace zantor
