// ZANTOR.CFG and the colour files.

#include <array>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "host/byte_source.h"
#include "host/dos_text.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor::fuzz {

namespace {

// Compares characters directly, so a byte above 127, which may be negative as a char, needs no
// cast as it would for std::isspace.
bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A setting that a line of its own gives back: one with a value that does not start with
// white space (which the reading skips in front of every line but one).
template <std::size_t N>
bool standsAlone(const FixedString<N>& value) {
  // The test for empty must come first, because an empty view has no front character to look at.
  return !value.empty() && !isWhiteSpace(value.view().front());
}

// Checks that a setting fits its capacity, stays within one line and was taken from the input. The
// text must be the decoded one, not the raw bytes. A value cut to its capacity still passes as a
// part of its line, and an empty value passes because an empty string is found at position 0.
template <std::size_t N>
void checkSetting(const FixedString<N>& value, std::string_view text, const char* field) {
  check(value.size() <= N, field, " holds ", value.size(), " characters, more than ", N);
  check(value.view().find('\n') == std::string_view::npos, field, " holds a line end");
  check(text.find(value.view()) != std::string_view::npos, field, " ", quoted(value.view()),
        " is not in the text");
}

// The order is that of the lines in the settings file, as fuzzConfig writes the titles out by
// walking this table; swapping two entries would break its round trip. With the two paths and the
// column count, the 17 titles make up the 20 setting lines. The names serve only the failure
// messages.
const std::array<std::pair<TitleSetting Config::*, const char*>, 17> titles = {{
    {&Config::messageGroupsTitleAsc, "messageGroupsTitleAsc"},
    {&Config::messageGroupsTitleRip, "messageGroupsTitleRip"},
    {&Config::subBoardsTitlePrefixAsc, "subBoardsTitlePrefixAsc"},
    {&Config::subBoardsTitlePrefixRip, "subBoardsTitlePrefixRip"},
    {&Config::fileLibraryListingTitleAsc, "fileLibraryListingTitleAsc"},
    {&Config::fileLibraryListingTitleRip, "fileLibraryListingTitleRip"},
    {&Config::fileDirectoriesListingPrefixAsc, "fileDirectoriesListingPrefixAsc"},
    {&Config::fileDirectoriesListingPrefixRip, "fileDirectoriesListingPrefixRip"},
    {&Config::externalProgramSectionsTitleAsc, "externalProgramSectionsTitleAsc"},
    {&Config::externalProgramSectionsTitleRip, "externalProgramSectionsTitleRip"},
    {&Config::externalProgramListingPrefixAsc, "externalProgramListingPrefixAsc"},
    {&Config::externalProgramListingPrefixRip, "externalProgramListingPrefixRip"},
    {&Config::textFileSectionTitleAsc, "textFileSectionTitleAsc"},
    {&Config::textFileSectionTitleRip, "textFileSectionTitleRip"},
    {&Config::textFileListingTitlePrefixAsc, "textFileListingTitlePrefixAsc"},
    {&Config::textFileListingTitlePrefixRip, "textFileListingTitlePrefixRip"},
    {&Config::externalProgramPromptAsc, "externalProgramPromptAsc"},
}};

Config readConfigFrom(std::string bytes) {
  host::StringSource source(std::move(bytes));
  host::DosTextReader text(source);
  // A fresh Config for each reading, so that nothing from an earlier one can hide a setting that
  // was not read.
  Config config;
  readConfig(config, text);
  return config;
}

bool sameConfig(const Config& a, const Config& b) {
  if (a.synchronetPath.view() != b.synchronetPath.view() ||
      a.menuDirectory.view() != b.menuDirectory.view() || a.minimumColumns != b.minimumColumns) {
    return false;
  }
  // Going through the same table as the writing means that a title added there is compared here
  // too.
  for (const auto& [title, name] : titles) {
    if ((a.*title).view() != (b.*title).view()) return false;
  }
  return true;
}

}  // namespace

void fuzzConfig(std::string_view input) {
  // Decoded apart from the reader below, to give the checks a text to hold the settings against.
  const std::string text = decodeDosText(input);
  const Config config = readConfigFrom(std::string(input));
  checkSetting(config.synchronetPath, text, "synchronetPath");
  checkSetting(config.menuDirectory, text, "menuDirectory");
  // The first line cannot start with a byte-order mark: written first in a file, it would be
  // read as the mark in front of the file and skipped.
  bool allStandAlone = standsAlone(config.synchronetPath) &&
                       !config.synchronetPath.view().starts_with("\xEF\xBB\xBF") &&
                       standsAlone(config.menuDirectory);
  // Every title is checked even after one has failed to stand alone; that only rules out the round
  // trip.
  for (const auto& [title, name] : titles) {
    checkSetting(config.*title, text, name);
    allStandAlone = allStandAlone && standsAlone(config.*title);
  }

  // Settings that each stand alone, written out one a line, read back the same.
  if (allStandAlone) {
    // The column count goes third, between the paths and the titles, and this is the only check
    // made on it: a value of -3 must come back as -3.
    std::string lines = config.synchronetPath.str() + "\n" + config.menuDirectory.str() + "\n" +
                        std::to_string(config.minimumColumns) + "\n";
    for (const auto& [title, name] : titles) lines += (config.*title).str() + "\n";
    check(sameConfig(readConfigFrom(crLf(lines)), config),
          "the settings written out do not read back the same");
  }
}

