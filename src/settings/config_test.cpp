#include "settings/config.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/run_stop.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Drops the report that readConfig returns, so a test can look at the stored values even when the
// text has errors. The Config starts fresh: a setting that is not supplied shows as empty text or
// 0.
Config parse(std::string text) {
  host::StringSource source(std::move(text));
  host::DosTextReader reader(source);
  Config config;
  readConfig(config, reader);
  return config;
}

// The default file with one line replaced (1-based).
std::string defaultWithLine(int line, std::string_view replacement) {
  std::string text = defaultConfigText();
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  std::size_t end = text.find('\n', start);
  // The line end itself is kept, so a replacement that ends in '\n' adds an empty line below the
  // replaced one.
  return text.replace(start, end - start, replacement);
}

TEST(ReadConfig, TheDefaultFileReadsBackAsTheDefaults) {
  Config config = parse(testing::toDos(defaultConfigText()));
  EXPECT_EQ(config.synchronetPath, "C:\\SBBS\\");
  EXPECT_EQ(config.menuDirectory, "C:\\SBBS\\TEXT\\MENU\\");
  EXPECT_EQ(config.minimumColumns, 1);
  EXPECT_EQ(config.messageGroupsTitleAsc, "Message Groups on YOUR BBS NAME HERE");
  EXPECT_EQ(config.subBoardsTitlePrefixRip, "Sub-Boards of");
  EXPECT_EQ(config.externalProgramSectionsTitleAsc, "Program Sections on YOUR BBS NAME HERE");
  EXPECT_EQ(config.textFileListingTitlePrefixRip, "Text Files of");
  EXPECT_EQ(config.externalProgramPromptAsc, "\1gEnter Choice or \1wQ\1guit :");
}

TEST(ReadConfig, PositionalRulesAndTheirConsequences) {
  {
    SCOPED_TRACE("an empty line between lines 5 and 6 moves nothing");
    std::string text = defaultWithLine(5, "Message Groups on YOUR BBS NAME HERE\n");
    Config config = parse(text);
    EXPECT_EQ(config.subBoardsTitlePrefixAsc, "Sub-Boards of");
    EXPECT_EQ(config.externalProgramPromptAsc, "\1gEnter Choice or \1wQ\1guit :");
  }
  {
    SCOPED_TRACE("a title line deleted whole: later settings one line early");
    std::string text = defaultConfigText();
    std::size_t line6 = text.find("Sub-Boards of");
    text.erase(line6, std::string_view("Sub-Boards of\n").size());
    Config config = parse(text);
    EXPECT_EQ(config.subBoardsTitlePrefixAsc, "Sub-Boards of");
    EXPECT_EQ(config.subBoardsTitlePrefixRip, "File Libraries on YOUR BBS NAME HERE");
    // Setting 20 is read from beyond the 20 lines: the empty line after them is skipped and the
    // heading of the help text is taken.
    EXPECT_EQ(config.externalProgramPromptAsc, "--- Config File Line Definitions ---");
  }
  {
    SCOPED_TRACE("leading blanks dropped, trailing blanks kept");
    Config config = parse(defaultWithLine(4, "   Spaced  "));
    EXPECT_EQ(config.messageGroupsTitleAsc, "Spaced  ");
  }
  {
    SCOPED_TRACE("text behind the number is line 4's setting");
    Config config = parse(defaultWithLine(3, "2 columns"));
    EXPECT_EQ(config.minimumColumns, 2);
    EXPECT_EQ(config.messageGroupsTitleAsc, "columns");
    EXPECT_EQ(config.messageGroupsTitleRip, "Message Groups on YOUR BBS NAME HERE");
    EXPECT_EQ(config.externalProgramPromptAsc, "Text Files of");
  }
  {
    SCOPED_TRACE("a word on line 3 leaves 0 and becomes line 4");
    // Without a digit or sign nothing is taken from the line, so the whole word is still there for
    // setting 4.
    Config config = parse(defaultWithLine(3, "two"));
    EXPECT_EQ(config.minimumColumns, 0);
    EXPECT_EQ(config.messageGroupsTitleAsc, "two");
  }
  {
    SCOPED_TRACE("a sign alone leaves every later setting empty");
    // The sign is taken but no digit follows, and the number reader returns without skipping the
    // line end. A text setting that stands at a line end takes nothing and does not move, so the
    // 17 titles all stop at the same place.
    Config config = parse(defaultWithLine(3, "-"));
    EXPECT_EQ(config.minimumColumns, 0);
    EXPECT_EQ(config.messageGroupsTitleAsc, "");
    EXPECT_EQ(config.externalProgramPromptAsc, "");
  }
  {
    SCOPED_TRACE("a file that ends after line 10");
    std::string text = defaultConfigText();
    std::size_t at = 0;
    for (int i = 0; i < 10; ++i) at = text.find('\n', at) + 1;
    Config config = parse(text.substr(0, at));
    EXPECT_EQ(config.fileDirectoriesListingPrefixAsc, "File Directories of");
    EXPECT_EQ(config.fileDirectoriesListingPrefixRip, "");
    EXPECT_EQ(config.externalProgramPromptAsc, "");
  }
  {
    SCOPED_TRACE("an empty file");
    Config config = parse("");
    EXPECT_EQ(config.synchronetPath, "");
    EXPECT_EQ(config.minimumColumns, 0);
  }
  {
    SCOPED_TRACE("whitespace at the start of the file, a signed number");
    // The empty line, the blank and the tab before the first path are skipped, as is the
    // indentation before "+3"; a plus sign is accepted and leaves the value positive.
    Config config = parse("\r\n \t/sbbs/\r\n/sbbs/text/menu/\r\n  +3\r\nTitle\r\n");
    EXPECT_EQ(config.synchronetPath, "/sbbs/");
    EXPECT_EQ(config.minimumColumns, 3);
    EXPECT_EQ(config.messageGroupsTitleAsc, "Title");
  }
}

