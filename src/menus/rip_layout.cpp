/*
 * Computes where the buttons and texts of a RIP menu go and how much of each entry's name is
 * shown. planMenu and startLayout both take their columns from columnCount, so they agree only
 * when given the same count and minimum. A layout is started once, then advanced after each shown
 * entry; its state is the cell that comes next. When the plan leaves entries out, placeMoreText
 * follows the last advance and moves that cell to the end of the row. entryRipTexts walks the same
 * path to collect the places its texts must fit.
 */
#include "menus/rip_layout.h"

#include <algorithm>
#include <limits>

#include "menus/rip_entry_texts.h"
#include "menus/rip_text.h"

namespace zantor {

namespace {

// Holds for 0 to 35 only; encodeMegaNum clamps first so that both of its digits stay in that
// range.
char digit(int d) { return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10)); }

// Rows past the bottom keep growing, but a position never wraps to a negative 16-bit value.
std::int16_t grown(std::int16_t value, int step) {
  // The sum is taken as int and capped at 32767 before it is narrowed.
  return static_cast<std::int16_t>(
      std::min<int>(value + step, std::numeric_limits<std::int16_t>::max()));
}

struct RowStart {
  std::int16_t x0;
  std::int16_t textX;
};

RowStart rowStart(int columns) { return columns == 2 ? RowStart{24, 54} : RowStart{19, 39}; }

// Callers ask only when there is more than one column, so the default stands for four.
int columnStep(int columns) {
  switch (columns) {
    case 2:
      return 310;
    case 3:
      return 204;
    default:
      return 153;
  }
}

// The last x of a text that ends left of a button at `x0`: a text closer to the button's
// outermost line than a few pixels of background reads as one with its label.
int lastXBefore(int x0) { return x0 - entryButtonInk.left - textClearance - 1; }

}  // namespace

MegaNum encodeMegaNum(int value) {
  // Without the clamp, 1296 would give a high digit of 36, which is past 'Z'. In range, 146 is 4 *
  // 36 + 2 and becomes "42".
  int v = std::clamp(value, 0, 36 * 36 - 1);
  MegaNum number;
  number.digits = {digit(v / 36), digit(v % 36)};
  return number;
}

// One column ends at 23 entries, which with the quit button fill its 24 rows. A minimum of 0 or
// less acts like 1, and one above 4 still gives 4.
int columnCount(int entryCount, int minimumColumns) {
  if (entryCount < 24 && minimumColumns <= 1) return 1;
  if (entryCount < 47 && minimumColumns <= 2) return 2;
  if (entryCount < 70 && minimumColumns <= 3) return 3;
  return 4;
}

void startLayout(ButtonLayout& layout, int entryCount, int minimumColumns, bool leftAligned) {
  layout.columns = static_cast<std::int16_t>(columnCount(entryCount, minimumColumns));
  layout.column = 1;
  layout.y0 = firstRowY0;
  layout.y1 = firstRowY0 + 7;
  if (layout.columns == 1) {
    layout.x0 = leftAligned ? 24 : 146;
    layout.textX = leftAligned ? 54 : 175;
    layout.textY = firstRowY0;
  } else {
    RowStart start = rowStart(layout.columns);
    layout.x0 = start.x0;
    layout.textX = start.textX;
    // With several columns the text starts 3 pixels above the button's top, at y 43 for the first
    // row; a single column keeps both at 46.
    layout.textY = firstRowY0 - 3;
  }
  layout.x1 = static_cast<std::int16_t>(layout.x0 + 11);
}

void encodeCoordinates(CoordinateTexts& texts, const ButtonLayout& layout) {
  texts.x0 = encodeMegaNum(layout.x0);
  texts.y0 = encodeMegaNum(layout.y0);
  texts.x1 = encodeMegaNum(layout.x1);
  texts.y1 = encodeMegaNum(layout.y1);
  texts.textX = encodeMegaNum(layout.textX);
  texts.textY = encodeMegaNum(layout.textY);
}

void advanceLayout(ButtonLayout& layout) {
  // Only a row with cells left moves sideways; a single column drops straight to the next row.
  if (layout.columns > 1 && layout.column < layout.columns) {
    int step = columnStep(layout.columns);
    layout.x0 = grown(layout.x0, step);
    layout.x1 = grown(layout.x1, step);
    layout.textX = grown(layout.textX, step);
    ++layout.column;
    return;
  }
  layout.y0 = grown(layout.y0, 11);
  layout.y1 = grown(layout.y1, 11);
  layout.textY = grown(layout.textY, 11);
  if (layout.columns > 1) {
    // x goes back to the row's start rather than down by the steps taken, so the columns stay
    // aligned in every row.
    RowStart start = rowStart(layout.columns);
    layout.x0 = start.x0;
    layout.x1 = static_cast<std::int16_t>(start.x0 + 11);
    layout.textX = start.textX;
    layout.column = 1;
  }
}

