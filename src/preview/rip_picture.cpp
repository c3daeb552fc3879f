#include "preview/rip_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "preview/html_text.h"
#include "preview/rip_canvas.h"
#include "preview/rip_lettering.h"
#include "preview/rip_script.h"

namespace zantor::preview {

namespace {

struct ButtonStyle {
  int width = 0, height = 0, orientation = 2, flags = 0, bevel = 0;
  int labelColor = 15, shadowColor = 0, bright = 15, dark = 8, surface = 7;
  int corner = 7;
};

std::string text(int value) { return std::to_string(value); }

class Painter {
 public:
  RipPicture picture;

  void run(const std::vector<RipItem>& items) {
    for (const RipItem& item : items) {
      if (item.rawText) {
        rawText(item.args);
      } else {
        command(item);
      }
    }
    picture.svg = canvas_.finish();
  }

 private:
  void note(const RipItem& item, const std::string& what) {
    // Notes are HTML: the command's name comes from the file.
    picture.notes.push_back("line " + text(item.line) + ": " + escaped(ripCommandName(item.name)) +
                            " " + what);
  }

  void command(const RipItem& item) {
    const std::string& a = item.args;
    auto n = [&](std::size_t index, std::size_t width = 2) { return megaNum(a, index, width); };
    const std::string& c = item.name;
    if (c == "*") {
      canvas_.clear();
      canvas_.resetPalette();
      window_ = {0, 0, 79, 42};
      textRow_ = 0;
      hostButtons_ = 0;
    } else if (c == "w") {
      window_ = {n(0), n(2), n(4), n(6)};
      windowSize_ = n(9, 1);
      textRow_ = 0;
    } else if (c == "c") {
      color_ = n(0) & 15;
    } else if (c == "S") {
      fillPattern_ = n(0);
      fillColor_ = n(2) & 15;
    } else if (c == "s") {
      std::array<std::uint8_t, 8> rows{};
      for (std::size_t r = 0; r < 8; ++r) rows[r] = static_cast<std::uint8_t>(n(2 * r));
      canvas_.setCustomPattern(rows);
      fillPattern_ = 12;
      fillColor_ = n(16) & 15;
    } else if (c == "Q") {
      for (int e = 0; e < 16; ++e) canvas_.setPalette(e, n(static_cast<std::size_t>(2 * e)));
    } else if (c == "a") {
      canvas_.setPalette(n(0), n(2));
    } else if (c == "Y") {
      font_ = n(0);
      size_ = clampedSize(n(4));
      if (n(2) != 0) note(item, "vertical text drawn horizontally");
    } else if (c == "@") {
      penX_ = drawText(n(0), n(2), std::string_view(a).substr(std::min<std::size_t>(4, a.size())),
                       color_, item);
      penY_ = n(2);
    } else if (c == "T") {
      penX_ = drawText(penX_, penY_, a, color_, item);
    } else if (c == "m") {
      penX_ = n(0);
      penY_ = n(2);
    } else if (c == "=") {
      const int style = n(0);
      constexpr std::array<std::uint16_t, 4> patterns = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};
      linePattern_ =
          style == 4 ? static_cast<std::uint16_t>(n(2, 4)) : patterns[std::min(style, 3)];
      thickness_ = n(6) >= 3 ? 3 : 1;
    } else if (c == "W") {
      if (n(0) != 0) note(item, "(XOR) drawn as normal drawing");
    } else if (c == "X") {
      canvas_.bar(n(0), n(2), n(0), n(2), RipCanvas::color(color_));
    } else if (c == "L") {
      canvas_.line(n(0), n(2), n(4), n(6), color_, thickness_, linePattern_);
    } else if (c == "R") {
      rectangle(n(0), n(2), n(4), n(6));
    } else if (c == "B") {
      canvas_.bar(n(0), n(2), n(4), n(6), canvas_.fillPaint(fillPattern_, fillColor_));
    } else if (c == "C") {
      ellipse(n(0), n(2), n(4), aspectRadius(n(4)), false);
    } else if (c == "o") {
      ellipse(n(0), n(2), n(4), n(6), true);
    } else if (c == "O" || c == "V" || c == "A" || c == "I" || c == "i") {
      const bool circular = c == "A" || c == "I";
      const int rx = n(8);
      const int ry = circular ? aspectRadius(rx) : n(10);
      arc(n(0), n(2), n(4), n(6), rx, ry, c == "I" || c == "i");
    } else if (c == "P" || c == "p" || c == "l") {
      std::vector<RipPoint> points;
      const int count = n(0);
      for (int p = 0; p < count && 4 * static_cast<std::size_t>(p) + 6 <= a.size(); ++p) {
        points.emplace_back(n(2 + 4 * static_cast<std::size_t>(p)),
                            n(4 + 4 * static_cast<std::size_t>(p)));
      }
      polygon(points, c != "l", c == "p");
    } else if (c == "Z") {
      canvas_.add("<path d=\"M" + half(n(0)) + "," + half(n(2)) + " C" + half(n(4)) + "," +
                  half(n(6)) + " " + half(n(8)) + "," + half(n(10)) + " " + half(n(12)) + "," +
                  half(n(14)) + "\" fill=\"none\" stroke=\"" + RipCanvas::color(color_) +
                  "\" stroke-width=\"" + text(thickness_) + "\"/>");
    } else if (c == "F") {
      fill(n(0), n(2), n(4) & 15, item);
    } else if (c == "E") {
      canvas_.clear();
    } else if (c == "e") {
      canvas_.bar(window_[0] * 8, window_[1] * 8, window_[2] * 8 + 7, window_[3] * 8 + 7,
                  RipCanvas::color(0));
      textRow_ = 0;
    } else if (c == "1B") {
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

  static std::string half(int value) { return text(value) + ".5"; }
  // A circle is drawn round on the EGA screen: its pixels are taller than wide.
  static int aspectRadius(int radius) { return static_cast<int>(std::lround(radius * 0.775)); }

  void rectangle(int x0, int y0, int x1, int y1) {
    canvas_.line(x0, y0, x1, y0, color_, thickness_, linePattern_);
    canvas_.line(x0, y1, x1, y1, color_, thickness_, linePattern_);
    canvas_.line(x0, y0, x0, y1, color_, thickness_, linePattern_);
    canvas_.line(x1, y0, x1, y1, color_, thickness_, linePattern_);
    RipShape shape{RipShape::Kind::rectangle, {{x0, y0}, {x1, y1}}, color_, {}};
    canvas_.shapes().push_back(shape);
  }

  void ellipse(int cx, int cy, int rx, int ry, bool filled) {
    RipShape shape{RipShape::Kind::ellipse, {{cx, cy}, {rx, ry}}, color_, {}};
    if (filled) canvas_.add(shape.filled(canvas_.fillPaint(fillPattern_, fillColor_)));
    shape.outline = "<ellipse cx=\"" + half(cx) + "\" cy=\"" + half(cy) + "\" rx=\"" + text(rx) +
                    "\" ry=\"" + text(ry) + "\" fill=\"none\" stroke=\"" +
                    RipCanvas::color(color_) + "\" stroke-width=\"" + text(thickness_) + "\"/>";
    canvas_.add(shape.outline);
    canvas_.shapes().push_back(shape);
  }

  void arc(int cx, int cy, int start, int end, int rx, int ry, bool pie) {
    if (start == end) return;
    auto point = [&](int degrees) {
      const double radians = degrees * 3.14159265358979 / 180.0;
      // Angles go counterclockwise from 3 o'clock; y grows downwards.
      char xy[64];
      std::snprintf(xy, sizeof xy, "%.2f,%.2f", cx + 0.5 + rx * std::cos(radians),
                    cy + 0.5 - ry * std::sin(radians));
      return std::string(xy);
    };
    int sweep = ((end - start) % 360 + 360) % 360;
    if (sweep == 0) sweep = 360;
    const int stop = sweep == 360 ? start + 359 : end;
    std::string d = (pie ? "M" + half(cx) + "," + half(cy) + " L" : "M") + point(start) + " A" +
                    text(rx) + "," + text(ry) + " 0 " + (sweep > 180 ? "1" : "0") + " 0 " +
                    point(stop) + (pie ? " Z" : "");
    canvas_.add("<path d=\"" + d + "\" fill=\"" +
                (pie ? canvas_.fillPaint(fillPattern_, fillColor_) : std::string("none")) +
                "\" stroke=\"" + RipCanvas::color(color_) + "\" stroke-width=\"" +
                text(thickness_) + "\"/>");
  }

  void polygon(const std::vector<RipPoint>& points, bool closed, bool filled) {
    if (points.size() < 2) return;
    RipShape shape{RipShape::Kind::polygon, points, color_, {}};
    if (filled) canvas_.add(shape.filled(canvas_.fillPaint(fillPattern_, fillColor_)));
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      canvas_.line(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second,
                   color_, thickness_, linePattern_);
    }
    if (closed) {
      canvas_.line(points.back().first, points.back().second, points.front().first,
                   points.front().second, color_, thickness_, linePattern_);
      canvas_.shapes().push_back(shape);
    }
  }

