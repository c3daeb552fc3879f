#include "preview/terminal_fonts.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "preview/html_text.h"
#include "preview/packaged_fonts.h"

namespace zantor::preview {

namespace {

// A PSF 1 console font: magic 0x36 0x04, a mode byte (bit 0: 512 glyphs, bit 1: a Unicode
// table follows), the glyph height; then the glyphs, one byte a row; then per glyph its
// Unicode characters as 16-bit little-endian numbers, 0xFFFE starting a sequence (skipped)
// and 0xFFFF ending the glyph's list.
struct ConsoleFont {
  int height = 0;
  std::string_view glyphs;
  std::unordered_map<char32_t, std::size_t> glyphOf;
};

ConsoleFont readConsoleFont(std::string_view bytes) {
  ConsoleFont font;
  if (bytes.size() < 4 || bytes[0] != '\x36' || bytes[1] != '\x04') return font;
  const auto mode = static_cast<unsigned char>(bytes[2]);
  const int height = static_cast<unsigned char>(bytes[3]);
  const std::size_t count = (mode & 1) ? 512 : 256;
  if (bytes.size() < 4 + count * static_cast<std::size_t>(height)) return font;
  font.height = height;
  font.glyphs = bytes.substr(4, count * static_cast<std::size_t>(height));
  if (!(mode & 6)) return font;
  std::size_t glyph = 0;
  bool inSequence = false;
  for (std::size_t at = 4 + font.glyphs.size(); at + 1 < bytes.size() && glyph < count; at += 2) {
    const char32_t unit = static_cast<unsigned char>(bytes[at]) |
                          static_cast<char32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    if (unit == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (unit == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.glyphOf.emplace(unit, glyph);
    }
  }
  return font;
}

// The characters code page 437 shows for its bytes, with the forms some fonts list the
// pointers under instead.
std::vector<char32_t> spellingsOf(unsigned char byte) {
  const char32_t c = cp437Character(byte);
  if (c == U'\u25BA') return {c, U'\u25B6', U'\u25B8'};
  if (c == U'\u25C4') return {c, U'\u25C0', U'\u25C2'};
  return {c};
}

// Each glyph from the first of the fonts that has it; a font of twice the height stands in,
// two rows to one, where none of those of the right height has it.
BitmapFont buildFont(int height, std::initializer_list<std::string_view> names,
                     const BitmapFont* taller) {
  std::vector<ConsoleFont> fonts;
  for (std::string_view name : names) {
    ConsoleFont font = readConsoleFont(packagedFont(name));
    if (font.height == height) fonts.push_back(std::move(font));
  }
  BitmapFont out;
  out.height = height;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 255) continue;  // a blank, as byte 0
    bool found = false;
    for (const ConsoleFont& font : fonts) {
      for (char32_t c : spellingsOf(static_cast<unsigned char>(byte))) {
        const auto glyph = font.glyphOf.find(c);
        if (glyph == font.glyphOf.end()) continue;
        const std::string_view rows = font.glyphs.substr(
            glyph->second * static_cast<std::size_t>(height), static_cast<std::size_t>(height));
        for (int r = 0; r < height; ++r) {
          out.rows[static_cast<std::size_t>(byte)][static_cast<std::size_t>(r)] =
              static_cast<std::uint8_t>(rows[static_cast<std::size_t>(r)]);
        }
        found = true;
        break;
      }
      if (found) break;
    }
    if (!found && taller) {
      const auto& tall = taller->rows[static_cast<std::size_t>(byte)];
      for (int r = 0; r < height; ++r) {
        out.rows[static_cast<std::size_t>(byte)][static_cast<std::size_t>(r)] =
            tall[static_cast<std::size_t>(2 * r)] | tall[static_cast<std::size_t>(2 * r + 1)];
      }
    }
  }
  return out;
}

// A Hershey font file (.jhf): one glyph after another for the characters from 32 on, each a
// five-column number, a three-column count of coordinate pairs, then the pairs, each coordinate
// a character's distance from 'R'; the first pair is the glyph's left and right edge, and
// " R" lifts the pen. A glyph's pairs may go on over the next lines.
StrokeFont readStrokeFont(std::string_view text) {
  StrokeFont font;
  std::size_t at = 0;
  auto next = [&]() -> int {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    return at < text.size() ? static_cast<unsigned char>(text[at++]) : -1;
  };
  for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (at + 8 > text.size()) break;
    int count = 0;
    for (char c : text.substr(at + 5, 3)) {
      if (c >= '0' && c <= '9') count = count * 10 + (c - '0');
    }
    at += 8;
    StrokeGlyph& glyph = font.glyphs[g];
    std::vector<std::pair<int, int>> stroke;
    for (int p = 0; p < count; ++p) {
      const int x = next(), y = next();
      if (x < 0 || y < 0) break;
      if (p == 0) {
        glyph.left = x - 'R';
        glyph.right = y - 'R';
      } else if (x == ' ' && y == 'R') {
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        stroke.clear();
      } else {
        stroke.emplace_back(x - 'R', y - 'R');
      }
    }
    if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
  }
  // The capitals stand where 'H' does.
  const StrokeGlyph& h = font.glyphs['H' - 32];
  int top = 0, bottom = 0;
  bool any = false;
  for (const auto& stroke : h.strokes) {
    for (const auto& point : stroke) {
      top = any ? std::min(top, point.second) : point.second;
      bottom = any ? std::max(bottom, point.second) : point.second;
      any = true;
    }
  }
  font.capTop = top;
  font.baseline = any ? bottom : 1;
  return font;
}

// Letters with accents in code page 437 (128-165), drawn as their plain letters.
constexpr std::string_view plainLetters = "CueaaaaceeeiiiAAE  ooouuyOUc Y faiounN";

}  // namespace

const StrokeGlyph* StrokeFont::glyph(unsigned char c) const {
  if (c >= 128 && c - 128 < static_cast<int>(plainLetters.size())) {
    c = static_cast<unsigned char>(plainLetters[c - 128]);
  }
  if (c < 32 || c > 126) return nullptr;
  return &glyphs[c - 32];
}

const BitmapFont& ibmFont(int height) {
  static const BitmapFont tall = buildFont(
      16, {"Uni2-VGA16.psf", "FullGreek-VGA16.psf", "Uni1-VGA16.psf", "Lat15-VGA16.psf"}, nullptr);
  static const BitmapFont small =
      buildFont(8, {"Uni2-VGA8.psf", "FullGreek-VGA8.psf", "Uni1-VGA8.psf"}, &tall);
  return height == 16 ? tall : small;
}

const StrokeFont& strokeFont(int font) {
  // The Hershey designs nearest to each RIP font: triplex, small, sans serif, gothic, script,
  // simplex, triplex script, complex, european, bold.
  static const std::array<StrokeFont, 10> fonts = [] {
    constexpr std::array<std::string_view, 10> files = {
        "rowmant.jhf", "rowmans.jhf", "futural.jhf", "gothgbt.jhf", "scripts.jhf",
        "futural.jhf", "timesi.jhf",  "rowmand.jhf", "futuram.jhf", "timesrb.jhf"};
    std::array<StrokeFont, 10> all;
    for (std::size_t f = 0; f < files.size(); ++f) all[f] = readStrokeFont(packagedFont(files[f]));
    return all;
  }();
  return fonts[static_cast<std::size_t>(font >= 1 && font <= 10 ? font - 1 : 0)];
}

}  // namespace zantor::preview
