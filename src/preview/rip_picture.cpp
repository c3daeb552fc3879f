/*
 * Plays a RIP script onto a frame of palette entries and collects the buttons, texts and notes
 * that go with it. The script is split into items, and a Painter takes them in file order; colour,
 * fill, line style, font, pen and button style hold until a later command changes them, so the
 * order decides the result. Shapes go to the raster functions, while drawText both paints a text
 * and records it. Entries are turned into colours once, after the last item.
 */
#include "preview/rip_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "preview/html_text.h"
#include "preview/rip_button.h"
#include "preview/rip_lettering.h"
#include "preview/rip_raster.h"
#include "preview/rip_script.h"

namespace zantor::preview {

namespace {

// The 16 entries of the palette at a reset, as EGA colour numbers: the colours the document
// names (brown is EGA 20, light grey EGA 7).
constexpr std::array<int, 16> defaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                56, 57, 58, 59, 60, 61, 62, 63};

std::string text(int value) { return std::to_string(value); }

// Carries the drawing state from one command to the next. A Painter serves one picture, since
// `run` does not put that state back to its start.
class Painter {
 public:
  RipPicture picture;

  void run(const std::vector<RipItem>& items) {
    for (const RipItem& item : items) {
      if (item.rawText) {
        rawText(item.args);
        continue;
      }
      if (item.cutText) {
        note(item,
             "follows a backslash before a bar: the terminal ends the text there and "
             "runs this command, so the rest of that text is cut short");
      }
      command(item);
    }
    // Must stay after the loop: a late |a or |Q then recolours pixels drawn long before it.
    for (std::size_t e = 0; e < 16; ++e) picture.palette[e] = egaColor(palette_[e]);
  }

 private:
  void note(const RipItem& item, const std::string& what) {
    // Notes are HTML: the command's name comes from the file.
    picture.notes.push_back("line " + text(item.line) + ": " + escaped(ripCommandName(item.name)) +
                            " " + what);
  }

  FillStyle fill() const {
    // 12 is reached through |s alone, because |S caps its pattern at 11.
    if (fillPattern_ == 12) return FillStyle{custom_, fillColor_};
    return standardFill(fillPattern_, fillColor_);
  }
  LineStyle line() const { return LineStyle{linePattern_, thickness_}; }