  // A flood fill spreads to the border colour: here the inside of the last closed outline
  // drawn in that colour around the point, drawn over and outlined again.
  void fill(int x, int y, int border, const RipItem& item) {
    auto& shapes = canvas_.shapes();
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
      if (shape->border != border || !shape->contains(x, y)) continue;
      canvas_.add(shape->filled(canvas_.fillPaint(fillPattern_, fillColor_)));
      if (!shape->outline.empty()) canvas_.add(shape->outline);
      if (shape->kind == RipShape::Kind::rectangle || shape->kind == RipShape::Kind::polygon) {
        const auto& p = shape->points;
        const std::vector<RipPoint> corners =
            shape->kind == RipShape::Kind::polygon
                ? p
                : std::vector<RipPoint>{{p[0].first, p[0].second},
                                        {p[1].first, p[0].second},
                                        {p[1].first, p[1].second},
                                        {p[0].first, p[1].second}};
        for (std::size_t i = 0; i < corners.size(); ++i) {
          const RipPoint& from = corners[i];
          const RipPoint& to = corners[(i + 1) % corners.size()];
          canvas_.line(from.first, from.second, to.first, to.second, border, 1, 0xFFFF);
        }
      }
      return;
    }
    note(item, "at (" + text(x) + ", " + text(y) +
                   ") not drawn: no outline of its border colour "
                   "is known around the point");
  }