// The default file's 20 lines with line `line` (1-based) replaced, in DOS form.
std::string settingsWithLine(int line, std::string_view replacement) {
  std::string text = defaultWithLine(line, replacement);
  std::size_t at = 0;
  // Cuts the text behind its twentieth line, so a setting that runs short meets the end of the
  // file instead of the help text.
  for (int i = 0; i < 20; ++i) at = text.find('\n', at) + 1;
  return testing::toDos(text.substr(0, at));
}

// The counterpart of parse(): keeps the report and drops the stored values.
ConfigReport report(std::string text) {
  host::StringSource source(std::move(text));
  host::DosTextReader reader(source);
  Config config;
  return readConfig(config, reader);
}

// Ends each message with a line break, so one comparison covers the number of messages, their
// order and their wording; an empty list gives "".
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ReadConfig, ReportsWhatCannotBeRightByLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string errors;
    std::string warnings;
  };
  // 1 + 125 + 1 = 127 characters, the most a path field holds. One more is an error, while blanks
  // and tabs at the end are not counted.
  const std::string path127 = "/" + std::string(125, 'p') + "/";
  const Case cases[] = {
      {"the default settings", settingsWithLine(1, "C:\\SBBS\\"), "", ""},
      {"a path of 127 characters and blanks behind it", settingsWithLine(1, path127 + "  \t"), "",
       ""},
      {"a path of 128 characters", settingsWithLine(2, path127 + "m"),
       "ZANTOR.CFG line 2: the menu directory is 128 characters long; at most 127 fit\n", ""},
      {"a title of 65 characters", settingsWithLine(7, std::string(65, 't')),
       "ZANTOR.CFG line 7: the setting is 65 characters long; a title holds at most 64\n", ""},
      {"a title of 64 characters", settingsWithLine(20, std::string(64, 't')), "", ""},
      {"a NUL byte in the menu directory",
       settingsWithLine(2, std::string("sbbs\\text\\menu\\X\0", 17)),
       "ZANTOR.CFG line 2: the menu directory holds the control character 0x00 at column 17; a "
       "path may hold none\n",
       ""},
      {"a NUL byte in a title, which may hold Ctrl-A codes",
       settingsWithLine(9, std::string("\1hFiles\0 and more", 17)),
       "ZANTOR.CFG line 9: the setting holds a zero byte at column 8; the BBS would end the line "
       "there\n",
       ""},
      {"a tab inside the Synchronet path", settingsWithLine(1, "/sb\tbs/"),
       "ZANTOR.CFG line 1: the Synchronet path holds the control character 0x09 at column 4; a "
       "path may hold none\n",
       ""},
      {"only line 1", "/sbbs/\r\n",
       "ZANTOR.CFG line 2: the menu directory is empty; ZANTOR.CFG must name it on this line\n",
       "ZANTOR.CFG line 2: expected setting 2 of 20, found the end of the file; the settings "
       "from there on are empty\n"},
      {"an empty file", "",
       "ZANTOR.CFG line 1: the Synchronet path is empty; ZANTOR.CFG must name it on this line\n"
       "ZANTOR.CFG line 2: the menu directory is empty; ZANTOR.CFG must name it on this line\n",
       "ZANTOR.CFG line 1: expected setting 1 of 20, found the end of the file; the settings "
       "from there on are empty\n"},
      {"a file that ends after line 10",
       "/sbbs/\r\n/menu/\r\n2\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", "",
       "ZANTOR.CFG line 11: expected setting 11 of 20, found the end of the file; the settings "
       "from there on are empty\n"},
      {"line 3 a word", settingsWithLine(3, "two"), "",
       "ZANTOR.CFG line 3: expected the least number of RIP button columns, a number from 1 to "
       "4, found no number; the lines below it may have moved\n"},
      {"line 3 a number and a word", settingsWithLine(3, "2 columns"), "",
       "ZANTOR.CFG line 3: expected the least number of RIP button columns, a number from 1 to "
       "4, found text behind the number; the lines below it may have moved\n"},
      {"line 3 out of range", settingsWithLine(3, "5  "), "",
       "ZANTOR.CFG line 3: expected the least number of RIP button columns, a number from 1 to "
       "4, found 5; the lines below it may have moved\n"},
      {"line 3 empty: line 4 becomes the number", settingsWithLine(3, ""), "",
       "ZANTOR.CFG line 4: expected the least number of RIP button columns, a number from 1 to "
       "4, found no number; the lines below it may have moved\n"},
  };
  for (const Case& c : cases) {
    ConfigReport found = report(c.text);
    EXPECT_EQ(joined(found.errors), c.errors) << c.what;
    EXPECT_EQ(joined(found.warnings), c.warnings) << c.what;
  }
}

