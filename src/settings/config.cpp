#include "settings/config.h"

#include <array>
#include <climits>
#include <string_view>

#include "host/run_stop.h"
#include "host/text.h"
#include "settings/default_notes.h"

namespace zantor {

namespace {

constexpr const char* configFileName = "ZANTOR.CFG";

void skipWhiteSpace(host::DosTextReader& text) {
  while (host::isCSpace(text.peek())) text.get();
}

// A text setting: the rest of the line, blanks and tabs at its end included. One that stands
// at a line end or at the end of the file takes nothing and leaves the position alone.
template <std::size_t N>
void readTextSetting(FixedString<N>& field, host::DosTextReader& text) {
  if (text.peek() == '\n' || text.peek() == host::endOfText) return;
  std::string value;
  while (text.peek() != '\n' && text.peek() != host::endOfText) {
    int c = text.get();
    // Past the field's capacity the rest of the line is dropped, so later settings keep
    // their lines.
    if (value.size() < N) value += static_cast<char>(c);
  }
  field.assign(value);
  skipWhiteSpace(text);
}

// The number setting: an optional sign and decimal digits, clamped to 16 bits. Without a
// digit the setting keeps its value; a sign already taken stays taken.
void readNumberSetting(std::int16_t& field, host::DosTextReader& text) {
  skipWhiteSpace(text);
  bool negative = false;
  if (text.peek() == '+' || text.peek() == '-') negative = text.get() == '-';
  if (text.peek() < '0' || text.peek() > '9') return;
  long value = 0;
  while (text.peek() >= '0' && text.peek() <= '9') {
    value = value * 10 + (text.get() - '0');
    if (value > 40000) value = 40000;  // already out of range either way
  }
  if (negative) value = -value;
  if (value > INT16_MAX) value = INT16_MAX;
  if (value < INT16_MIN) value = INT16_MIN;
  field = static_cast<std::int16_t>(value);
  skipWhiteSpace(text);
}

// The title settings, lines 4 to 20.
constexpr std::array<TitleSetting Config::*, 17> titleSettings = {
    &Config::messageGroupsTitleAsc,           &Config::messageGroupsTitleRip,
    &Config::subBoardsTitlePrefixAsc,         &Config::subBoardsTitlePrefixRip,
    &Config::fileLibraryListingTitleAsc,      &Config::fileLibraryListingTitleRip,
    &Config::fileDirectoriesListingPrefixAsc, &Config::fileDirectoriesListingPrefixRip,
    &Config::externalProgramSectionsTitleAsc, &Config::externalProgramSectionsTitleRip,
    &Config::externalProgramListingPrefixAsc, &Config::externalProgramListingPrefixRip,
    &Config::textFileSectionTitleAsc,         &Config::textFileSectionTitleRip,
    &Config::textFileListingTitlePrefixAsc,   &Config::textFileListingTitlePrefixRip,
    &Config::externalProgramPromptAsc,
};

constexpr std::array<std::string_view, 20> defaultLines = {
    "C:\\SBBS\\",
    "C:\\SBBS\\TEXT\\MENU\\",
    "1",
    "Message Groups on YOUR BBS NAME HERE",
    "Message Groups on YOUR BBS NAME HERE",
    "Sub-Boards of",
    "Sub-Boards of",
    "File Libraries on YOUR BBS NAME HERE",
    "File Libraries on YOUR BBS NAME HERE",
    "File Directories of",
    "File Directories of",
    "Program Sections on YOUR BBS NAME HERE",
    "Program Sections on YOUR BBS NAME HERE",
    "Program Listing of",
    "Program Listing of",
    "Text File Sections on YOUR BBS NAME HERE",
    "Text File Sections on YOUR BBS NAME HERE",
    "Text Files of",
    "Text Files of",
    "\1gEnter Choice or \1wQ\1guit :",
};

constexpr std::array<std::string_view, 20> helpEntries = {
    "Synchronet Path (C:\\SBBS\\ CTRL\\ directory is assumed to be under here",
    "Directory to create NEW menus in (C:\\SBBS\\TEXT\\MENU\\",
    "Force Zantor! to use a minimum of columns (1-4)?",
    "Message Groups Title              ASC (max 60 characters)",
    "Message Groups Title              RIP (max 60 characters)",
    "Sub-Boards Title Prefix           ASC (max 60 characters)",
    "Sub-Boards Title Prefix           RIP (max 60 characters)",
    "File Library Listing Title        ASC (max 60 characters)",
    "File Library Listing Title        RIP (max 60 characters)",
    "File Directories Listing Prefix   ASC (max 60 characters)",
    "File Directories Listing Prefix   RIP (max 60 characters)",
    "External Program Sections Title   ASC (max 60 characters)",
    "External Program Sections Title   RIP (max 60 characters)",
    "External Program Listing Prefix   ASC (max 60 characters)",
    "External Program Listing Prefix   RIP (max 60 characters)",
    "Text File Section Title           ASC (max 60 characters)",
    "Text File Section Title           RIP (max 60 characters)",
    "Text File listing Title Prefix    ASC (max 60 characters)",
    "Text File listing Title Prefix    RIP (max 60 characters)",
    "Prompt for External Program Areas ASC (max 60 characters)",
};

constexpr std::string_view helpNotes =
    "NOTE: Make sure the last character of the Path is a \\\n"
    "It is possible to use Ctrl-A codes in the ASC Titles and\n"
    "change the colors in the RIP titles.  For the ASC menus simply\n"
    "add a CTRL-A (or \\1) and the code wherever you want to change\n"
    "a color.  To Change colors for the RIP you need to add the following\n"
    "wherever a color change is to take place (the xx denotes a number\n"
    "from the chart below): |cxx|T\n"
    "e.g. Message Groups on |c03|TThe Quarry BBS\n";

}  // namespace

void readConfig(Config& config, host::DosTextReader& text) {
  skipWhiteSpace(text);
  readTextSetting(config.synchronetPath, text);
  readTextSetting(config.menuDirectory, text);
  readNumberSetting(config.minimumColumns, text);
  for (TitleSetting Config::*setting : titleSettings) readTextSetting(config.*setting, text);
}

std::string defaultConfigText() {
  std::string text;
  for (std::string_view line : defaultLines) {
    text += line;
    text += '\n';
  }
  text += "\n--- Config File Line Definitions ---\n";
  for (std::size_t i = 0; i < helpEntries.size(); ++i) {
    std::string number = std::to_string(i + 1);
    number.resize(2, ' ');
    text += number + " - ";
    text += helpEntries[i];
    text += '\n';
  }
  text += helpNotes;
  text += colorChartAndRestartNote;
  text += '\n';
  return text;
}

void writeDefaultConfig(Host& host) {
  host::ReplacementFile file = host.files.createReplacing(configFileName);
  file.writeText(defaultConfigText());
  // A default file that could not be written whole is not left behind half-written.
  if (!file.commit()) {
    host.console << "\x1b[0;1;5;31mFAILED TO CREATE FILE!!!\a\a\a";
    stopRun(1);
  }
  host.console << "\x1b[0;32mPlease look in the ZANTOR.CFG file and customize it for your use.\n"
                  "\x1b[0m";
  stopRun(1);
}

void loadConfig(Config& config, Host& host) {
  host::InputFile file = host.files.openForReading(configFileName);
  if (file.missing()) {
    host.console << "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating "
                    "default ZANTOR.CFG.\n\a\a";
    writeDefaultConfig(host);
  }
  if (file.isOpen()) {
    host::DosTextReader text(file);
    readConfig(config, text);
  }
  if (file.failed()) {
    // An existing file that cannot be read is reported and never replaced.
    host.console << "\x1b[0;1;31mFailed to read \x1b[0;36mZANTOR.CFG\x1b[0;1;31m: " << file.error()
                 << ".\n\x1b[0;32mExiting...Check that the file can be read.\n\x1b[0m";
    stopRun(1);
  }
  // A path setting that names a directory means that directory, with or without a separator.
  for (PathSetting* path : {&config.synchronetPath, &config.menuDirectory}) {
    *path = host.files.directoryPrefix(*path);
  }
}

}  // namespace zantor