  // Draws text with its top at y; returns where a following |T continues.
  int drawText(int x, int y, std::string_view bytes, int entry, const RipItem& item) {
    RipTextRun run = measureRipText(bytes, font_, size_);
    if (run.estimated && !estimateNoted_) {
      estimateNoted_ = true;
      note(item, "font " + text(font_) + ": drawn with the widths of font 7 (not measured)");
    }
    // Blanks at the end draw nothing: the glyphs are stretched over the pitches of the rest.
    std::string shown, blanks;
    int ink = 0, blankPitches = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      const int pitch = run.pitches[i];
      if (pitch == 0) continue;
      // The bitmap font leaves out a character that would cross the screen's right edge.
      if (font_ == 0 && x + ink + blankPitches + pitch > 640) break;
      if (byte == ' ' || byte == 255 || byte == 0) {
        blanks += ' ';
        blankPitches += pitch;
        continue;
      }
      shown += blanks;
      ink += blankPitches + pitch;
      blanks.clear();
      blankPitches = 0;
      appendUtf8(shown, cp437Character(byte));
    }
    if (ink > 0) {
      const FontRows rows = fontRows(font_, size_);
      const double em = font_ == 0 ? 9.5 * size_ : (rows.base - rows.top) / 0.72;
      std::string escapedText;
      appendEscaped(escapedText, shown);
      char fontSize[32];
      std::snprintf(fontSize, sizeof fontSize, "%.1f", em);
      canvas_.add("<text class=\"rf rf" + text(font_) + "\" x=\"" + text(x) + "\" y=\"" +
                  text(y + rows.base) + "\" font-size=\"" + fontSize + "\" textLength=\"" +
                  text(ink) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
                  RipCanvas::color(entry) + "\" data-x=\"" + text(x) + "\" data-y=\"" + text(y) +
                  "\" data-end=\"" + text(x + ink - 1) + "\" data-font=\"" + text(font_) +
                  "\" data-size=\"" + text(size_) + "\">" + escapedText + "</text>");
    }
    return x + run.advance;
  }