TEST(ReadConfig, AByteOrderMarkAtTheStartIsPassedOver) {
  std::string text = testing::toDos(defaultConfigText());
  // The mark would otherwise become the first three bytes of the Synchronet path.
  Config config = parse("\xEF\xBB\xBF" + text);
  EXPECT_EQ(config.synchronetPath, "C:\\SBBS\\");
  EXPECT_EQ(config.externalProgramPromptAsc, "\1gEnter Choice or \1wQ\1guit :");
  // Bytes that only begin like one stay part of the first setting.
  EXPECT_EQ(parse("\xEF\xBBX/\n").synchronetPath, "\xEF\xBBX/");
  // One byte matches the mark and the line end does not, so the byte is given back. If it were
  // lost, the line end would be skipped as white space and "/menu/" would become the Synchronet
  // path.
  EXPECT_EQ(parse("\xEF\n/menu/\n").synchronetPath, "\xEF");
}

TEST(ReadConfig, NothingIsStoredPastAField) {
  // Both texts are longer than their fields: 200 characters against 127 for a path, 100 against 64
  // for a title. readConfig reports them as errors but still stores the part that fits.
  std::string longPath(200, 'p');
  std::string longTitle(100, 't');
  std::string text = longPath + "\n" + "menu\\\n" + "1\n" + longTitle + "\n" + "next\n";
  Config config = parse(text);
  EXPECT_EQ(config.synchronetPath, longPath.substr(0, 127));
  // The rest of an over-long line is dropped: the next setting keeps its own line.
  EXPECT_EQ(config.menuDirectory, "menu\\");
  EXPECT_EQ(config.messageGroupsTitleAsc, longTitle.substr(0, 64));
  EXPECT_EQ(config.messageGroupsTitleRip, "next");
}

