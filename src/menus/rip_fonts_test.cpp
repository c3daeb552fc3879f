/*
 * Holds the width tables to outside measurements and to a few fixed numbers. The first test reads
 * arrays of 256 widths from a shared JSON file through a small text scan and compares them,
 * character by character, with what the two width functions return. It is skipped where that file
 * is absent, so the second test keeps its expected pitches in the code and runs regardless.
 */
#include "menus/rip_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zantor {
namespace {

// The numbers of one array of the measured width file, found by its key; empty when absent.
std::vector<int> widthArray(const std::string& json, const std::string& key) {
  std::vector<int> values;
  // The quotes are part of the search, so "font7size1" does not stop at "font7size1_unscaled",
  // whose name goes on where the closing quote is expected.
  std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return values;
  at = json.find('[', at);
  std::size_t end = json.find(']', at);
  if (at == std::string::npos || end == std::string::npos) return values;
  const char* p = json.c_str() + at + 1;
  const char* stop = json.c_str() + end;
  while (p < stop) {
    char* next = nullptr;
    long value = std::strtol(p, &next, 10);
    // No number starts here, as at a comma: stepping one character keeps the loop from standing
    // still.
    if (next == p) {
      ++p;
      continue;
    }
    values.push_back(static_cast<int>(value));
    p = next;
  }
  return values;
}

TEST(RipFonts, TablesMatchTheMeasuredWidths) {
  const std::filesystem::path widths = testing::sharedData("rip-fonts.json");
  if (widths.empty()) GTEST_SKIP() << testing::withoutSharedData("rip-fonts.json");
  const std::string json = testing::readFile(widths);
  struct Table {
    const char* key;
    RipFontStyle style;
    // A pointer to the width function lets one loop check pitches and unscaled widths alike.
    int (*width)(RipFontStyle, unsigned char);
  } tables[] = {
      {"font7size1", RipFontStyle::title, glyphPitch},
      {"font2size4", RipFontStyle::entry, glyphPitch},
      {"font2size3", RipFontStyle::label, glyphPitch},
      {"font0size1", RipFontStyle::bitmap, glyphPitch},
      {"font7size1_unscaled", RipFontStyle::title, unscaledWidth},
      {"font2_unscaled", RipFontStyle::entry, unscaledWidth},
  };
  for (const Table& table : tables) {
    std::vector<int> measured = widthArray(json, table.key);
    // A missing key gives an empty array, so the test has to stop here before the loop indexes it.
    ASSERT_EQ(measured.size(), 256u) << table.key;
    for (int c = 0; c < 256; ++c) {
      // The unscaled tables give 255 no width; it advances like a blank all the same.
      int expected = c == 255 && std::string(table.key).ends_with("unscaled")
                         ? measured[' ']
                         : measured[static_cast<std::size_t>(c)];
      EXPECT_EQ(table.width(table.style, static_cast<unsigned char>(c)), expected)
          << table.key << " character " << c;
    }
  }
}

TEST(RipFonts, KnownWidths) {
  struct Case {
    RipFontStyle style;
    unsigned char c;
    int pitch;
  } cases[] = {
      {RipFontStyle::title, ' ', 9},  {RipFontStyle::title, '0', 11},
      {RipFontStyle::title, 'i', 7},  {RipFontStyle::title, 'W', 14},
      {RipFontStyle::title, 'm', 21}, {RipFontStyle::entry, '!', 3},
      {RipFontStyle::entry, '%', 7},  {RipFontStyle::entry, 'a', 6},
      {RipFontStyle::label, '1', 4},  {RipFontStyle::bitmap, 200, 8},
      {RipFontStyle::bitmap, 31, 8},  {RipFontStyle::title, 255, 9},
      {RipFontStyle::entry, 10, 0},   {RipFontStyle::bitmap, '\t', 8},
      {RipFontStyle::bitmap, 10, 0},  {RipFontStyle::bitmap, 13, 0},
      {RipFontStyle::entry, '\t', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(glyphPitch(c.style, c.c), c.pitch) << int(c.c);
  // A |T continues where the scaled sum ends, past the sum of truncated pitches.
  EXPECT_EQ(scaledAdvance(RipFontStyle::title, 16 + 16), 19);
  // Two pitches of 9 make 18, one pixel short of the 19 that the sum of 32 gives when it is scaled
  // and truncated once.
  EXPECT_EQ(glyphPitch(RipFontStyle::title, ' ') * 2, 18);
}

}  // namespace
}  // namespace zantor
