#include "preview/asc_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "host/text.h"
#include "preview/html_text.h"
#include "preview/terminal_fonts.h"

namespace zantor::preview {

namespace {

constexpr std::array<const char*, 16> colors = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

struct Attribute {
  int foreground = 7;  // 0-7; high intensity adds 8
  int background = 0;
  bool high = false;
  bool blink = false;
  bool operator==(const Attribute&) const = default;
};

// The Ctrl-A foreground letters in the order of the PC's colour numbers.
constexpr std::string_view foregroundLetters = "kbgcrmyw";
// The background digits 0-7 name black, red, green, brown, blue, magenta, cyan and light grey:
// the ANSI order, here as the PC's numbers.
constexpr std::array<int, 8> backgroundOfDigit = {0, 4, 2, 6, 1, 5, 3, 7};

// Applies Ctrl-A `code`; false when it is not one the screen draws.
bool applyCode(char code, Attribute& attribute, bool& clear) {
  const char lower = host::asciiLower(code);
  if (std::size_t color = foregroundLetters.find(lower); color != std::string_view::npos) {
    attribute.foreground = static_cast<int>(color);
  } else if (lower >= '0' && lower <= '7') {
    attribute.background = backgroundOfDigit[static_cast<std::size_t>(lower - '0')];
  } else if (lower == 'h') {
    attribute.high = true;
  } else if (lower == 'i') {
    attribute.blink = true;
  } else if (lower == 'n') {
    attribute = Attribute{};
  } else if (lower == 'l') {
    clear = true;
  } else {
    return false;
  }
  return true;
}

// Applies an ANSI sequence's parameters and final letter (ESC [ params letter), as a head's
// bytes may hold them: colours (m) and clearing the screen (2J). False for any other.
bool applyAnsi(std::string_view parameters, char letter, Attribute& attribute, bool& clear) {
  if (letter == 'J') {
    clear = parameters == "2";
    return clear;
  }
  if (letter != 'm') return false;
  bool known = true;
  std::size_t start = 0;
  do {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    int value = 0;
    for (char c : parameters.substr(start, end - start)) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value == 0) {
      attribute = Attribute{};
    } else if (value == 1) {
      attribute.high = true;
    } else if (value == 5) {
      attribute.blink = true;
    } else if (value == 22) {
      attribute.high = false;
    } else if (value == 25) {
      attribute.blink = false;
    } else if (value >= 30 && value <= 37) {
      attribute.foreground = backgroundOfDigit[static_cast<std::size_t>(value - 30)];
    } else if (value == 39) {
      attribute.foreground = 7;
    } else if (value >= 40 && value <= 47) {
      attribute.background = backgroundOfDigit[static_cast<std::size_t>(value - 40)];
    } else if (value == 49) {
      attribute.background = 0;
    } else {
      known = false;
    }
    start = end + 1;
  } while (start <= parameters.size());
  return known;
}

// The `<pre class="asc">` of a screen: held whole, or handed on a piece at a time where a sink
// is given (a top menu of a large board is megabytes of it).
class ScreenText {
 public:
  explicit ScreenText(const AscTextOut* out = nullptr) : out_(out) {
    html_ = "<pre class=\"asc\">";
  }
  void setAttribute(const Attribute& attribute) { attribute_ = attribute; }
  void clear() {
    html_ = "<pre class=\"asc\">";
    open_ = false;
  }
  // Opens a run of the current colour where the last one differs.
  void startRun() {
    if (open_ && shown_ == attribute_) return;
    if (open_) html_ += "</span>";
    shown_ = attribute_;
    open_ = true;
    const int foreground = attribute_.foreground + (attribute_.high ? 8 : 0);
    html_ += "<span class=\"f" + std::to_string(foreground) + " b" +
             std::to_string(attribute_.background) + (attribute_.blink ? " blink" : "") + "\">";
  }
  void text(std::string_view bytes) {
    startRun();
    appendCp437(html_, bytes);
  }
  void lineEnd() {
    // A new line starts in the colour of what follows; the line end itself has none.
    if (open_) html_ += "</span>";
    open_ = false;
    html_ += '\n';
    if (out_ && html_.size() >= ascTextPiece) (*out_)(std::exchange(html_, {}));
  }
  void atCode(std::string_view code) {
    startRun();
    html_ += "<mark class=\"atcode\" title=\"replaced by the BBS when it shows the menu\">";
    appendCp437(html_, code);
    html_ += "</mark>";
  }
  std::string finish() {
    if (open_) html_ += "</span>";
    html_ += "</pre>";
    if (out_) (*out_)(std::exchange(html_, {}));
    return std::move(html_);
  }