std::string_view entryTextStyle(int columns) { return columns == 1 ? "|Y00000100" : "|Y02000400"; }

std::size_t entryNameLength(int columns, bool groupMenu) {
  switch (columns) {
    case 1:
      return groupMenu ? 71 : 57;
    case 2:
      return 48;
    case 3:
      return 30;
    default:
      return 21;
  }
}

MenuPlan planMenu(int entryCount, int minimumColumns) {
  MenuPlan plan;
  plan.entryCount = std::max(entryCount, 0);
  plan.columns = columnCount(plan.entryCount, minimumColumns);
  // Four columns have 96 cells: 95 entries and the quit button fill them, while 96 entries are too
  // many and only the first 23 rows, 92 entries, are shown.
  const int cells = rowsInListArea * plan.columns;
  // The quit button takes the cell after the last entry.
  plan.shownEntries =
      plan.entryCount < cells ? plan.entryCount : (rowsInListArea - 1) * plan.columns;
  return plan;
}

std::string moreEntriesText(const MenuPlan& plan) {
  return "More: " + std::to_string(plan.shownEntries + 1) + "-" + std::to_string(plan.entryCount) +
         ", type the number";
}

TextPlace placeMoreText(ButtonLayout& layout) {
  // The text's place is taken before the layout moves, since it needs the row's start and the
  // layout is about to leave it.
  TextPlace place{layout.x0, layout.textY, listArea.right};
  const int lastColumnX0 =
      layout.columns > 1
          ? rowStart(layout.columns).x0 + (layout.columns - 1) * columnStep(layout.columns)
          : layout.x0;
  // One shift for all three x values keeps the button's width and its distance to the text. In
  // four columns it is 3 * 153 = 459, from x0 19 to 478.
  const int shift = lastColumnX0 - layout.x0;
  layout.x0 = static_cast<std::int16_t>(layout.x0 + shift);
  layout.x1 = static_cast<std::int16_t>(layout.x1 + shift);
  layout.textX = static_cast<std::int16_t>(layout.textX + shift);
  layout.column = layout.columns;
  if (layout.columns > 1) place.lastX = lastXBefore(lastColumnX0);
  return place;
}

RipFontStyle entryFontStyle(int columns) {
  return columns == 1 ? RipFontStyle::bitmap : RipFontStyle::entry;
}

int entryTextLastX(const ButtonLayout& layout) {
  if (layout.columns == 1 || layout.column >= layout.columns) return listArea.right;
  // For the first of two columns the next button is at 24 + 310 = 334, so the text may reach 334 -
  // 3 - 3 - 1 = 327.
  return lastXBefore(layout.x0 + columnStep(layout.columns));
}

int labelButtonWidth(int number) {
  int digits = 1;
  // A negative number is measured as 0, hence as one digit.
  for (int n = std::max(number, 0); n >= 10; n /= 10) ++digits;
  if (digits <= 2) return 12;
  if (digits == 3) return 13;
  return 18 + 5 * (digits - 4);
}

std::vector<std::string> entryRipTexts(const std::vector<std::string_view>& names,
                                       int minimumColumns, bool leftAligned, bool groupMenu) {
  const int count = static_cast<int>(names.size());
  const MenuPlan plan = planMenu(count, minimumColumns);
  ButtonLayout layout;
  startLayout(layout, count, minimumColumns, leftAligned);
  std::vector<EntryPlace> places;
  std::vector<int> ys;
  places.reserve(static_cast<std::size_t>(plan.shownEntries));
  ys.reserve(places.capacity());
  for (int k = 0; k < plan.shownEntries; ++k) {
    places.push_back({names[static_cast<std::size_t>(k)], entryFontStyle(layout.columns),
                      layout.textX, entryTextLastX(layout),
                      entryNameLength(layout.columns, groupMenu)});
    // The y is kept beside the places because ripDataText needs it for the pen move it writes
    // after some '@' characters.
    ys.push_back(layout.textY);
    advanceLayout(layout);
  }
  // All places go in together, as alike names can only be told apart when seen side by side. The
  // loop below pairs texts[i] with places[i] and ys[i].
  std::vector<std::string> texts = shownEntryTexts(places);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (isRipDataTextAlready(texts[i])) continue;
    texts[i] = ripDataText(texts[i], {places[i].style, places[i].x, ys[i]});
  }
  return texts;
}

}  // namespace zantor
