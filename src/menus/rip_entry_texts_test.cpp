/*
 * Lists of names are laid out as entry places, run through shownEntryTexts and checked for two
 * promises: a text stays within its place, and entries of different names do not look the same.
 * Fixed lists pin the exact texts for the ways names can be alike, and seeded random lists try the
 * promises on many more. The RIP tests share expectFitAndToldApart, which measures pixels and
 * characters; the text screen test makes its own checks, in columns and with Ctrl-A codes left
 * whole. Comparisons between entries use what is drawn, since differing strings can look alike.
 */
#include "menus/rip_entry_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "menus/asc_columns.h"
#include "menus/rip_text.h"

namespace zantor {
namespace {

// The first column of four: from x 39 to 3 pixels of background before the next button.
std::vector<EntryPlace> fourColumnPlaces(const std::vector<std::string>& names) {
  // The places hold views of the names, so the caller's vector must outlive them and stay
  // unchanged; a temporary list would leave them dangling.
  std::vector<EntryPlace> places;
  for (const std::string& name : names) places.push_back({name, RipFontStyle::entry, 39, 165, 21});
  return places;
}

// Every text fits its place, and no two entries of different names show the same drawing.
void expectFitAndToldApart(const std::vector<EntryPlace>& places,
                           const std::vector<std::string>& shown) {
  // Fatal, unlike the checks below: with sizes that differ, the loops would index past the end of
  // one of the vectors.
  ASSERT_EQ(shown.size(), places.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const EntryPlace& p = places[i];
    EXPECT_LE(shown[i].size(), p.maxLength) << shown[i];
    EXPECT_LE(lastPixel(p.style, p.x, shown[i], true), p.lastX) << shown[i];
    for (std::size_t j = 0; j < i; ++j) {
      // Entries of one name may share a text; no end or number is owed to them.
      if (places[i].name == places[j].name) continue;
      EXPECT_NE(drawnText(p.style, shown[i]), drawnText(places[j].style, shown[j]))
          << "entries " << j + 1 << " and " << i + 1 << ": " << shown[i];
    }
  }
}

std::vector<std::string> numbered(const std::string& start, int count, int width,
                                  const std::string& end = "") {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) {
    std::string digits = std::to_string(n);
    // Pads with zeros to `width` digits: 7 at width 2 gives 07. The width must be at least the
    // number of digits in `count`, as the unsigned subtraction would otherwise wrap to a huge
    // length.
    names.push_back(start + std::string(static_cast<std::size_t>(width) - digits.size(), '0') +
                    digits + end);
  }
  return names;
}

TEST(EntryTexts, AlikeCutEntriesKeepWhatTellsThemApart) {
  const std::vector<std::string> names = {
      "Synchronet Programming (Baja)",
      "Synchronet Programming (JavaScript)",
      "Synchronet Programming (C/C++ and CVS)",
      "General",
      "General",
      "Synchronet Configuration (ANSI)",
      "Synchronet Configuration (dumb)",
      "Synchronet Announcements",
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1",
      "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA2",
  };
  std::vector<EntryPlace> places = fourColumnPlaces(names);
  std::vector<std::string> shown = shownEntryTexts(places);
  expectFitAndToldApart(places, shown);
  EXPECT_EQ(shown[3], "General");
  EXPECT_EQ(shown[4], "General");
  EXPECT_EQ(shown[7], "Synchronet Announceme");  // cut, but like no other
  // The names part at the B and J after the parenthesis, and the end is kept from the start of
  // that word. (Baja) takes 6 characters and the mark 2, which leaves 21 - 8 = 13 for the start.
  EXPECT_EQ(shown[0], "Synchronet Pr..(Baja)");
  EXPECT_EQ(shown[2], "Sync..(C/C++ and CVS)");
  EXPECT_EQ(shown[5], "Synchronet Co..(ANSI)");
  // With no blank or punctuation, the word and the run of letters and digits both start at 0,
  // which is no kept end. The run of digits is left: 18 + 2 + 1 = 21 characters.
  EXPECT_EQ(shown[8], "AAAAAAAAAAAAAAAAAA..1");
}

// The kinds of alike names that once showed the same text, with what each now shows.
TEST(EntryTexts, EachKindOfAlikeNamesIsToldApart) {
  // In the last case the four names first part at X and Z, where the end is too long and is cut to
  // the same y's for each pair. Each pair then parts at its final digit, which gives ..1 and ..2
  // twice over. Only the check across the whole list sees that, so entries 2 and 3 get their
  // numbers, #3 and #4, while 0 and 1 keep their texts.
  struct Case {
    const char* what;
    std::vector<std::string> names;
    // Three dots in a row are the name's own dot and the mark: 13 characters up to that dot, 2 for
    // the mark and 6 for part01 make 21.
    std::vector<std::pair<std::size_t, std::string>> texts;  // of some entries, by index
  } cases[] = {
      {"a differing part with no blank before it",
       numbered("alt.binaries.multimedia.part", 12, 2),
       {{0, "alt.binaries...part01"}, {10, "alt.binaries...part11"}, {1, "alt.binaries...part02"}}},
      {"differing digits with no blank before them",
       numbered("SoftwareCollection", 50, 4),
       {{0, "SoftwareCollect..0001"}, {9, "SoftwareCollect..0010"}, {19, "SoftwareCollect..0020"}}},
      {"a differing middle and a long shared end",
       {"The Guide to Synchronet, part one: the complete reference",
        "The Guide to Synchronet, part two: the complete reference",
        "The Guide to Synchronet, part three: the complete reference"},
       {{0, "..one: the complete r"}, {1, "..two: the complete r"}}},
      {"a name shown whole that the others start with",
       {"alt.binaries.multimed", "alt.binaries.multimedia.one", "alt.binaries.multimedia.two"},
       {{0, "alt.binaries.multimed"}, {1, "alt.b..multimedia.one"}}},
      {"names that part again past the room of an end",
       {"Long shared start X" + std::string(30, 'y') + "1",
        "Long shared start X" + std::string(30, 'y') + "2",
        "Long shared start Z" + std::string(30, 'y') + "1"},
       {{0, "Long shared start ..1"}, {1, "Long shared start ..2"}, {2, "Long shared start Zyy"}}},
      {"names that no start and end can tell apart",
       {"Long shared start of all names X" + std::string(30, 'y') + "1",
        "Long shared start of all names X" + std::string(30, 'y') + "2",
        "Long shared start of all names Z" + std::string(30, 'y') + "1",
        "Long shared start of all names Z" + std::string(30, 'y') + "2"},
       {{0, "Long shared start ..1"},
        {1, "Long shared start ..2"},
        {2, "Long shared start..#3"},
        {3, "Long shared start..#4"}}},
  };
  for (const Case& c : cases) {
    std::vector<EntryPlace> places = fourColumnPlaces(c.names);
    std::vector<std::string> shown = shownEntryTexts(places);
    SCOPED_TRACE(c.what);
    expectFitAndToldApart(places, shown);
    for (const auto& [index, text] : c.texts) EXPECT_EQ(shown[index], text) << index;
  }
}

// Names told apart only by what the terminal does not draw, or draws alike.
TEST(EntryTexts, NamesThatDrawAlikeAreNumbered) {
  const std::vector<std::string> names = {"Chat", "Chat\x02", "Ch\tat", "Chat\xff", "Chat "};
  std::vector<EntryPlace> places = fourColumnPlaces(names);
  // No name here is cut, so no end is kept and the numbers alone can tell them apart. The first
  // entry shown whole keeps its text, and the number counts from 1: index 1 gets #2.
  std::vector<std::string> shown = shownEntryTexts(places);
  expectFitAndToldApart(places, shown);
  EXPECT_EQ(shown[0], "Chat");
  // Compared as drawn because the text still holds the undrawn character of its name. For index 3
  // that character is 255, which shows as a blank once the mark follows it.
  EXPECT_EQ(drawnText(RipFontStyle::entry, shown[1]), "Chat..#2");
  EXPECT_EQ(drawnText(RipFontStyle::entry, shown[2]), "Chat..#3");
  EXPECT_EQ(drawnText(RipFontStyle::entry, shown[3]), "Chat ..#4");
  EXPECT_EQ(drawnText(RipFontStyle::entry, shown[4]), "Chat ..#5");
  // The bitmap font draws the control characters: there they tell the names apart.
  for (EntryPlace& place : places) place = {place.name, RipFontStyle::bitmap, 175, 627, 57};
  shown = shownEntryTexts(places);
  expectFitAndToldApart(places, shown);
  EXPECT_EQ(shown[1], "Chat\x02");
  EXPECT_EQ(drawnText(RipFontStyle::bitmap, "A\nB\rC\x01\xff"), "ABC\x01");
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x01B
  // would be read as one character.
  EXPECT_EQ(drawnText(RipFontStyle::entry,
                      " A\xff\x01"
                      "B \xff"),
            " A B");
}

// Random names of few characters, many alike, in every column's places: always told apart.
TEST(EntryTexts, RandomAlikeNamesAreAlwaysToldApart) {
  // A fixed seed and plain remainders give the same names on each run, so a failing round can be
  // repeated.
  std::mt19937 generator(29);
  // The repeated T makes long shared starts likely. Dots and digits imitate the mark and kept
  // ends, while \x02 and \xff are dropped or shown as a blank by the stroke fonts.
  const std::string alphabet = "TTTTTTT $$$\\|!9100..\x02\x7f\xb0\xff";
  struct Place {
    RipFontStyle style;
    int x;
    int lastX;
    std::size_t maxLength;
  } columns[] = {{RipFontStyle::bitmap, 175, 627, 57},
                 {RipFontStyle::entry, 54, 327, 48},
                 {RipFontStyle::entry, 39, 216, 30},
                 {RipFontStyle::entry, 39, 165, 21},
                 {RipFontStyle::entry, 498, 627, 21}};
  for (int round = 0; round < 300; ++round) {
    const Place& column = columns[static_cast<std::size_t>(round) % std::size(columns)];
    std::vector<std::string> names(12);
    // With five columns, round % 5 is also the column's index, so each column has its own range of
    // lengths: the first, with room for 57, gets 54 to 61 characters, and the last, with room for
    // 21, gets 22 to 29 and so has every name cut.
    const std::size_t shortest = column.maxLength - 3 + static_cast<std::size_t>(round % 5);
    for (std::string& name : names) {
      std::size_t length = shortest + generator() % 8;
      for (std::size_t k = 0; k < length; ++k) name += alphabet[generator() % alphabet.size()];
    }
    std::vector<EntryPlace> places;
    for (const std::string& name : names) {
      places.push_back({name, column.style, column.x, column.lastX, column.maxLength});
    }
    SCOPED_TRACE("round " + std::to_string(round));
    expectFitAndToldApart(places, shownEntryTexts(places));
  }
}

// On a text screen a place is a count of columns, Synchronet's Ctrl-A codes take none, and a
// name is never cut inside one: alike names are told apart as in a RIP menu.
TEST(EntryTexts, NamesOnATextScreenAreToldApartByColumns) {
  const std::vector<std::string> names = {
      "Synchronet Programming (Baja)",
      "Synchronet Programming (JavaScript)",
      "\1halt.binaries.\1cmultimedia.part01",
      "\1halt.binaries.\1cmultimedia.part11",
      "Hobby Corner",
  };
  std::vector<EntryPlace> places;
  for (const std::string& name : names) places.push_back(ascEntryPlace(name, 24));
  const std::vector<std::string> shown = shownEntryTexts(places);
  // 16 columns of the start, 2 of the mark and 6 of the end fill the 24. The part01 text has 28
  // characters for the same 24 columns, as its two codes take none.
  EXPECT_EQ(shown[0], "Synchronet Progr..(Baja)");
  EXPECT_EQ(shown[1], "Synchronet..(JavaScript)");
  EXPECT_EQ(shown[2], "\1halt.binaries.\1cmul..part01");
  EXPECT_EQ(shown[3], "\1halt.binaries.\1cmul..part11");
  EXPECT_EQ(shown[4], "Hobby Corner");
  std::mt19937 generator(40);
  const std::string alphabet = "AAAAAA  \1\1hc..09@\x1b[m";
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> random(12);
    for (std::string& name : random) {
      const std::size_t length = 20 + generator() % 12;
      for (std::size_t k = 0; k < length; ++k) name += alphabet[generator() % alphabet.size()];
    }
    // The places still view names of the list before, which are gone by now in all rounds but the
    // first.
    places.clear();
    for (const std::string& name : random) places.push_back(ascEntryPlace(name, 20));
    const std::vector<std::string> texts = shownEntryTexts(places);
    SCOPED_TRACE("round " + std::to_string(round));
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_LE(visibleColumns(texts[i]), 20u) << texts[i];
      // The text starts with a start of the name cut between its codes, and the rest is the
      // mark and what follows it.
      bool startsWell = false;
      // Tries each length of start, from none, for a text that begins with the mark, to the whole
      // name. The starts_with test must come before substr(k), which throws when k is past the end
      // of the text.
      for (std::size_t k = 0; k <= random[i].size() && !startsWell; ++k) {
        const std::string start = random[i].substr(0, k);
        startsWell = cutsBetweenCodes(random[i], k) && texts[i].starts_with(start) &&
                     (texts[i] == start || texts[i].substr(k).starts_with(keptEndMark));
      }
      EXPECT_TRUE(startsWell) << texts[i];
      for (std::size_t j = 0; j < i; ++j) {
        if (random[i] == random[j]) continue;
        // Compared as the screen shows them, since texts that differ only in codes would look the
        // same to the caller.
        EXPECT_NE(shownAscText(texts[i]), shownAscText(texts[j])) << texts[i] << " | " << texts[j];
      }
    }
  }
}

}  // namespace
}  // namespace zantor