TEST(ReadConfig, NumbersOutside16BitsAreClamped) {
  // The reader holds the value at 40000 while it takes digits, so a number of any length cannot
  // overflow before the final clamp to 32767.
  EXPECT_EQ(parse("a\nb\n99999999999999999999\n").minimumColumns, 32767);
  EXPECT_EQ(parse("a\nb\n-40000\n").minimumColumns, -32768);
  // The lowest value passes unchanged because the sign is applied before the range check; clamping
  // 32768 first would give -32767.
  EXPECT_EQ(parse("a\nb\n-32768\n").minimumColumns, -32768);
}

// Runs loadConfig on a temporary directory, with two streams kept apart: messages about the
// settings go to diagnostics_, and console_ is there to show that nothing reaches the normal
// output. dir_ is declared first because files_ is built from its path.
class LoadConfigTest : public ::testing::Test {
 protected:
  LoadConfigTest() : files_(dir_.path(), dir_.path()), host_{files_, console_} {
    host_.diagnostics = &diagnostics_;
  }

  // Turns the end of a run into a value: 0 when loadConfig returned and the run would go on,
  // otherwise the status carried by RunStop.
  int load(Config& config) {
    try {
      loadConfig(config, host_);
      return 0;
    } catch (const RunStop& stop) {
      return stop.exitStatus;
    }
  }

  TempDir dir_;
  host::FileSystem files_;
  std::ostringstream console_;
  std::ostringstream diagnostics_;
  Host host_;
};

TEST_F(LoadConfigTest, MissingFileIsCreatedAndTheRunEnds) {
  Config config;
  // The status is 1 even though the file was written, because the run must not go on with
  // placeholder paths.
  EXPECT_EQ(load(config), 1);
  EXPECT_EQ(console_.str(), "");
  // A first run, shown as one in the normal colour: what it did and what to do next.
  EXPECT_EQ(diagnostics_.str(), "Wrote a default ZANTOR.CFG in " +
                                    std::filesystem::path(dir_.path()).make_preferred().string() +
                                    ": edit it (the BBS's folder on line 1, the menu folder on "
                                    "line 2), then run zantor again.\n");
  // The text is built with '\n' line ends and reaches the disk in DOS form.
  EXPECT_EQ(readFile(dir_ / "ZANTOR.CFG"), testing::toDos(defaultConfigText()));
}

TEST_F(LoadConfigTest, UnreadableFileIsReportedAndKept) {
  // The directory is found although its name is in lower case, and it cannot be read. Since it is
  // not missing, loadConfig must not go on to write a default file.
  std::filesystem::create_directory(dir_ / "zantor.cfg");
  Config config;
  EXPECT_EQ(load(config), 1);
  EXPECT_EQ(diagnostics_.str(),
            "\x1b[0;1;31mFailed to read \x1b[0;36mZANTOR.CFG\x1b[0;1;31m.\n\x1b[0;36m" +
                (dir_ / "zantor.cfg").make_preferred().string() +
                ": Is a directory\n\x1b[0;32mExiting...Check that the file can be read.\n\x1b[0m");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "zantor.cfg"));
  EXPECT_EQ(testing::listDirectory(dir_.path()), "zantor.cfg\n") << "no ZANTOR.CFG beside it";
}