 private:
  const AscTextOut* out_;
  std::string html_;
  Attribute attribute_;
  Attribute shown_;
  bool open_ = false;
};

// The cells as the terminal fills them: a line wider than the screen goes on on the next row;
// a line end after a full row adds no blank one. All are kept in the screen; or, with a
// window, that many rows at a time, each full window handed on and dropped; or, with a window
// of 0, none (rows counted and spans noted only).
class ScreenCells {
 public:
  using Full = std::function<void(const AscScreen& window, int firstRow)>;
  static constexpr int allRows = -1;

  explicit ScreenCells(AscScreen& screen, int window = allRows, Full full = {})
      : screen_(screen), window_(window), full_(std::move(full)) {}
  // Room for `rows` rows at once, so that a long list's cells grow in one step.
  void reserve(std::size_t rows) {
    if (window_ == allRows) screen_.cells.reserve(rows * columns());
  }
  void put(unsigned char c, const Attribute& attribute) {
    if (needRow_ || column_ == screen_.columns) newRow();
    const int row = rows_ - 1;
    const auto foreground =
        static_cast<std::uint8_t>(attribute.foreground + (attribute.high ? 8 : 0));
    if (window_ != 0) {
      screen_.cells[static_cast<std::size_t>(row - first_) * columns() +
                    static_cast<std::size_t>(column_)] =
          AscCell{c, foreground, static_cast<std::uint8_t>(attribute.background), attribute.blink};
    }
    if (attribute.blink) {
      auto& runs = screen_.blinking;
      if (!runs.empty() && runs.back().row == row &&
          runs.back().column + runs.back().length == column_ &&
          runs.back().background == attribute.background) {
        ++runs.back().length;
      } else {
        runs.push_back({row, column_, 1, attribute.background});
      }
    }
    ++column_;
  }
  void lineEnd() {
    if (needRow_) newRow();
    needRow_ = true;
    column_ = 0;
  }
  void text(std::string_view bytes, const Attribute& attribute) {
    for (char c : bytes) put(static_cast<unsigned char>(c), attribute);
  }
  void atCode(std::string_view code, const Attribute& attribute) {
    for (std::size_t i = 0; i < code.size(); ++i) {
      put(static_cast<unsigned char>(code[i]), attribute);
      if (i == 0 || column_ == 1) screen_.atCodes.push_back({rows_ - 1, column_ - 1, 0});
      ++screen_.atCodes.back().length;
    }
  }
  void clear() {
    screen_.cells.clear();
    screen_.atCodes.clear();
    screen_.blinking.clear();
    rows_ = first_ = 0;
    column_ = 0;
    needRow_ = true;
  }
  int rows() const { return rows_; }
  // The rows of the last window, not handed on yet: from the row first().
  int first() const { return first_; }

 private:
  std::size_t columns() const { return static_cast<std::size_t>(screen_.columns); }
  void newRow() {
    if (window_ > 0 && rows_ - first_ == window_) {
      full_(screen_, first_);
      screen_.cells.clear();
      first_ = rows_;
    }
    ++rows_;
    if (window_ != 0) screen_.cells.resize(screen_.cells.size() + columns());
    needRow_ = false;
    column_ = 0;
  }

  AscScreen& screen_;
  const int window_;
  const Full full_;
  int rows_ = 0;
  int first_ = 0;  // the row of the first cell held
  int column_ = 0;
  bool needRow_ = true;  // the next character starts a row of its own
};

}  // namespace

const char* textColor(int index) { return colors[static_cast<std::size_t>(index & 15)]; }