  void rawText(std::string_view line) {
    if (window_[2] == 0 && window_[3] == 0) return;
    const int cellHeight = windowSize_ >= 2 ? 14 : 8;
    const int cellWidth = (windowSize_ == 1 || windowSize_ == 3) ? 7 : windowSize_ == 4 ? 16 : 8;
    const int row = window_[1] + textRow_;
    if (row > window_[3]) return;
    ++textRow_;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b') {
        while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E && line[i] != '[')) ++i;
        continue;
      }
      plain += line[i];
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, window_[2] - window_[0] + 1));
    if (plain.size() > room) plain.resize(room);
    const int savedFont = font_, savedSize = size_;
    font_ = 0;
    size_ = 1;
    RipItem none;
    drawText(window_[0] * cellWidth, row * cellHeight, plain, 7, none);
    font_ = savedFont;
    size_ = savedSize;
  }

  void button(const RipItem& item);

  RipCanvas canvas_;
  std::array<int, 4> window_{0, 0, 79, 42};
  int windowSize_ = 0;
  int textRow_ = 0;
  int color_ = 15;
  int fillPattern_ = 1;
  int fillColor_ = 15;
  std::uint16_t linePattern_ = 0xFFFF;
  int thickness_ = 1;
  int font_ = 0;
  int size_ = 1;
  int penX_ = 0;
  int penY_ = 0;
  ButtonStyle style_;
  int hostButtons_ = 0;
  bool estimateNoted_ = false;
};

