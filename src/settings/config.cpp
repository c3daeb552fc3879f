#include "settings/config.h"

#include <array>
#include <climits>
#include <string_view>

#include "host/failures.h"
#include "host/messages.h"
#include "host/run_stop.h"
#include "host/text.h"
#include "settings/default_notes.h"

namespace zantor {

namespace {

constexpr const char* configFileName = "ZANTOR.CFG";

// The text of ZANTOR.CFG as the settings take it, with the number of the line it is on.
class ConfigCursor {
 public:
  explicit ConfigCursor(host::DosTextReader& text) : text_(text) {}

  int peek() { return pending_.empty() ? text_.peek() : static_cast<unsigned char>(pending_[0]); }
  int get() {
    int c = peek();
    if (pending_.empty()) {
      text_.get();
    } else {
      pending_.erase(0, 1);
    }
    if (c == '\n') ++line_;
    return c;
  }
  bool atEnd() { return peek() == host::endOfText; }
  int line() const { return line_; }

  // Skips a UTF-8 byte-order mark at the start; bytes that only begin like one are given back.
  void skipByteOrderMark() {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    std::string taken;
    while (taken.size() < mark.size() &&
           text_.peek() == static_cast<unsigned char>(mark[taken.size()])) {
      taken += static_cast<char>(text_.get());
    }
    if (taken.size() < mark.size()) pending_ = taken;
  }

  void skipWhiteSpace() {
    while (host::isCSpace(peek())) get();
  }