std::size_t atCodeLength(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '@') return 0;
  for (std::size_t i = at + 1; i < text.size() && i - at < 121; ++i) {
    const char c = text[i];
    if (c == '@') return i == at + 1 ? 0 : i - at + 1;
    if (c == ' ' || c == '|' || static_cast<unsigned char>(c) < 0x20 ||
        (i == at + 1 && c >= '0' && c <= '9')) {
      return 0;
    }
  }
  return 0;
}

namespace {

// Interprets the bytes from `start` as the terminal does, into the text and the cells where
// given; notes what it does not draw into `screen`. Returns where the screen shown starts.
AscStart interpret(std::string_view bytes, AscStart start, ScreenText* text, ScreenCells* cells,
                   AscScreen& screen) {
  Attribute attribute{start.foreground, start.background, start.high, start.blink};
  AscStart shown = start;
  if (text) text->setAttribute(attribute);
  bool codesNoted = false;
  int line = 1;
  std::size_t i = start.at;
  auto clearScreen = [&](std::size_t after) {
    if (text) text->clear();
    if (cells) cells->clear();
    shown = {after, attribute.foreground, attribute.background, attribute.high, attribute.blink};
  };
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\1') {
      if (i + 1 >= bytes.size()) break;
      bool clear = false;
      if (!applyCode(bytes[i + 1], attribute, clear)) {
        screen.notes.push_back("line " + std::to_string(line) + ": Ctrl-A " +
                               escaped(std::string(1, bytes[i + 1])) + " not drawn");
      }
      i += 2;
      if (clear) clearScreen(i);
      if (text) text->setAttribute(attribute);
    } else if (c == '\r' || c == '\n') {
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      if (text) text->lineEnd();
      if (cells) cells->lineEnd();
      ++line;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      bool clear = false;
      if (end >= bytes.size() ||
          !applyAnsi(bytes.substr(i + 2, end - i - 2), bytes[end], attribute, clear)) {
        screen.notes.push_back("line " + std::to_string(line) + ": ANSI sequence ESC " +
                               escaped(bytes.substr(i + 1, end + 1 - (i + 1))) + " not drawn");
      }
      i = end + 1;
      if (clear) clearScreen(i);
      if (text) text->setAttribute(attribute);
    } else if (std::size_t code = atCodeLength(bytes, i)) {
      if (text) text->atCode(bytes.substr(i, code));
      if (cells) cells->atCode(bytes.substr(i, code), attribute);
      codesNoted = true;
      i += code;
    } else {
      std::size_t end = i + 1;
      while (end < bytes.size() && bytes[end] != '\1' && bytes[end] != '\r' && bytes[end] != '\n' &&
             bytes[end] != '\x1b' && bytes[end] != '@') {
        ++end;
      }
      if (text) text->text(bytes.substr(i, end - i));
      if (cells) cells->text(bytes.substr(i, end - i), attribute);
      i = end;
    }
  }
  if (codesNoted) {
    screen.notes.emplace_back("marked: @-codes, shown as they stand; the BBS replaces each");
  }
  return shown;
}

}  // namespace

AscScreen drawAscScreen(std::string_view bytes, int columns) {
  AscScreen screen;
  screen.columns = columns > 0 ? columns : 80;
  ScreenText text;
  ScreenCells cells(screen);
  screen.shownFrom = interpret(bytes, {}, &text, &cells, screen);
  screen.html = text.finish();
  screen.rowCount = cells.rows();
  return screen;
}

AscScreen layOutAscScreen(std::string_view bytes, int columns) {
  AscScreen screen;
  screen.columns = columns > 0 ? columns : 80;
  ScreenCells counted(screen, 0);
  screen.shownFrom = interpret(bytes, {}, nullptr, &counted, screen);
  screen.rowCount = counted.rows();
  return screen;
}

