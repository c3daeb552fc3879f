#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

}  // namespace zantor