  void command(const RipItem& item) {
    const std::string& a = item.args;
    // Reads a base-36 number at a fixed character offset, two digits unless `width` says
    // otherwise: 1C is 36 + 12 = 48.
    auto n = [&](std::size_t index, std::size_t width = 2) { return megaNum(a, index, width); };
    const std::string& c = item.name;
    ScreenFrame& frame = picture.frame;
    if (c == "*") {
      std::fill(frame.pixels.begin(), frame.pixels.end(), 0);
      palette_ = defaultPalette;
      window_ = {0, 0, 79, 42};
      textRow_ = 0;
      // Goes back to 0 together with the button list, so the limit of 128 is counted afresh.
      hostButtons_ = 0;
      picture.buttons.clear();
      picture.texts.clear();
    } else if (c == "w") {
      window_ = {n(0), n(2), n(4), n(6)};
      // A single digit at offset 9; the character at offset 8 is not read.
      windowSize_ = n(9, 1);
      textRow_ = 0;
    } else if (c == "c") {
      color_ = n(0) & 15;
    } else if (c == "S") {
      fillPattern_ = std::min(n(0), 11);
      fillColor_ = n(2) & 15;
    } else if (c == "s") {
      for (std::size_t r = 0; r < 8; ++r) custom_[r] = static_cast<std::uint8_t>(n(2 * r));
      fillPattern_ = 12;
      fillColor_ = n(16) & 15;
    } else if (c == "Q") {
      for (std::size_t e = 0; e < 16; ++e) palette_[e] = n(2 * e) & 63;
    } else if (c == "a") {
      palette_[static_cast<std::size_t>(n(0) & 15)] = n(2) & 63;
    } else if (c == "Y") {
      font_ = std::clamp(n(0), 0, 10);
      size_ = clampedSize(n(4));
      if (n(2) != 0) note(item, "vertical text drawn horizontally");
    } else if (c == "@") {
      penY_ = n(2);
      // The first four characters are the position. The min keeps substr from throwing when the
      // arguments are shorter than that.
      penX_ = drawText(n(0), n(2), std::string_view(a).substr(std::min<std::size_t>(4, a.size())),
                       color_, item);
    } else if (c == "T") {
      // Moves the pen along x and leaves its y, so several |T in a row stay on one line.
      penX_ = drawText(penX_, penY_, a, color_, item);
    } else if (c == "m") {
      penX_ = n(0);
      penY_ = n(2);
    } else if (c == "=") {
      const int style = n(0);
      constexpr std::array<std::uint16_t, 4> patterns = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};
      // Style 4 brings its own 16-bit pattern in four digits. Higher styles take the last table
      // entry rather than index past it.
      linePattern_ =
          style == 4 ? static_cast<std::uint16_t>(n(2, 4)) : patterns[std::min(style, 3)];
      thickness_ = n(6) >= 3 ? 3 : 1;
    } else if (c == "W") {
      if (n(0) != 0) note(item, "(XOR) drawn as normal drawing");
    } else if (c == "X") {
      frame.set(n(0), n(2), color_);
    } else if (c == "L") {
      drawLine(frame, n(0), n(2), n(4), n(6), color_, line());
    } else if (c == "R") {
      const int x0 = n(0), y0 = n(2), x1 = n(4), y1 = n(6);
      // The first corner is repeated to close the outline.
      drawPolyline(frame, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, color_, line());
    } else if (c == "B") {
      fillBar(frame, n(0), n(2), n(4), n(6), fill());
    } else if (c == "C") {
      // A circle is drawn round on the EGA screen: its pixels are taller than wide.
      ellipse(n(0), n(2), n(4), aspectRadius(n(4)), 0, 360, false, false);
    } else if (c == "o") {
      ellipse(n(0), n(2), n(4), n(6), 0, 360, true, false);
    } else if (c == "O" || c == "V" || c == "A" || c == "I" || c == "i") {
      const bool circular = c == "A" || c == "I";
      const int rx = n(8);
      const int ry = circular ? aspectRadius(rx) : n(10);
      const bool pie = c == "I" || c == "i";
      if (n(4) != n(6)) ellipse(n(0), n(2), rx, ry, n(4), n(6), pie, pie);
    } else if (c == "P" || c == "p" || c == "l") {
      std::vector<RipPoint> points;
      const int count = n(0);
      // Point p takes the characters 2 + 4p to 5 + 4p, so the loop ends at the last whole point
      // even if the count promises more: a count of 5 with 14 characters gives 3 points.
      for (int p = 0; p < count && 4 * static_cast<std::size_t>(p) + 6 <= a.size(); ++p) {
        points.emplace_back(n(2 + 4 * static_cast<std::size_t>(p)),
                            n(4 + 4 * static_cast<std::size_t>(p)));
      }
      // The fill comes first so that the outline lies on top. |P and |p are then closed with their
      // first point; |l stays open.
      if (c == "p") fillPolygon(frame, points, fill());
      if (c != "l" && !points.empty()) points.push_back(points.front());
      drawPolyline(frame, points, color_, line());
    } else if (c == "Z") {
      drawPolyline(
          frame,
          bezierPoints({RipPoint{n(0), n(2)}, {n(4), n(6)}, {n(8), n(10)}, {n(12), n(14)}}, n(16)),
          color_, line());
    } else if (c == "F") {
      floodFill(frame, n(0), n(2), n(4) & 15, fill());
    } else if (c == "E") {
      // Takes away pixels and texts but leaves the buttons, which |1K removes.
      std::fill(frame.pixels.begin(), frame.pixels.end(), 0);
      picture.texts.clear();
    } else if (c == "e") {
      // The window is held in character cells, both corners included: column 79 ends at pixel 79 *
      // 8 + 7 = 639.
      solidBar(frame, window_[0] * 8, window_[1] * 8, window_[2] * 8 + 7, window_[3] * 8 + 7, 0);
      textRow_ = 0;
    } else if (c == "1K") {
      picture.buttons.clear();
      hostButtons_ = 0;
    } else if (c == "1B") {
      // Filled by position, so this order must match the members of ButtonStyle. The flags take
      // four digits: 00LC is 21 * 36 + 12 = 768, the bits 512 and 256. Offsets 22 to 27 are not
      // read.
      style_ = ButtonStyle{n(0),       n(2),       n(4),       n(6, 4),    n(10),     n(12) & 15,
                           n(14) & 15, n(16) & 15, n(18) & 15, n(20) & 15, n(28) & 15};
    } else if (c == "1U") {
      button(item);
    } else if (c.empty() || c == "#" || c == "v" || c == "g" || c == "H" || c == ">") {
      // A bare "!|", the end of a scene, the graphics window (the whole screen here) and the
      // text cursor draw nothing.
    } else {
      note(item, "(|" + escaped(item.name) + ") not drawn");
    }
  }