namespace {

// Like checkSetting, but a value may also be the one held before the file was applied, since a
// colour file need not replace every value. The space and the semicolon are ruled out because they
// end a value: of "\1c ;a" only the part before the space may remain.
template <std::size_t N>
void checkColor(const FixedString<N>& value, const FixedString<N>& before, std::string_view text,
                const char* field) {
  check(value.size() <= N, field, " holds ", value.size(), " characters, more than ", N);
  check(value.view().find_first_of(" ;\n") == std::string_view::npos, field, " ",
        quoted(value.view()), " holds a space, a semicolon or a line end");
  check(value.view() == before.view() || text.find(value.view()) != std::string_view::npos, field,
        " ", quoted(value.view()), " is neither its old value nor in the text");
}

bool isNone(std::string_view value) {
  // The length is tested first, so the four indexes are in range. Setting bit 0x20 folds the case:
  // 'N' is 0x4E and becomes 0x6E, 'n'. No other byte gives 0x6E, so nothing but the word in some
  // mix of cases matches.
  return value.size() == 4 && (value[0] | 0x20) == 'n' && (value[1] | 0x20) == 'o' &&
         (value[2] | 0x20) == 'n' && (value[3] | 0x20) == 'e';
}

bool sameColors(const ColorSet& a, const ColorSet& b) {
  // Two sets count as equal when they write the same file, which spares a list of fields here.
  return colorFileText(a) == colorFileText(b);
}

}  // namespace

void fuzzColorSet(std::string_view input) {
  const std::string text = decodeDosText(input);
  const ColorSet before = defaultColorSet();
  // Works on a copy, so that before keeps the values that checkColor compares with.
  ColorSet colors = before;
  {
    // The braces matter: with parentheses this line would declare a function that takes a string.
    host::StringSource source{std::string(input)};
    host::DosTextReader reader(source);
    applyColorFile(colors, readColorValues(reader));
  }
  checkColor(colors.namesColorAsc, before.namesColorAsc, text, "namesColorAsc");
  checkColor(colors.headingColorAsc, before.headingColorAsc, text, "headingColorAsc");
  checkColor(colors.numbersColorAsc, before.numbersColorAsc, text, "numbersColorAsc");
  checkColor(colors.menuitemsColorAsc, before.menuitemsColorAsc, text, "menuitemsColorAsc");
  checkColor(colors.inputPromptColorAsc, before.inputPromptColorAsc, text, "inputPromptColorAsc");
  checkColor(colors.namesColorRip, before.namesColorRip, text, "namesColorRip");
  checkColor(colors.headingColorRip, before.headingColorRip, text, "headingColorRip");
  checkColor(colors.numbersColorRip, before.numbersColorRip, text, "numbersColorRip");
  checkColor(colors.menuitemsColorRip, before.menuitemsColorRip, text, "menuitemsColorRip");
  checkColor(colors.quitColorRip, before.quitColorRip, text, "quitColorRip");
  checkColor(colors.leftBracket, before.leftBracket, text, "leftBracket");
  checkColor(colors.rightBracket, before.rightBracket, text, "rightBracket");
  // Covers a bracket given as NONE in any case, as in the no_brackets seed. The colours are not
  // held to this rule.
  check(!isNone(colors.leftBracket) && !isNone(colors.rightBracket),
        "a bracket kept the word NONE");

  // A colour file written from colours that all have a value reads back as those colours.
  const std::array<std::string_view, 12> values = {
      colors.namesColorAsc,     colors.headingColorAsc,     colors.numbersColorAsc,
      colors.menuitemsColorAsc, colors.inputPromptColorAsc, colors.namesColorRip,
      colors.headingColorRip,   colors.numbersColorRip,     colors.menuitemsColorRip,
      colors.quitColorRip,      colors.leftBracket,         colors.rightBracket};
  // A single empty value, such as a removed bracket, is enough to skip the round trip.
  bool allSet = true;
  for (std::string_view value : values) allSet = allSet && !value.empty();
  if (allSet) {
    // Starts fresh and not as a copy of colors, in which a value that the reading failed to set
    // would look right.
    ColorSet reread;
    host::StringSource source(crLf(colorFileText(colors)));
    host::DosTextReader reader(source);
    applyColorFile(reread, readColorValues(reader));
    check(sameColors(reread, colors), "the colour file written from the colours reads back as ",
          quoted(colorFileText(reread), 400));
  }
}

}  // namespace zantor::fuzz