void Painter::button(const RipItem& item) {
  const std::string_view a = item.args;
  int x0 = megaNum(a, 0), y0 = megaNum(a, 2), x1 = megaNum(a, 4), y1 = megaNum(a, 6);
  const int hotkey = megaNum(a, 8);
  std::array<std::string, 3> blocks;  // icon, label, host command
  std::string_view rest = a.size() > 12 ? a.substr(12) : std::string_view();
  for (std::size_t b = 0; b < 3 && !rest.empty(); ++b) {
    const std::size_t cut = b < 2 ? rest.find("<>") : std::string_view::npos;
    blocks[b] = std::string(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
  }
  const ButtonStyle& s = style_;
  if (s.width > 0 && s.height > 0) {
    x1 = x0 + s.width - 1;
    y1 = y0 + s.height - 1;
  }
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const bool mouse = (s.flags & 1024) != 0;
  std::string group = "<g class=\"button\" data-x0=\"" + text(x0) + "\" data-y0=\"" + text(y0) +
                      "\" data-x1=\"" + text(x1) + "\" data-y1=\"" + text(y1) + "\"";
  if (mouse) {
    const std::string key = hotkeyText(hotkey);
    const std::string sends = shownHostCommand(blocks[2]);
    group += " data-hotkey=\"" + escaped(key) + "\" data-command=\"";
    appendCp437(group, blocks[2]);
    group += "\" data-sends=\"" + escaped(sends) + "\"";
    if (!blocks[2].empty() && ++hostButtons_ > 128) {
      group += " data-responds=\"no\"";
      note(item, "does not respond: the terminal answers 128 buttons with a host command at most");
    }
    group += "><title>" +
             escaped((key.empty() ? "no hotkey" : "hotkey " + key) +
                     (sends.empty() ? "" : ", sends " + sends)) +
             "</title";
  }
  canvas_.add(group + ">");
  const int b = (s.flags & 512) ? s.bevel : 0;
  const std::string bright = RipCanvas::color(s.bright);
  const std::string dark = RipCanvas::color(s.dark);
  if (s.flags & 16) {
    // The recess: a black frame a pixel outside the bevel, lit from the lower right.
    const int X0 = x0 - b - 1, Y0 = y0 - b - 1, X1 = x1 + b + 1, Y1 = y1 + b + 1;
    const std::string black = RipCanvas::color(0);
    canvas_.bar(X0, Y0, X1, Y0, black);
    canvas_.bar(X0, Y0, X0, Y1, black);
    canvas_.bar(X0 - 1, Y0 - 1, X1, Y0 - 1, dark);
    canvas_.bar(X0 - 1, Y0 - 1, X0 - 1, Y1, dark);
    canvas_.bar(X1, Y0, X1, Y1, bright);
    canvas_.bar(X0, Y1, X1, Y1, bright);
  }
  if (b > 0) {
    canvas_.bar(x0 - b, y0 - b, x1 + b, y0 - 1, bright);
    canvas_.bar(x0 - b, y0 - b, x0 - 1, y1 + b, bright);
    canvas_.bar(x0 - b, y1 + 1, x1 + b, y1 + b, dark);
    canvas_.bar(x1 + 1, y0 - b, x1 + b, y1 + b, dark);
    canvas_.bar(x1 + 1, y0 - b, x1 + b, y0 - 1, RipCanvas::color(s.corner));
    canvas_.bar(x0 - b, y1 + 1, x0 - 1, y1 + b, RipCanvas::color(s.corner));
  }
  const std::string box = "x=\"" + text(x0) + "\" y=\"" + text(y0) + "\" width=\"" +
                          text(x1 - x0 + 1) + "\" height=\"" + text(y1 - y0 + 1) + "\"";
  if (s.flags & 256) {
    canvas_.add("<rect class=\"face\" " + box + " fill=\"" + RipCanvas::color(s.surface) + "\"/>");
  } else {
    canvas_.add("<rect class=\"face\" " + box + " fill=\"none\" stroke=\"" +
                RipCanvas::color(s.surface) + "\" stroke-dasharray=\"2 2\"/>");
    note(item, "drawn as an outline: its face comes from an icon or the clipboard");
  }
  if (s.flags & 32768) {
    canvas_.bar(x0 + 1, y0 + 1, x1 - 1, y0 + 1, dark);
    canvas_.bar(x0 + 1, y0 + 1, x0 + 1, y1 - 1, dark);
    canvas_.bar(x0 + 1, y1 - 1, x1 - 1, y1 - 1, bright);
    canvas_.bar(x1 - 1, y0 + 1, x1 - 1, y1 - 1, bright);
  }
  if (s.flags & 8) {
    const auto [ix, iy] = chiselInset(y1 - y0 + 1);
    const int cx0 = x0 + ix, cy0 = y0 + iy, cx1 = x1 - ix, cy1 = y1 - iy;
    for (int k = 0; k < 2; ++k) {
      const std::string& paint = k == 0 ? dark : bright;
      canvas_.bar(cx0 + k, cy0 + k, cx1 - 1 + k, cy0 + k, paint);
      canvas_.bar(cx0 + k, cy1 - 1 + k, cx1 - 1 + k, cy1 - 1 + k, paint);
      canvas_.bar(cx0 + k, cy0 + k, cx0 + k, cy1 - 1 + k, paint);
      canvas_.bar(cx1 - 1 + k, cy0 + k, cx1 - 1 + k, cy1 - 1 + k, paint);
    }
  }
  if (!blocks[1].empty()) {
    const RipTextRun run = measureRipText(blocks[1], font_, size_);
    const FontRows rows = fontRows(font_, size_);
    const int inkHeight = rows.base - rows.top;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    int lx = x0 + (w - run.inkWidth) / 2;
    int ly = y0 + (h - inkHeight) / 2 - rows.top;
    // clang-format off
    switch (s.orientation) {
      case 0: ly = y0 - b - 2 - rows.base; break;
      case 1: lx = x0 - b - 3 - run.inkWidth; break;
      case 3: lx = x1 + b + 3; break;
      case 4: ly = y1 + b + 2 - rows.top; break;
      default: break;
    }
    // clang-format on
    if (s.flags & 32) drawText(lx + 1, ly + 1, blocks[1], s.shadowColor, item);
    drawText(lx, ly, blocks[1], s.labelColor, item);
  }
  canvas_.add("<rect class=\"hit\" x=\"" + text(x0 - b) + "\" y=\"" + text(y0 - b) + "\" width=\"" +
              text(x1 - x0 + 1 + 2 * b) + "\" height=\"" + text(y1 - y0 + 1 + 2 * b) +
              "\" fill=\"transparent\"/></g>");
}

}  // namespace

RipPicture drawRipPicture(std::string_view bytes) {
  Painter painter;
  painter.run(readRipScript(bytes));
  return painter.picture;
}

}  // namespace zantor::preview
