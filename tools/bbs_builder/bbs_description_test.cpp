/*
 * Tests the description parser and the writer of the binary tree at two levels. Short inline texts
 * pin down the parsed structures, the exact error messages and the file names on disk. The sample
 * BBS then goes full circle: the make_bbs program builds a tree from it, readAllAreas runs the
 * readers over that tree, and the outcome must equal the text that describeAllAreas derives from
 * the parsed description alone. Those two helpers must therefore keep the same headings, line
 * forms and order.
 */
#include "bbs_builder/bbs_description.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/text_files.h"
#include "settings/config.h"
#include "support/bbs_fixture.h"
#include "support/temp_dir.h"

namespace zantor::bbs_builder {
namespace {

namespace fs = std::filesystem;

// The input mixes LF and CR LF ends, blanks and a tab as indentation, trailing blanks, and a last
// line without an end, so that each of these is seen to leave no trace in the names.
TEST(BbsDescription, StatementsBuildTheAreas) {
  BbsDescription bbs = parseBbsDescription(
      "# a comment\n"
      "message-group Local\n"
      "  sub-board General Chat  \n"
      "\n"
      "message-group FidoNet\r\n"
      "\tsub-board Sysops\n"
      "file-tables 1 2 3 4 5 6 7\n"
      "file-library Main\n"
      "  directory Uploads\n"
      "program-tables 3 4\n"
      "program-section Doors\n"
      "  program Trade Winds\n"
      "text-section INFO Information Desk\n"
      "  text-file RULES.TXT The   rules\n"
      "  text-file EMPTY.TXT\n"
      "text-section EMPTY Nothing Here");
  // A CR kept from the "FidoNet" line would fail this comparison.
  ASSERT_EQ(bbs.messages.groups, (std::vector<std::string>{"Local", "FidoNet"}));
  // Fatal on a wrong size, because the lines below index both items.
  ASSERT_EQ(bbs.messages.items.size(), 2u);
  EXPECT_EQ(bbs.messages.items[0].groupIndex, 0);
  EXPECT_EQ(bbs.messages.items[0].name, "General Chat");
  EXPECT_EQ(bbs.messages.items[1].groupIndex, 1);
  EXPECT_EQ(bbs.messages.items[1].name, "Sysops");
  EXPECT_EQ(bbs.fileTableCounts, (std::array<std::int16_t, 7>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(bbs.files.items[0].name, "Uploads");
  EXPECT_EQ(bbs.programTableCounts, (std::array<std::int16_t, 2>{3, 4}));
  EXPECT_EQ(bbs.programs.items[0].name, "Trade Winds");
  ASSERT_EQ(bbs.textSections.size(), 2u);
  // The first word is the code and the rest of the line the name, blanks included: "INFO
  // Information Desk" splits into "INFO" and "Information Desk".
  EXPECT_EQ(bbs.textSections[0].code, "INFO");
  EXPECT_EQ(bbs.textSections[0].name, "Information Desk");
  ASSERT_EQ(bbs.textSections[0].entries.size(), 2u);
  EXPECT_EQ(bbs.textSections[0].entries[0].fileName, "RULES.TXT");
  // Only the blanks around a description go; the run of three inside it stays.
  EXPECT_EQ(bbs.textSections[0].entries[0].description, "The   rules");
  // A text-file may lack its description, while a text-section without a name is refused.
  EXPECT_EQ(bbs.textSections[0].entries[1].description, "");
  EXPECT_TRUE(bbs.textSections[1].entries.empty());
  // An empty description still gets its own line, so the file keeps two lines per entry.
  EXPECT_EQ(ixtFile(bbs.textSections[0]), "RULES.TXT\r\nThe   rules\r\nEMPTY.TXT\r\n\r\n");
}

TEST(BbsDescription, MistakesNameTheirLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"message-group A\nsubboard B", "line 2: unknown statement \"subboard\""},
      {"sub-board B", "line 1: sub-board before any message-group"},
      {"\n\ndirectory B", "line 3: directory before any file-library"},
      {"program B", "line 1: program before any program-section"},
      {"text-file A.TXT B", "line 1: text-file before any text-section"},
      {"message-group " + std::string(41, 'x'),
       "line 1: message-group \"" + std::string(41, 'x') + "\" is longer than 40 characters"},
      {"text-section TOOLONGCODE Name",
       "line 1: text-section code \"TOOLONGCODE\" is longer than 8 characters"},
      {"text-section INFO", "line 1: text-section without a name"},
      {"file-library", "line 1: file-library without a name"},
      {"file-tables 1 2 3", "line 1: file-tables takes 7 counts from 0 to 32767"},
      {"program-tables 1 40000", "line 1: program-tables takes 2 counts from 0 to 32767"},
      {"program-tables 1 2 3", "line 1: program-tables takes 2 counts"},
      {"requirement SYSOP", "line 1: requirement before any group, item or text-section"},
      {"file-library A\nrequirement " + std::string(41, 'x'),
       "line 2: requirement \"" + std::string(41, 'x') + "\" is longer than 40 characters"},
      {"program-section A\nevent 0x20 1", "line 2: event without a program before it"},
      {"message-group A\nsub-board B\nevent 0x20 1", "line 3: event without a program before it"},
      {"program-section A\nprogram B\nevent 0x2G 1",
       "line 3: event takes misc settings (a 32-bit number) and a type (0-255)"},
      {"program-section A\nprogram B\nevent 32 256",
       "line 3: event takes misc settings (a 32-bit number) and a type (0-255)"},
      {"program-section A\nprogram B\nevent 32",
       "line 3: event takes misc settings (a 32-bit number) and a type (0-255)"},
  };
  for (const Case& c : cases) {
    // All cases fail at the same source lines, so the trace tells which text was being parsed.
    SCOPED_TRACE(c.text);
    try {
      parseBbsDescription(c.text);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const DescriptionError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(BbsDescription, TheTreeHasTheNamesOfALinuxInstall) {
  testing::TempDir dir;
  BbsDescription bbs = parseBbsDescription(
      "text-section INFO Information\n  text-file A.TXT First\n"
      "text-section Empty No index\n");
  writeBbsTree(bbs, dir / "sbbs");
  EXPECT_EQ(testing::listDirectory(dir / "sbbs"), "ctrl\ndata\ntext\n");
  EXPECT_EQ(testing::listDirectory(dir / "sbbs/ctrl"), "file.cnf\nmsgs.cnf\nxtrn.cnf\n");
  // The code INFO gives a lower-case name, and the section "Empty" gives no file because it has no
  // entries.
  EXPECT_EQ(testing::listDirectory(dir / "sbbs/data/text"), "info.ixt\n");
  EXPECT_EQ(testing::listDirectory(dir / "sbbs/text"), "menu\n");
  EXPECT_EQ(testing::listDirectory(dir / "sbbs/text/menu"), "");
  EXPECT_EQ(testing::readFile(dir / "sbbs/data/text/info.ixt"), "A.TXT\r\nFirst\r\n");
  EXPECT_EQ(testing::readFile(dir / "sbbs/ctrl/msgs.cnf"), msgsCnf(bbs));
}

// What the four readers make of the BBS under `sbbs`, as a run reads it.
std::string readAllAreas(const fs::path& sbbs, std::string& console) {
  host::FileSystem files(sbbs.parent_path(), sbbs.parent_path());
  std::ostringstream out;
  Host host{files, out};
  Config config;
  // The path is relative to the parent directory handed to the file system above, and ends in a
  // backslash as in the sample configuration. `sbbs` must not end in a separator, or filename()
  // would be empty.
  config.synchronetPath = sbbs.filename().string() + "\\";
  AreaLists lists;
  std::string text;
  readMessageAreas(lists, config, host);
  text += "[messages]\n" + testing::describe(lists);
  // One AreaLists serves all the readers, so each area is released before the next is read. The
  // text sections are expected to outlast this: describeAllAreas lists them again after the
  // programs.
  releaseAreaLists(lists);
  readFileAreas(lists, config, host);
  text += "[files]\n" + testing::describe(lists);
  releaseAreaLists(lists);
  readExternalPrograms(lists, config, host);
  text += "[programs]\n" + testing::describe(lists);
  releaseAreaLists(lists);
  readTextFiles(lists, config, host);
  text += "[text]\n" + testing::describe(lists);
  console = out.str();
  return text;
}

// The same, straight from the description.
std::string describeAllAreas(const BbsDescription& bbs) {
  auto area = [](const Area& area) {
    std::string text;
    for (const std::string& group : area.groups) text += "group " + group + "\n";
    for (const Item& item : area.items) {
      text += "item " + std::to_string(item.groupIndex) + " " + item.name + "\n";
    }
    return text;
  };
  std::string sections;
  std::string text = "[messages]\n" + area(bbs.messages) + "[files]\n" + area(bbs.files);
  for (const TextSection& section : bbs.textSections) {
    sections += "section " + section.code + " " + section.name + "\n";
  }
  // Sections appear from the file areas on, hence not under [messages]. Under [text] each section
  // is also a group, even one without entries.
  text += sections + "[programs]\n" + area(bbs.programs) + sections + "[text]\n";
  for (const TextSection& section : bbs.textSections) text += "group " + section.name + "\n";
  for (std::size_t s = 0; s < bbs.textSections.size(); ++s) {
    for (const IndexEntry& entry : bbs.textSections[s].entries) {
      // The item's group is the section's position and its name is the description, not the file
      // name: the first entry of the second section begins "item 1".
      text += "item " + std::to_string(s) + " " + entry.description + "\n";
    }
  }
  return text + sections;
}

std::string sampleDescription() {
  return testing::readFile(fs::path(ZANTOR_SOURCE_DIR) / "example/sample_bbs.txt");
}

// Guards the round trip below, since empty areas would compare equal without testing much.
TEST(SampleBbs, HoldsWhatItPromises) {
  BbsDescription bbs = parseBbsDescription(sampleDescription());
  EXPECT_GE(bbs.messages.groups.size(), 3u);
  EXPECT_GE(bbs.files.groups.size(), 2u);
  EXPECT_EQ(bbs.programs.groups.size(), 2u);
  EXPECT_EQ(bbs.textSections.size(), 2u);
  for (const TextSection& section : bbs.textSections) EXPECT_FALSE(section.entries.empty());
}

TEST(SampleBbs, ItsConfigurationPointsAtTheSampleTree) {
  std::string bytes = testing::readFile(fs::path(ZANTOR_SOURCE_DIR) / "example/ZANTOR.CFG");
  // An empty text has no line ends and would pass the loop below unnoticed.
  ASSERT_FALSE(bytes.empty());
  // Visits every LF; the test for `at > 0` comes first so that an LF at byte 0 does not index
  // before the start.
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line end without CR at byte " << at;
  }
  host::StringSource source(bytes);
  host::DosTextReader text(source);
  Config config;
  readConfig(config, text);
  EXPECT_EQ(config.synchronetPath, "sbbs\\");
  // This is the directory that writeBbsTree creates empty as text/menu, seen from the parent of
  // sbbs.
  EXPECT_EQ(config.menuDirectory, "sbbs\\text\\menu\\");
  EXPECT_EQ(config.minimumColumns, 1);
  EXPECT_EQ(config.messageGroupsTitleAsc, "Message Groups on The Lantern Room");
  // In the literal, \1 is the single byte 1; the escape ends at the g or w because neither is an
  // octal digit.
  EXPECT_EQ(config.externalProgramPromptAsc, "\1gEnter Choice or \1wQ\1guit :");
}

TEST(SampleBbs, MakeBbsBuildsWhatTheReadersRead) {
  testing::TempDir dir;
  // Both macros must be string literals, as they are joined to their neighbours at compile time.
  // The inner quotes keep paths with blanks whole in the shell.
  std::string command = "\"" MAKE_BBS_BINARY "\" \"" ZANTOR_SOURCE_DIR
                        "/example/sample_bbs.txt\" \"" +
                        (dir / "sbbs").string() + "\"";
  ASSERT_EQ(testing::runCommand(command), 0);
  std::string console;
  EXPECT_EQ(readAllAreas(dir / "sbbs", console),
            describeAllAreas(parseBbsDescription(sampleDescription())));
  EXPECT_EQ(testing::listDirectory(dir / "sbbs/text/menu"), "");
}

TEST(SampleBbs, MakeBbsReportsAMistakeAndFails) {
  testing::TempDir dir;
  testing::writeFile(dir / "bad.txt", "message-group Main\nsub-board\n");
  std::string command = "\"" MAKE_BBS_BINARY "\" \"" + (dir / "bad.txt").string() + "\" \"" +
                        (dir / "sbbs").string() + "\" 2>\"" + (dir / "err.txt").string() + "\"";
  EXPECT_NE(testing::runCommand(command), 0);
  // Searched for rather than compared, because make_bbs puts its own name and the path of the
  // description in front.
  EXPECT_NE(testing::readFile(dir / "err.txt").find("line 2: sub-board without a name"),
            std::string::npos);
  // make_bbs parses the whole description before it writes, so a mistake leaves not even the root
  // directory.
  EXPECT_FALSE(fs::exists(dir / "sbbs"));
}

}  // namespace
}  // namespace zantor::bbs_builder