 private:
  host::DosTextReader& text_;
  std::string pending_;
  int line_ = 1;
};

// What a setting held, for the checks made once it is read.
struct TakenSetting {
  bool taken = false;  // false: the setting stood at a line end or the end of the file
  bool atEnd = false;  // it stood at the end of the file
  int line = 0;
  std::string value;  // as the line has it, however long
};

// A text setting: the rest of the line, blanks and tabs at its end included. One that stands
// at a line end or at the end of the file takes nothing and leaves the position alone.
template <std::size_t N>
TakenSetting readTextSetting(FixedString<N>& field, ConfigCursor& text) {
  TakenSetting setting;
  setting.line = text.line();
  setting.atEnd = text.atEnd();
  if (text.peek() == '\n' || text.atEnd()) return setting;
  setting.taken = true;
  while (text.peek() != '\n' && !text.atEnd()) setting.value += static_cast<char>(text.get());
  // Past the field's capacity the rest of the line is dropped, so later settings keep their
  // lines; such a setting is an error the caller reports.
  field.assign(setting.value);
  text.skipWhiteSpace();
  return setting;
}

// The number setting: an optional sign and decimal digits, clamped to 16 bits. Without a
// digit the setting keeps its value; a sign already taken stays taken. Gives whether digits
// were found and whether text follows them on their line.
struct TakenNumber {
  bool digits = false;
  bool textBehind = false;
  bool atEnd = false;
  int line = 0;
};

TakenNumber readNumberSetting(std::int16_t& field, ConfigCursor& text) {
  TakenNumber number;
  text.skipWhiteSpace();
  number.line = text.line();
  number.atEnd = text.atEnd();
  bool negative = false;
  if (text.peek() == '+' || text.peek() == '-') negative = text.get() == '-';
  if (text.peek() < '0' || text.peek() > '9') return number;
  number.digits = true;
  long value = 0;
  while (text.peek() >= '0' && text.peek() <= '9') {
    value = value * 10 + (text.get() - '0');
    if (value > 40000) value = 40000;  // already out of range either way
  }
  if (negative) value = -value;
  if (value > INT16_MAX) value = INT16_MAX;
  if (value < INT16_MIN) value = INT16_MIN;
  field = static_cast<std::int16_t>(value);
  while (text.peek() != '\n' && host::isCSpace(text.peek())) text.get();
  number.textBehind = text.peek() != '\n' && !text.atEnd();
  text.skipWhiteSpace();
  return number;
}

std::string onLine(int line) { return "ZANTOR.CFG line " + std::to_string(line) + ": "; }

// Checks a path setting (lines 1 and 2): present, within its field, free of control
// characters. Blanks and tabs at its end are not part of the path.
void checkPath(const TakenSetting& setting, std::string_view what, ConfigReport& report) {
  std::string_view path = setting.value;
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
  if (path.empty()) {
    report.errors.push_back(onLine(setting.line) + "the " + std::string(what) +
                            " is empty; ZANTOR.CFG must name it on this line");
    return;
  }
  if (path.size() > PathSetting::capacity) {
    report.errors.push_back(onLine(setting.line) + "the " + std::string(what) + " is " +
                            std::to_string(path.size()) + " characters long; at most " +
                            std::to_string(PathSetting::capacity) + " fit");
  }
  for (std::size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F) {
      constexpr const char* digits = "0123456789ABCDEF";
      report.errors.push_back(onLine(setting.line) + "the " + std::string(what) +
                              " holds the control character 0x" + digits[c >> 4] + digits[c & 15] +
                              " at column " + std::to_string(i + 1) + "; a path may hold none");
      break;
    }
  }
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
    "Synchronet Path (C:\\SBBS\\ or /sbbs/, CTRL\\ directory is assumed to be under here)",
    "Directory to create NEW menus in (C:\\SBBS\\TEXT\\MENU\\ or /sbbs/text/menu/)",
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

ConfigReport readConfig(Config& config, host::DosTextReader& reader) {
  ConfigReport report;
  ConfigCursor text(reader);
  text.skipByteOrderMark();
  text.skipWhiteSpace();

  // The first setting the file ends before, for the warning about missing lines: its number
  // and the line it would have stood on.
  int lastLine = 0;
  int lastNumber = 0;
  int missingNumber = 0;
  auto note = [&](int number, bool taken, bool atEnd, int line) {
    if (taken) {
      lastLine = line;
      lastNumber = number;
    } else if (atEnd && missingNumber == 0) {
      missingNumber = number;
    }
  };
  auto lineOf = [&](int number, const TakenSetting& setting) {
    return setting.atEnd ? lastLine + number - lastNumber : setting.line;
  };

  TakenSetting path = readTextSetting(config.synchronetPath, text);
  note(1, path.taken, path.atEnd, path.line);
  path.line = lineOf(1, path);
  checkPath(path, "Synchronet path", report);

  TakenSetting menus = readTextSetting(config.menuDirectory, text);
  note(2, menus.taken, menus.atEnd, menus.line);
  menus.line = lineOf(2, menus);
  checkPath(menus, "menu directory", report);

  TakenNumber columns = readNumberSetting(config.minimumColumns, text);
  note(3, columns.digits, columns.atEnd, columns.line);
  if (!columns.atEnd && (!columns.digits || columns.textBehind || config.minimumColumns < 1 ||
                         config.minimumColumns > 4)) {
    std::string found = !columns.digits      ? "found no number"
                        : columns.textBehind ? "found text behind the number"
                                             : "found " + std::to_string(config.minimumColumns);
    report.warnings.push_back(onLine(columns.line) +
                              "expected the least number of RIP button columns, a number "
                              "from 1 to 4, " +
                              found + "; the lines below it may have moved");
  }

  int number = 4;
  for (TitleSetting Config::*setting : titleSettings) {
    TakenSetting title = readTextSetting(config.*setting, text);
    note(number, title.taken, title.atEnd, title.line);
    if (title.value.size() > TitleSetting::capacity) {
      report.errors.push_back(
          onLine(title.line) + "the setting is " + std::to_string(title.value.size()) +
          " characters long; a title holds at most " + std::to_string(TitleSetting::capacity));
    }
    // Titles carry control characters (Ctrl-A codes) on purpose, but a zero byte ends the text
    // where the BBS reads it, and the menu line with it.
    if (const std::size_t zero = title.value.find('\0'); zero != std::string::npos) {
      report.errors.push_back(onLine(title.line) + "the setting holds a zero byte at column " +
                              std::to_string(zero + 1) + "; the BBS would end the line there");
    }
    ++number;
  }
  if (missingNumber != 0) {
    report.warnings.push_back(onLine(lastLine + 1) + "expected setting " +
                              std::to_string(missingNumber) +
                              " of 20, found the end of the file; the settings from there "
                              "on are empty");
  }
  return report;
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

[[noreturn]] void writeDefaultConfig(Host& host, const std::string& missingReason) {
  host::ReplacementFile file = host.files.createReplacing(configFileName);
  file.writeText(defaultConfigText());
  // A default file that could not be written whole is not left behind half-written.
  if (!file.commit()) {
    reportDefaultConfigFailed(host, configFileName, missingReason, file.error());
    stopRun(1);
  }
  syncNamedDirectoriesOrStop(host);
  reportDefaultConfigWritten(host, configFileName);
  stopRun(1);
}

void loadConfig(Config& config, Host& host) {
  host::InputFile file = host.files.openForReading(configFileName);
  if (file.missing() && host.files.checkOnly()) {
    // A check writes nothing, not even the default settings.
    reportConfigMissingInCheck(host, configFileName, file.error());
    stopRun(1);
  }
  if (file.missing()) writeDefaultConfig(host, file.error());
  ConfigReport report;
  if (file.isOpen()) {
    host::DosTextReader text(file);
    report = readConfig(config, text);
  }
  if (file.failed()) {
    // An existing file that cannot be read is reported and never replaced.
    reportConfigUnreadable(host, configFileName, file.error());
    stopRun(1);
  }
  for (const std::string& warning : report.warnings) warn(host, warning);
  if (!report.errors.empty()) {
    for (const std::string& error : report.errors) complain(host, error);
    complain(host, "nothing was written; correct ZANTOR.CFG and run zantor again");
    stopRun(1);
  }
  // A path setting that names a directory means that directory, with or without a separator.
  for (PathSetting* path : {&config.synchronetPath, &config.menuDirectory}) {
    *path = host.files.directoryPrefix(*path);
  }
}

}  // namespace zantor