  // Turns a horizontal radius into the matching vertical one: 4 gives 3.1, rounded to 3, and 10
  // gives 7.75, rounded to 8.
  static int aspectRadius(int radius) { return static_cast<int>(std::lround(radius * 0.775)); }

  // Angles are in degrees, 0 to 360 for a whole curve. A pie gets the centre at both ends of its
  // arc, which closes the outline with two straight sides. The outline follows the fill to cover
  // its rim, and is solid whatever |= set; only the thickness is taken over.
  void ellipse(int cx, int cy, int rx, int ry, int start, int end, bool filled, bool pie) {
    std::vector<RipPoint> outline = arcPoints(cx, cy, rx, ry, start, end);
    if (pie) {
      outline.insert(outline.begin(), {cx, cy});
      outline.emplace_back(cx, cy);
    }
    if (filled) fillInside(outline);
    drawPolyline(picture.frame, outline, color_, LineStyle{0xFFFF, thickness_});
  }

  // Fills a curved outline as the terminal does, inside the outline's pixels: the polygon's
  // fill and the outline's line steps round the curve apart by a pixel here and there, and
  // the fill never shows past the outline's first and last pixel on a row.
  void fillInside(const std::vector<RipPoint>& outline) {
    ScreenFrame& frame = picture.frame;
    // The outline is drawn alone on a scratch frame, so what is already on the screen cannot be
    // mistaken for it when its first and last pixels are sought.
    ScreenFrame drawn(frame.width, frame.height);
    drawPolyline(drawn, outline, 1, LineStyle{0xFFFF, thickness_});
    // A pattern may paint black, entry 0, so pixels the fill never reached need a value outside
    // the palette to be told apart.
    constexpr std::uint8_t untouched = 0xFF;  // no palette entry
    ScreenFrame filled(frame.width, frame.height);
    std::fill(filled.pixels.begin(), filled.pixels.end(), untouched);
    fillPolygon(filled, outline, fill());
    for (int y = 0; y < frame.height; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < frame.width; ++x) {
        if (drawn.at(x, y) != 1) continue;
        if (first < 0) first = x;
        last = x;
      }
      // On a row without outline both bounds are -1 and the loop does not run. Outline pixels that
      // get overwritten in between are drawn again by `ellipse` afterwards.
      for (int x = first + 1; x < last; ++x) {
        const std::uint8_t entry = filled.pixels[filled.index(x, y)];
        if (entry != untouched) frame.pixels[frame.index(x, y)] = entry;
      }
    }
  }

  // Draws text with its top at y; returns where a following |T continues.
  int drawText(int x, int y, std::string_view bytes, int entry, const RipItem& item) {
    const RipTextRun run = measureRipText(bytes, font_, size_);
    // One note a picture is enough, so the flag stays set after the first estimated font.
    if (run.estimated && !estimateNoted_) {
      estimateNoted_ = true;
      note(item, "font " + text(font_) +
                     ": drawn with the widths of its stroked design (not measured on the "
                     "terminal)");
    }
    drawRipText(picture.frame, x, y, bytes, font_, size_, entry, run);
    // What a person reads of it: the characters drawn, up to the last that is not blank.
    RipText shown{x, y, x - 1, font_, size_, entry, {}};
    int reach = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      const int pitch = run.pitches[i];
      if (pitch == 0) continue;
      // Has to match the cut in drawBitmapText, or the recorded text would hold characters that
      // are not on the screen.
      if (font_ == 0 && x + reach + pitch > 640) break;
      reach += pitch;
      shown.text += static_cast<char>(byte);
      // Blanks add to `reach` but do not move the end: "AB" and two spaces at x 0 in font 0, size
      // 1, end at column 15, not 31.
      if (byte != ' ' && byte != 255 && byte != 0) shown.end = x + reach - 1;
    }
    while (!shown.text.empty() &&
           (shown.text.back() == ' ' || shown.text.back() == '\xFF' || shown.text.back() == '\0')) {
      shown.text.pop_back();
    }
    if (!shown.text.empty()) picture.texts.push_back(std::move(shown));
    // Uses the full advance, trailing blanks included, so a following |T starts after them.
    return x + run.advance;
  }

  // Puts one line of plain text into the text window, in font 0 and entry 7. The pen of |@ and |T
  // is not moved.
  void rawText(std::string_view line) {
    // A window whose right and bottom are both 0 shows no text.
    if (window_[2] == 0 && window_[3] == 0) return;
    const int cellHeight = windowSize_ >= 2 ? 14 : 8;
    const int cellWidth = (windowSize_ == 1 || windowSize_ == 3) ? 7 : windowSize_ == 4 ? 16 : 8;
    const int row = window_[1] + textRow_;
    // Lines below the window are dropped; nothing scrolls.
    if (row > window_[3]) return;
    ++textRow_;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Skips an escape sequence up to its final byte, 0x40 to 0x7E. The '[' lies in that range
      // but opens the sequence, so it does not end it.
      if (line[i] == '\x1b') {
        while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E && line[i] != '[')) ++i;
        continue;
      }
      plain += line[i];
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, window_[2] - window_[0] + 1));
    if (plain.size() > room) plain.resize(room);
    // drawText takes font and size from the members, so they are swapped for this call and put
    // back for the commands that follow.
    const int savedFont = font_, savedSize = size_;
    font_ = 0;
    size_ = 1;
    // Stands in for a command: an item is needed only for the estimate note, which font 0 does not
    // cause.
    RipItem none;
    drawText(window_[0] * cellWidth, row * cellHeight, plain, 7, none);
    font_ = savedFont;
    size_ = savedSize;
  }

  void button(const RipItem& item);

  std::array<int, 16> palette_ = defaultPalette;
  // Left, top, right and bottom in character cells, both ends included.
  std::array<int, 4> window_{0, 0, 79, 42};
  int windowSize_ = 0;
  // Lines of raw text placed since the window was set, erased or reset.
  int textRow_ = 0;
  int color_ = 15;
  int fillPattern_ = 1;
  int fillColor_ = 15;
  std::array<std::uint8_t, 8> custom_{};
  std::uint16_t linePattern_ = 0xFFFF;
  int thickness_ = 1;
  int font_ = 0;
  int size_ = 1;
  int penX_ = 0;
  int penY_ = 0;
  ButtonStyle style_;
  // Buttons with a host command since the last |* or |1K.
  int hostButtons_ = 0;
  bool estimateNoted_ = false;
};

