#include "preview/rip_lettering.h"

#include <algorithm>
#include <array>

#include "menus/rip_fonts.h"
#include "preview/html_text.h"

namespace zantor::preview {

namespace {

// The size scales of the stroke fonts, sizes 1 to 10.
constexpr std::array<int, 11> scaleNumerator = {0, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr std::array<int, 11> scaleDenominator = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

// Where a font's ink starts below the y of the text, and its baseline, at size 4 (scale 1).
constexpr std::array<FontRows, 11> rowsAtSize4 = {{{0, 7},
                                                   {10, 31},
                                                   {3, 9},
                                                   {11, 32},
                                                   {11, 32},
                                                   {16, 37},
                                                   {14, 35},
                                                   {9, 30},
                                                   {13, 34},
                                                   {12, 54},
                                                   {19, 59}}};

}  // namespace

int clampedSize(int size) { return std::clamp(size, 1, 10); }

FontRows fontRows(int font, int size) {
  size = clampedSize(size);
  // Measured on the reference terminal for the styles zantor writes.
  if (font == 7 && size == 1) return {3, 18};
  if (font == 2 && size == 4) return {2, 9};
  if (font == 2 && size == 3) return {1, 6};
  if (font == 0) return {0, 7 * size};
  const FontRows rows = rowsAtSize4[static_cast<std::size_t>(std::clamp(font, 0, 10))];
  const auto num = scaleNumerator[static_cast<std::size_t>(size)];
  const auto den = scaleDenominator[static_cast<std::size_t>(size)];
  return {rows.top * num / den, rows.base * num / den};
}

RipTextRun measureRipText(std::string_view text, int font, int size) {
  RipTextRun run;
  size = clampedSize(size);
  run.pitches.resize(text.size());
  const auto num = scaleNumerator[static_cast<std::size_t>(size)];
  const auto den = scaleDenominator[static_cast<std::size_t>(size)];
  const RipFontStyle style = font == 0   ? RipFontStyle::bitmap
                             : font == 2 ? RipFontStyle::entry
                                         : RipFontStyle::title;
  run.estimated = font != 0 && font != 2 && font != 7;
  const RipFontWidths& widths = fontWidths(style);
  int unscaledSum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int unscaled = widths.unscaled[static_cast<unsigned char>(text[i])];
    const int pitch = font == 0 ? unscaled * size : unscaled * num / den;
    run.pitches[i] = pitch;
    run.inkWidth += pitch;
    unscaledSum += unscaled;
  }
  run.advance = font == 0 ? run.inkWidth : unscaledSum * num / den;
  return run;
}

std::string shownHostCommand(std::string_view command) {
  std::string out;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == '^' && i + 1 < command.size()) {
      const char next = command[i + 1];
      if (next == 'M' || next == 'm') {
        out += "\u23CE";
        ++i;
        continue;
      }
    }
    appendUtf8(out, static_cast<unsigned char>(c) < 0x80
                        ? static_cast<char32_t>(c)
                        : cp437Character(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string hotkeyText(int key) {
  if (key == 0) return "";
  if (key == 255) return "any key";
  if (key < 32) return "^" + std::string(1, static_cast<char>('@' + key));
  std::string out;
  appendUtf8(out, cp437Character(static_cast<unsigned char>(key)));
  return out;
}

}  // namespace zantor::preview