void packAscPictures(std::string_view bytes, const AscScreen& layout, int rows, int rowsPerPicture,
                     PngEncoder& encoder, const AscPictureOut& out) {
  const int columns = layout.columns;
  rowsPerPicture = std::max(rowsPerPicture, 1);
  AscScreen window;
  window.columns = columns;
  int done = 0;  // the rows packed so far
  auto pack = [&](const AscScreen& cells, int first, int count) {
    out(first, count, ascPng(encoder, cells, 0, count));
    done = first + count;
  };
  ScreenCells cells(window, rowsPerPicture,
                    [&](const AscScreen& full, int first) { pack(full, first, rowsPerPicture); });
  AscScreen notes;
  interpret(bytes, layout.shownFrom, nullptr, &cells, notes);
  // The last rows, and blank ones up to `rows`.
  while (done < rows) {
    const int count = std::min(rowsPerPicture, rows - done);
    if (done == cells.first()) {
      pack(window, done, count);
    } else {
      AscScreen blank;
      blank.columns = columns;
      pack(blank, done, count);
    }
  }
}

void writeAscText(std::string_view bytes, const AscScreen& layout, const AscTextOut& out) {
  // The text shown is what comes after the last clear: nothing before it is handed on.
  ScreenText text(&out);
  AscScreen notes;
  interpret(bytes, layout.shownFrom, &text, nullptr, notes);
  text.finish();
}

ScreenFrame ascFrame(const AscScreen& screen, int firstRow, int rowCount) {
  ScreenFrame frame(screen.columns * 8, std::max(rowCount, 0) * 16);
  const BitmapFont& font = ibmFont(16);
  for (int row = std::max(firstRow, 0); row < std::min(firstRow + rowCount, screen.heldRows());
       ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const AscCell& cell = screen.cells[static_cast<std::size_t>(row * screen.columns + column)];
      const auto& glyph = font.rows[cell.character];
      for (int y = 0; y < 16; ++y) {
        std::uint8_t* pixel =
            frame.pixels.data() + frame.index(column * 8, (row - firstRow) * 16 + y);
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < 8; ++x)
          pixel[x] = (bits >> (7 - x) & 1) ? cell.foreground : cell.background;
      }
    }
  }
  return frame;
}

std::string_view ascPng(PngEncoder& encoder, const AscScreen& screen, int firstRow, int rowCount) {
  const BitmapFont& font = ibmFont(16);
  const int last = std::min(firstRow + rowCount, screen.heldRows());
  // A cell's row of eight pixels is four bytes of two pixels; each byte is one of the four
  // pairs of its two colours, picked by two bits of the glyph's row. The pairs and glyphs of a
  // row of cells serve its sixteen rows of pixels.
  struct Cell {
    std::array<std::uint8_t, 4> pairs;
    const std::array<std::uint8_t, 16>* glyph;
  };
  std::vector<Cell> cells(static_cast<std::size_t>(screen.columns));
  int cellsRow = -1;
  return encoder.encode(
      screen.columns * 8, std::max(rowCount, 0) * 16, pcPalette(), [&](int y, std::uint8_t* out) {
        const int row = firstRow + y / 16;
        if (row < 0 || row >= last) {
          std::fill_n(out, cells.size() * 4, std::uint8_t{0});
          return;
        }
        if (row != cellsRow) {
          cellsRow = row;
          const AscCell* cell = screen.cells.data() + static_cast<std::size_t>(row) * cells.size();
          for (Cell& c : cells) {
            const auto fore = static_cast<std::uint8_t>(cell->foreground);
            const auto back = static_cast<std::uint8_t>(cell->background);
            c.pairs = {static_cast<std::uint8_t>(back << 4 | back),
                       static_cast<std::uint8_t>(back << 4 | fore),
                       static_cast<std::uint8_t>(fore << 4 | back),
                       static_cast<std::uint8_t>(fore << 4 | fore)};
            c.glyph = &font.rows[cell->character];
            ++cell;
          }
        }
        const auto line = static_cast<std::size_t>(y % 16);
        for (const Cell& c : cells) {
          const std::uint8_t bits = (*c.glyph)[line];
          out[0] = c.pairs[bits >> 6 & 3];
          out[1] = c.pairs[bits >> 4 & 3];
          out[2] = c.pairs[bits >> 2 & 3];
          out[3] = c.pairs[bits & 3];
          out += 4;
        }
      });
}

}  // namespace zantor::preview
