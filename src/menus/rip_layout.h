#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "menus/rip_fonts.h"

namespace zantor {

/// RIPscrip's two-character base-36 number, high digit first ("0"-"9", then "A"-"Z").
struct MegaNum {
  std::array<char, 2> digits{'0', '0'};
  std::string_view view() const { return std::string_view(digits.data(), digits.size()); }
};

/// The grid position of the next entry of one RIP menu (pixels of the 640 x 350 screen).
/// Every button is 12 x 8 pixels: x1 = x0 + 11 and y1 = y0 + 7.
struct ButtonLayout {
  std::int16_t columns = 1;  ///< 1 to 4, fixed when the layout is started
  std::int16_t column = 1;   ///< 1-based place of the next entry within its row
  std::int16_t x0 = 0;
  std::int16_t y0 = 0;
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t textX = 0;
  std::int16_t textY = 0;
};

/// The six MegaNums of one entry: its button's corners and its text's position.
struct CoordinateTexts {
  MegaNum x0;
  MegaNum y0;
  MegaNum x1;
  MegaNum y1;
  MegaNum textX;
  MegaNum textY;
};

/// Two base-36 digits of `value`; values past two digits' reach are held at the nearest end:
/// below 0 gives "00", 1296 and more give "ZZ".
MegaNum encodeMegaNum(int value);

/// Columns (1 to 4) of a menu of `entryCount` entries, quit button not counted.
int columnCount(int entryCount, int minimumColumns);

/// Places the first entry of a menu. `leftAligned` moves a one-column grid to the left edge.
void startLayout(ButtonLayout& layout, int entryCount, int minimumColumns, bool leftAligned);

/// Encodes the layout's current position.
void encodeCoordinates(CoordinateTexts& texts, const ButtonLayout& layout);

/// Moves to the next entry's place: along the row, or to the start of the next row.
void advanceLayout(ButtonLayout& layout);

/// The RIPscrip font style command that begins an entry's text line for `columns`.
std::string_view entryTextStyle(int columns);

/// How many characters of an entry's name the RIP text shows for `columns`.
std::size_t entryNameLength(int columns, bool groupMenu);

/// The part of the screen inside the default heads' panel that a menu's list may use.
struct ScreenBox {
  int left;
  int top;
  int right;
  int bottom;
};
inline constexpr ScreenBox listArea{11, 41, 627, 309};

/// The title bar's text: the title starts at x 20 and its last pixel may reach x 619.
inline constexpr int titleX = 20;
inline constexpr int titleLastX = 619;

/// The caller's terminal answers at most this many buttons that send a host command.
inline constexpr int maxHostCommandButtons = 128;

/// How far the entry buttons' recessed style draws outside a button's corners: past the bevel
/// a black frame, then a light line right and below and a shaded one left and above.
struct ButtonInk {
  int left;
  int top;
  int right;
  int bottom;
};
inline constexpr ButtonInk entryButtonInk{3, 3, 2, 2};

/// Pixels of background kept between a text's last ink and the next button's outermost line.
inline constexpr int textClearance = 3;

/// The first row's button top. Row r's ink spans y 43 + 11r to 55 + 11r, so the 24th row
/// keeps a line of background above the text window at y 310.
inline constexpr int firstRowY0 = 46;

/// Button rows that fit in the list area (button tops 46 to 299).
inline constexpr int rowsInListArea = 24;

/// Which entries of a menu get a button, and whether a line tells of the others.
struct MenuPlan {
  int columns = 1;
  int shownEntries = 0;  ///< entries 1 to shownEntries are listed with buttons
  int entryCount = 0;
  bool hasMoreText() const { return shownEntries < entryCount; }
};

/// The plan of a menu of `entryCount` entries. Every entry is shown while the entries and the
/// quit button fit in the list area's rows; otherwise the last row holds the line that tells
/// of the other entries and the quit button, and the rows above it the first entries.
MenuPlan planMenu(int entryCount, int minimumColumns);

/// The line that tells how to reach the entries past `shownEntries` ("More: 93-500, type the
/// number"), plain text for the caller's terminal.
std::string moreEntriesText(const MenuPlan& plan);

/// Where the line of `moreEntriesText` is drawn, in the entry text style of the plan's
/// columns, and the last x it may reach.
struct TextPlace {
  int x;
  int y;
  int lastX;
};

/// Called after the last shown entry's advance: the place of the "more" line, at the start
/// of the layout's row. The layout then moves to the last cell of that row for the quit
/// button.
TextPlace placeMoreText(ButtonLayout& layout);

/// The style of an entry's text, and of the quit text, for `columns`.
RipFontStyle entryFontStyle(int columns);

/// The last x that the text of the layout's next entry may reach: `textClearance` left of the
/// next column's button and its recess, or the list area's right edge in the last column.
int entryTextLastX(const ButtonLayout& layout);

/// The width a button needs for the label `number` in the label style (12 for up to two
/// digits, 13 for three, 18 for four, 5 more for each further digit).
int labelButtonWidth(int number);

/// The RIP texts of a menu's shown entries (the first `planMenu(...).shownEntries` of
/// `names`), each cut to fit its place in the layout that `startLayout` gives with the same
/// arguments, alike cut names told apart, escaped and with their variables broken. A name
/// that fits and is like no other is shown as the count limit of `entryNameLength` cuts it.
std::vector<std::string> entryRipTexts(const std::vector<std::string_view>& names,
                                       int minimumColumns, bool leftAligned, bool groupMenu);

}  // namespace zantor