void Painter::button(const RipItem& item) {
  const std::string_view a = item.args;
  int x0 = megaNum(a, 0), y0 = megaNum(a, 2), x1 = megaNum(a, 4), y1 = megaNum(a, 6);
  const int hotkey = megaNum(a, 8);
  std::array<std::string, 3> blocks;  // icon, label, host command
  // Characters 10 and 11 are not read; the texts begin at 12.
  std::string_view rest = a.size() > 12 ? a.substr(12) : std::string_view();
  for (std::size_t b = 0; b < 3 && !rest.empty(); ++b) {
    // Only the first two "<>" separate, so the host command may contain one itself. "<>1<>1^M"
    // gives an empty icon, the label 1 and the command 1^M.
    const std::size_t cut = b < 2 ? rest.find("<>") : std::string_view::npos;
    blocks[b] = std::string(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
  }
  const ButtonStyle& s = style_;
  // A size in the style replaces the second corner, but both dimensions must be set for that.
  if (s.width > 0 && s.height > 0) {
    x1 = x0 + s.width - 1;
    y1 = y0 + s.height - 1;
  }
  // Put in order before use, because the centring below relies on x0 <= x1 and y0 <= y1.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  RipButton shown{x0, y0, x1, y1, s.surface, (s.flags & 1024) != 0, {}, {}, {}, true};
  if (shown.mouse) {
    shown.hotkey = hotkeyText(hotkey);
    shown.command = blocks[2];
    shown.sends = shownHostCommand(blocks[2]);
    // The count rises only for a mouse button with a command. The 129th is still drawn and listed,
    // but marked as not responding.
    if (!blocks[2].empty() && ++hostButtons_ > 128) {
      shown.responds = false;
      note(item, "does not respond: the terminal answers 128 buttons with a host command at most");
    }
  }
  drawButton(picture.frame, s, x0, y0, x1, y1);
  if (!(s.flags & 256)) {
    note(item, "drawn without its face: it comes from an icon or the clipboard");
  }
  if (!blocks[1].empty()) {
    // Labels use the font and size of the last |Y, as the button style has none.
    const RipTextRun run = measureRipText(blocks[1], font_, size_);
    const FontRows rows = fontRows(font_, size_);
    const int inkHeight = rows.base - rows.top + 1;
    const int b = (s.flags & 512) ? s.bevel : 0;
    // Centred on the face, which ends a pixel before the corners.
    const int w = x1 - x0, h = y1 - y0;
    int lx = x0 + (w - run.inkWidth + 1) / 2;
    // Taking off rows.top centres the capitals rather than the line's top. In font 2 size 3 (rows
    // 2 to 6) on a button from y 48 to 55, ly is 48 + 1 - 2 = 47 and the capitals cover 49 to 53.
    int ly = y0 + (h - inkHeight) / 2 - rows.top;
    // clang-format off
    switch (s.orientation) {
      // Outside labels keep clear of the bevel, which widens the button by `b`. Here the baseline
      // lands at y0 - b - 2.
      case 0: ly = y0 - b - 2 - rows.base; break;
      case 1: lx = x0 - b - 3 - run.inkWidth; break;
      case 3: lx = x1 + b + 3; break;
      case 4: ly = y1 + b + 2 - rows.top; break;
      default: break;
    }
    // clang-format on
    if (s.flags & 32) drawText(lx + 1, ly + 1, blocks[1], s.shadowColor, item);
    // Drawn after the shadow, which lies one pixel right and down, so the label covers it where
    // they overlap.
    drawText(lx, ly, blocks[1], s.labelColor, item);
  }
  picture.buttons.push_back(std::move(shown));
}

}  // namespace

// The picture is a member of `painter`, so without the move the return would copy the whole frame.
RipPicture drawRipPicture(std::string_view bytes) {
  Painter painter;
  painter.run(readRipScript(bytes));
  return std::move(painter.picture);
}

}  // namespace zantor::preview
