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
    Config config = parse(defaultWithLine(3, "two"));
    EXPECT_EQ(config.minimumColumns, 0);
    EXPECT_EQ(config.messageGroupsTitleAsc, "two");
  }
  {
    SCOPED_TRACE("a sign alone leaves every later setting empty");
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
    Config config = parse("\r\n \t/sbbs/\r\n/sbbs/text/menu/\r\n  +3\r\nTitle\r\n");
    EXPECT_EQ(config.synchronetPath, "/sbbs/");
    EXPECT_EQ(config.minimumColumns, 3);
    EXPECT_EQ(config.messageGroupsTitleAsc, "Title");
  }
}

TEST(ReadConfig, NothingIsStoredPastAField) {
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
  EXPECT_EQ(parse("a\nb\n99999999999999999999\n").minimumColumns, 32767);
  EXPECT_EQ(parse("a\nb\n-40000\n").minimumColumns, -32768);
  EXPECT_EQ(parse("a\nb\n-32768\n").minimumColumns, -32768);
}

class LoadConfigTest : public ::testing::Test {
 protected:
  LoadConfigTest() : files_(dir_.path(), dir_.path()), host_{files_, console_} {}

  int load(Config& config) {
    try {
      loadConfig(config, host_, diagnostics_);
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
  EXPECT_EQ(load(config), 1);
  EXPECT_EQ(console_.str(),
            "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
            "ZANTOR.CFG.\n\a\a"
            "\x1b[0;32mPlease look in the ZANTOR.CFG file and customize it for your use.\n"
            "\x1b[0m");
  EXPECT_EQ(readFile(dir_ / "ZANTOR.CFG"), testing::toDos(defaultConfigText()));
}

TEST_F(LoadConfigTest, UnreadableFileIsReportedAndKept) {
  std::filesystem::create_directory(dir_ / "zantor.cfg");
  Config config;
  EXPECT_EQ(load(config), 1);
  EXPECT_NE(console_.str().find("Failed to read \x1b[0;36mZANTOR.CFG"), std::string::npos)
      << console_.str();
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "zantor.cfg"));
  EXPECT_EQ(testing::listDirectory(dir_.path()), "zantor.cfg\n") << "no ZANTOR.CFG beside it";
}

TEST_F(LoadConfigTest, DefaultThatCannotBeWrittenSaysSoAndLeavesNothing) {
  files_.setFaultHook([](host::IoOp op) { return op == host::IoOp::write; });
  Config config;
  EXPECT_EQ(load(config), 1);
  EXPECT_EQ(console_.str(),
            "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
            "ZANTOR.CFG.\n\a\a"
            "\x1b[0;1;5;31mFAILED TO CREATE FILE!!!\a\a\a");
  EXPECT_EQ(testing::listDirectory(dir_.path()), "");
}

TEST_F(LoadConfigTest, ExistingFileIsReadFromTheCurrentDirectoryInAnyCase) {
  writeFile(dir_ / "zantor.cfg", "/sbbs/\r\n/sbbs/text/menu/\r\n4\r\n");
  Config config;
  EXPECT_EQ(load(config), 0);
  EXPECT_EQ(config.synchronetPath, "/sbbs/");
  EXPECT_EQ(config.minimumColumns, 4);
  EXPECT_EQ(console_.str(), "");
}

}  // namespace
}  // namespace zantor
