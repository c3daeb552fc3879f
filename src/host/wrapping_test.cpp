/*
 * Runs a table of texts and terminal widths through wrappedAtWords and compares each result byte
 * for byte with the rows expected. The same result is then cut at its line ends and each row
 * measured with visibleColumns, so the width limit is checked apart from the expected strings. A
 * mistake in a table entry's own line breaks would show there too.
 */
#include "host/wrapping.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor::host {
namespace {

// Each row of `text` as a terminal shows it: never as wide as the terminal, and split only
// at blanks but in a word wider than any row.
TEST(WrappedAtWords, BreaksAtBlanksAndIndentsTheRowsThatFollow) {
  struct Case {
    const char* what;
    std::size_t width;
    std::string_view text;
    std::string_view shown;
  };
  // Has to outlive the table below, whose string_views point into this string.
  const std::string warning =
      "zantor: warning: DIRS1 ends with \"Blind Uploads\" (LEVEL 90): a caller who does not "
      "meet it sees a shorter list, and typing a number past his list's end selects another "
      "entry (11 selects 1), or none.";
  // The widths sit on the limit: at 40 the first row ends after "Blind" at exactly 39 columns. At
  // 16, "a b c d e f g h" fills all 15, and the next row holds two blanks and 13 bytes of the
  // path.
  const Case cases[] = {
      {"no limit", 0, warning, warning},
      {"40 columns", 40, warning,
       "zantor: warning: DIRS1 ends with \"Blind\n"
       "  Uploads\" (LEVEL 90): a caller who\n"
       "  does not meet it sees a shorter list,\n"
       "  and typing a number past his list's\n"
       "  end selects another entry (11 selects\n"
       "  1), or none."},
      {"80 columns", 80, warning,
       "zantor: warning: DIRS1 ends with \"Blind Uploads\" (LEVEL 90): a caller who does\n"
       "  not meet it sees a shorter list, and typing a number past his list's end\n"
       "  selects another entry (11 selects 1), or none."},
      {"132 columns", 132, warning,
       "zantor: warning: DIRS1 ends with \"Blind Uploads\" (LEVEL 90): a caller who does not "
       "meet it sees a shorter list, and typing a number\n"
       "  past his list's end selects another entry (11 selects 1), or none."},
      {"a line that fits to the last column but one", 20, "nineteen columns ab",
       "nineteen columns ab"},
      {"a line one column longer", 20, "nineteen columns abc", "nineteen columns\n  abc"},
      {"a word longer than a row fills its row and goes on", 20,
       "see /sbbs/text/menu/subs12.asc now", "see /sbbs/text/menu\n  /subs12.asc now"},
      {"a path with no blanks at the start of a line", 16, "/sbbs/text/menu/subs12.asc",
       "/sbbs/text/menu\n  /subs12.asc"},
      {"a long word after a row nearly full goes to the next", 16,
       "a b c d e f g h /sbbs/text/menu/x", "a b c d e f g h\n  /sbbs/text/me\n  nu/x"},
      {"the line ends of the text stay, each line from column 0", 20,
       "first line\nsecond line that wraps here", "first line\nsecond line that\n  wraps here"},
      {"blanks where the row breaks go, others stay", 12, "two  blanks  here",
       "two  blanks\n  here"},
      {"blanks at the end of a line stay, but not past the row", 12, "instead of \nx   ",
       "instead of \nx   "},
      {"colours take no column", 20,
       "\x1b[0;32mThank You for using \x1b[0;36mZantor! \x1b[0;32mYour callers",
       "\x1b[0;32mThank You for using\n  \x1b[0;36mZantor! \x1b[0;32mYour\n  callers"},
      {"UTF-8 takes a column a character", 10,
       "\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xa4\xc3\xa4\xc3\xa4 "
       "\xc3\xa4\xc3\xa4",
       "\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xa4\xc3\xa4\xc3\xa4\n  \xc3\xa4\xc3\xa4"},
      {"a row too narrow for the indent is left alone", 3, "a b c", "a b c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = wrappedAtWords(c.text, c.width);
    EXPECT_EQ(shown, c.shown);
    // Width 0 sets no limit, and at 3 the text stays 5 columns wide, so neither could pass the row
    // check.
    if (c.width <= 3) continue;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = shown.find('\n', start);
      // On the last row `end` is npos; the count is then still huge and substr stops at the end of
      // the text.
      const std::string_view row = std::string_view(shown).substr(start, end - start);
      // Strictly less, as the last column must stay unwritten: 19 at most for a width of 20.
      EXPECT_LT(visibleColumns(row), c.width) << row;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

}  // namespace
}  // namespace zantor::host
