#pragma once

// An ASC menu as a colour ANSI terminal shows it: Synchronet's Ctrl-A codes interpreted (and
// the ANSI colour and clear-screen sequences a sysop's head may hold), the bytes in the IBM PC
// character set.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "preview/screen_frame.h"

namespace zantor::preview {

/// The 16 colours of the PC text screen, as CSS colours ("#AA5500" for brown).
const char* textColor(int index);

/// Where an @-code starts at `text[at]`, its length ("@USER@" is 6); 0 when none starts there.
/// A code is '@', then up to 119 characters without a blank, '|' or '@', not starting with a
/// digit, then '@'.
std::size_t atCodeLength(std::string_view text, std::size_t at);

/// One character cell of a text screen, in two bytes: a top menu of a large board holds
/// millions.
struct AscCell {
  unsigned char character = ' ';
  std::uint8_t foreground : 4 = 7;  ///< 0-15, high intensity included
  std::uint8_t background : 3 = 0;  ///< 0-7
  bool blink : 1 = false;
};

/// A run of cells on one row (an @-code, or characters that blink).
struct AscSpan {
  int row = 0, column = 0, length = 0;
  int background = 0;  ///< of a run of blinking cells: their background, 0-7
};

/// Where the screen shown starts in a menu's bytes: after the last clear, in the colours of
/// that point.
struct AscStart {
  std::size_t at = 0;
  int foreground = 7;  ///< 0-7; high intensity adds 8
  int background = 0;
  bool high = false;
  bool blink = false;
};

struct AscScreen {
  /// `<pre class="asc">`: the characters shown, line by line as the file has them, in
  /// `<span class="fN bN">` runs of one colour (N: the foreground 0–15, the background 0–7,
  /// plus `blink`), @-codes in `<mark>`.
  std::string html;
  /// The cells as the terminal shows them: `columns` to a row, a line longer than that
  /// wrapped onto the next row.
  int columns = 80;
  std::vector<AscCell> cells;  ///< row by row
  std::vector<AscSpan> atCodes;
  std::vector<AscSpan> blinking;
  /// What is shown other than a terminal would show it, one line each.
  std::vector<std::string> notes;
  int rowCount = 0;  ///< the rows of the screen; `cells` may hold fewer (see layOutAscScreen)
  AscStart shownFrom;
  int rows() const { return rowCount; }
  /// The rows `cells` holds, from the first.
  int heldRows() const { return static_cast<int>(cells.size()) / columns; }
};

/// The screen for the bytes of an ASC menu (CR LF line ends) on a terminal of `columns`.
AscScreen drawAscScreen(std::string_view bytes, int columns = 80);

/// The same screen without its html and its cells: its rows, @-codes, blinking runs and notes,
/// for a page that packs the pictures with packAscPictures() and writes the html with
/// writeAscText(), so that a list of thousands of rows is never held whole.
AscScreen layOutAscScreen(std::string_view bytes, int columns = 80);

/// Where the pictures of a screen go: the first row of each, its rows, its PNG file.
using AscPictureOut = std::function<void(int firstRow, int rowCount, std::string_view png)>;

/// The rows of the screen `layout` lays out (layOutAscScreen() of the same bytes) in pictures
/// of `rowsPerPicture` rows (the last of fewer), blank rows added up to `rows`, each packed by
/// `encoder` and handed to `out` as soon as its rows are drawn: the same pictures as ascPng()
/// of the whole screen.
void packAscPictures(std::string_view bytes, const AscScreen& layout, int rows, int rowsPerPicture,
                     PngEncoder& encoder, const AscPictureOut& out);

/// Where the html of a screen goes, a piece at a time.
using AscTextOut = std::function<void(std::string_view)>;
/// The size a piece of the html reaches before it is handed on.
inline constexpr std::size_t ascTextPiece = 64 * 1024;

/// The html of the screen `layout` lays out (AscScreen::html), handed to `out` in pieces of
/// about ascTextPiece bytes as it is made: a top menu of thousands of lines is not held whole.
void writeAscText(std::string_view bytes, const AscScreen& layout, const AscTextOut& out);

/// `rowCount` rows of the screen's cells from `firstRow` (blank past its last) in the IBM PC's
/// 8 x 16 font, in the entries of pcPalette().
ScreenFrame ascFrame(const AscScreen& screen, int firstRow, int rowCount);

/// The same rows as ascFrame() gives, packed by `encoder` into a PNG file without the frame
/// between (valid until the encoder's next picture).
std::string_view ascPng(PngEncoder& encoder, const AscScreen& screen, int firstRow, int rowCount);

}  // namespace zantor::preview