TEST_F(LoadConfigTest, DefaultThatCannotBeWrittenSaysSoAndLeavesNothing) {
  // Only writes fail, so the replacement file can be opened and the failure comes to light when it
  // is committed.
  files_.setFaultHook([](host::IoOp op) { return op == host::IoOp::write; });
  Config config;
  EXPECT_EQ(load(config), 1);
  const std::string tried = (dir_ / "ZANTOR.CFG").make_preferred().string();
  // The path appears twice with different reasons: first why ZANTOR.CFG could not be read, then
  // why the default could not be written.
  EXPECT_EQ(diagnostics_.str(),
            "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
            "ZANTOR.CFG.\n\a\a"
            "\x1b[0;1;31mFAILED TO CREATE FILE!!!\a\a\a\n\x1b[0;36m" +
                tried + ": No such file or directory\n" + tried +
                ": No space left on device\n"
                "\x1b[0;32mCheck that the current directory can be written.\n\x1b[0m");
  // An empty listing shows that no half-written default is left under any name.
  EXPECT_EQ(testing::listDirectory(dir_.path()), "");
}

TEST_F(LoadConfigTest, ExistingFileIsReadFromTheCurrentDirectoryInAnyCase) {
  // Three lines are enough for the load to succeed: the missing titles bring a warning, which goes
  // to diagnostics_, and both paths are present.
  writeFile(dir_ / "zantor.cfg", "/sbbs/\r\n/sbbs/text/menu/\r\n4\r\n");
  Config config;
  EXPECT_EQ(load(config), 0);
  EXPECT_EQ(config.synchronetPath, "/sbbs/");
  EXPECT_EQ(config.minimumColumns, 4);
  EXPECT_EQ(console_.str(), "");
}

TEST_F(LoadConfigTest, PathSettingsNamingADirectoryAreThatDirectory) {
  std::filesystem::create_directories(dir_ / "sbbs/text/menu");
  // Neither path ends in a separator. readConfig stores the blank and tab behind the first one,
  // and directoryPrefix gives the path back without them. The separator it adds matches those
  // already in the path: a backslash for the first, a slash for the second.
  writeFile(dir_ / "zantor.cfg", "C:\\SBBS \t\r\nC:/sbbs/text/menu\r\n4\r\n");
  Config config;
  EXPECT_EQ(load(config), 0);
  EXPECT_EQ(config.synchronetPath, "C:\\SBBS\\");
  EXPECT_EQ(config.menuDirectory, "C:/sbbs/text/menu/");
}

TEST_F(LoadConfigTest, ErrorsStopTheRunAndWarningsDoNot) {
  writeFile(dir_ / "ZANTOR.CFG", "/sbbs/\r\n/sbbs/text/menu/\r\n9\r\n");
  Config config;
  EXPECT_EQ(load(config), 0);
  EXPECT_EQ(diagnostics_.str(),
            "zantor: warning: ZANTOR.CFG line 3: expected the least number of RIP button "
            "columns, a number from 1 to 4, found 9; the lines below it may have moved\n"
            "zantor: warning: ZANTOR.CFG line 4: expected setting 4 of 20, found the end of the "
            "file; the settings from there on are empty\n");
  EXPECT_EQ(console_.str(), "");

  // Empties the stream so that the next comparison sees the second load's messages alone.
  diagnostics_.str("");
  writeFile(dir_ / "ZANTOR.CFG", "/sbbs/\r\n");
  // A new Config keeps the menu directory of the first load from standing in for the missing one.
  Config second;
  EXPECT_EQ(load(second), 1);
  // Warnings are printed before errors, and the closing line follows the last error.
  EXPECT_EQ(diagnostics_.str(),
            "zantor: warning: ZANTOR.CFG line 2: expected setting 2 of 20, found the end of the "
            "file; the settings from there on are empty\n"
            "zantor: ZANTOR.CFG line 2: the menu directory is empty; ZANTOR.CFG must name it on "
            "this line\n"
            "zantor: nothing was written; correct ZANTOR.CFG and run zantor again\n");
  EXPECT_EQ(testing::listDirectory(dir_.path()), "ZANTOR.CFG\n");
}

}  // namespace
}  // namespace zantor
