#include "bbsdata/reader_support.h"

#include <gtest/gtest.h>

#include <functional>

#include "bbs_builder/bbs_description.h"
#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using testing::parseBytes;
using testing::SbbsFixture;

using ParseFunction = void (*)(BinaryCursor&, AreaLists&, std::ostream&);
using ReadFunction = void (*)(AreaLists&, const Config&, Host&);

// One binary reader with a small file for it, and what that file holds.
struct Reader {
  const char* name;
  ParseFunction parse;
  ReadFunction read;
  const char* file;     // under the Synchronet directory, as a Linux install names it
  const char* dosPath;  // as the reader composes it
  std::string bytes;
  std::size_t readableLength;  // the end of the last record
  // In file order, each node's message when it cannot be allocated.
  std::vector<std::string_view> allocationMessages;
};

std::vector<Reader> readers() {
  bbs_builder::BbsDescription bbs;
  bbs.messages = {{"Local", "Net"}, {{0, "General"}, {1, "Chat"}, {0, "Sysop"}}};
  bbs.files = {{"Main", "Retro", "Ham"}, {{0, "Uploads"}, {1, "Games"}}};
  bbs.textSections = {{"INFO", "Information", {}}, {"GUIDES", "Guides", {}}};
  bbs.fileTableCounts = {1, 0, 2, 0, 1, 1, 1};
  bbs.programs = {{"Doors", "Games"}, {{1, "Trade Winds"}, {0, "Iron Empire"}, {1, "Keep"}}};
  bbs.programTableCounts = {2, 1};
  const std::string_view first = noMemoryForFirstNode;
  const std::string_view group = noMemoryForLaterGroup;
  const std::string_view item = noMemoryForLaterItem;
  return {
      {"messages",
       parseMessageAreas,
       readMessageAreas,
       "ctrl/msgs.cnf",
       "C:\\SBBS\\CTRL\\MSGS.CNF",
       bbs_builder::msgsCnf(bbs),
       1038 + 2 * 194 + 3 * 697,
       {first, group, first, item, item}},
      {"files",
       parseFileAreas,
       readFileAreas,
       "ctrl/file.cnf",
       "C:\\SBBS\\CTRL\\FILE.CNF",
       bbs_builder::fileCnf(bbs),
       152 + 14 + 125 + 2 * 125 + 166 + 472 + 80 + 2 + 3 * 194 + 2 + 2 * 579 + 2 + 2 * 107,
       {first, group, group, first, item, first, group}},
      {"programs",
       parseExternalPrograms,
       readExternalPrograms,
       "ctrl/xtrn.cnf",
       "C:\\SBBS\\CTRL\\XTRN.CNF",
       bbs_builder::xtrnCnf(bbs),
       4 + 2 * 64 + 239 + 2 + 2 * 107 + 2 + 3 * 352,
       {first, group, first, item, item}},
  };
}

TEST(BinaryReaders, EveryTruncationStopsCleanly) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    testing::expectEveryTruncationStops(reader.parse, reader.bytes, reader.readableLength);
  }
}

TEST(BinaryReaders, AllocationFailureAtEveryNode) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    testing::Parsed whole = parseBytes(reader.parse, reader.bytes);
    std::size_t nodes = reader.allocationMessages.size();
    ASSERT_EQ(
        whole.lists.groups.size() + whole.lists.items.size() + whole.lists.textSections.size(),
        nodes);
    for (std::size_t failing = 0; failing < nodes; ++failing) {
      SCOPED_TRACE("node " + std::to_string(failing));
      testing::Parsed parsed =
          parseBytes(reader.parse, reader.bytes, NodeBudget{static_cast<long>(failing)});
      EXPECT_EQ(parsed.stopStatus, 1);
      std::string_view message = reader.allocationMessages[failing];
      ASSERT_TRUE(parsed.console.ends_with(message)) << parsed.console;
      // Up to the message the row is what the whole read shows.
      std::string_view before(parsed.console.data(), parsed.console.size() - message.size());
      EXPECT_TRUE(whole.console.starts_with(before)) << parsed.console;
    }
    testing::Parsed enough = parseBytes(reader.parse, reader.bytes, NodeBudget{long(nodes)});
    EXPECT_FALSE(enough.stopStatus);
  }
}

TEST(BinaryReaders, FileFaultsEndTheRunWithTheirMessage) {
  const std::string missingMessage =
      "\n\x1b[0;1;5;31mFailed to open %s file.\n\x1b[0;32mExiting...Check your ZANTOR.CFG "
      "file.\n\x1b[0m";
  const std::string shortMessage =
      "\n\x1b[0;1;5;31m%s ends before the records that its counts announce.\n"
      "\x1b[0;32mExiting...Check the file with Synchronet's SCFG.\n\x1b[0m";
  const std::string readErrorMessage =
      "\n\x1b[0;1;5;31mFailed to read %s file: Input/output error.\n"
      "\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m";
  auto with = [](std::string message, std::string_view path) {
    return message.replace(message.find("%s"), 2, path);
  };
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    {
      SbbsFixture bbs;
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console, with(missingMessage, reader.dosPath));
    }
    {
      SbbsFixture bbs;
      std::filesystem::create_directories(bbs.sbbs() / reader.file);  // a directory
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console, with(missingMessage, reader.dosPath));
    }
    {
      SbbsFixture bbs;
      bbs.write(reader.file, reader.bytes.substr(0, reader.readableLength - 1));
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_TRUE(result.console.ends_with(with(shortMessage, reader.dosPath))) << result.console;
    }
    {
      SbbsFixture bbs;
      bbs.write(reader.file, reader.bytes);
      bbs.files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console, with(readErrorMessage, reader.dosPath));
    }
  }
}

TEST(BinaryReaders, ReadTheWholeFileThroughTheHostLayer) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    testing::Parsed whole = parseBytes(reader.parse, reader.bytes);
    SbbsFixture bbs;
    bbs.write(reader.file, reader.bytes);
    SbbsFixture::Result result = bbs.run(reader.read);
    EXPECT_FALSE(result.stopStatus);
    EXPECT_EQ(result.console, whole.console);
    EXPECT_EQ(testing::describe(bbs.lists), testing::describe(whole.lists));
    EXPECT_FALSE(bbs.lists.groups.empty());
  }
}

TEST(BinaryReaders, PathsLongerThan127Characters) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    SbbsFixture bbs;
    std::string deep = "C:\\" + std::string(60, 'd') + "\\" + std::string(60, 'e') + "\\";
    bbs.config.synchronetPath = deep;
    ASSERT_EQ(bbs.config.synchronetPath.size(), deep.size());
    testing::writeFile(
        bbs.sbbs().parent_path() / std::string(60, 'd') / std::string(60, 'e') / reader.file,
        reader.bytes);
    SbbsFixture::Result result = bbs.run(reader.read);
    EXPECT_FALSE(result.stopStatus) << result.console;
    EXPECT_FALSE(bbs.lists.groups.empty());
  }
}

}  // namespace
}  // namespace zantor
