/*
 * Runs the readers of message areas, file areas and external programs against small configuration
 * files built in memory, in the binary .cnf form and the text .ini form. The binary tests take
 * each reader with its bytes from readers() and either parse them directly from memory or write
 * them into an SbbsFixture and read them through the host layer. The .ini tests go through the
 * iniReaders table, and several of them use bbsOf() to write one description in both forms and
 * runOn() to compare the outcomes. Damage is made by truncation, overwritten counts, refused
 * allocations and a fault hook. Each fixture is used for a single run, so that no lists carry
 * over.
 */
#include "bbsdata/reader_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "bbs_builder/bbs_description.h"
#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/text_files.h"
#include "host/text.h"
#include "support/bbs_fixture.h"

namespace zantor {
namespace {

using testing::parseBytes;
using testing::SbbsFixture;

using ParseFunction = void (*)(BinaryCursor&, AreaLists&, Host&);
using ReadFunction = void (*)(AreaLists&, const Config&, Host&);

// One binary reader with a small file for it, and what that file holds.
struct Reader {
  const char* name;
  // Works on bytes already in memory, so truncation and allocation can be tried without a file;
  // `read` has to find and open the file first.
  ParseFunction parse;
  ReadFunction read;
  const char* file;     // under the Synchronet directory, as a Linux install names it
  const char* dosPath;  // as the reader composes it
  // May run on past readableLength: the message file is 3,614 bytes long, but its last record ends
  // at 3,517.
  std::string bytes;
  std::size_t readableLength;  // the end of the last record
  // In file order, each node's message when it cannot be allocated.
  std::vector<std::string_view> allocationMessages;
};

// Builds the bytes anew on each call. The expected allocation messages follow the order in which
// nodes are made: groups, then items, then text sections. The first node of each list has a
// message of its own, and a later text section shares the message of a later group, which is why
// the file areas end in first, group.
std::vector<Reader> readers() {
  bbs_builder::BbsDescription bbs;
  // Each item carries the index of its group. The items are deliberately not sorted by group: Chat
  // of group 1 stands between two sub-boards of group 0.
  bbs.messages = {{"Local", "Net"}, {{0, "General"}, {1, "Chat"}, {0, "Sysop"}}};
  bbs.files = {{"Main", "Retro", "Ham"}, {{0, "Uploads"}, {1, "Games"}}};
  bbs.textSections = {{"INFO", "Information", {}}, {"GUIDES", "Guides", {}}};
  // Two of the seven tables are empty and one holds two records, so a reader that skips a fixed
  // length instead of using the counts lands in the wrong place. The 14 in the file length below
  // is these seven counts at two bytes each.
  bbs.fileTableCounts = {1, 0, 2, 0, 1, 1, 1};
  bbs.programs = {{"Doors", "Games"}, {{1, "Trade Winds"}, {0, "Iron Empire"}, {1, "Keep"}}};
  bbs.programTableCounts = {2, 1};
  const std::string_view first = noMemoryForFirstNode;
  const std::string_view group = noMemoryForLaterGroup;
  const std::string_view item = noMemoryForLaterItem;
  // The lengths are written as sums of counts and records, so that each term can be matched to a
  // part of the file. For messages, 1038 + 388 + 2091 gives 3,517; for files the sum is 3,219 and
  // for programs 1,645. Change the description above and these sums, as well as the offsets in the
  // test of refused counts, must change with it.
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
    // The helper gets readableLength as well as the bytes, because a cut beyond the last record
    // loses nothing that the reader needs.
    testing::expectEveryTruncationStops(reader.parse, reader.bytes, reader.readableLength);
  }
}

// Allows 0, 1, 2 and so on nodes until the whole file fits. With two nodes allowed in the message
// file, both groups are made and General, the first item, fails with the message for a first node.
TEST(BinaryReaders, AllocationFailureAtEveryNode) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    testing::Parsed whole = parseBytes(reader.parse, reader.bytes);
    std::size_t nodes = reader.allocationMessages.size();
    // A fatal check, since the loop below indexes allocationMessages by node: a list of the wrong
    // length would make the later comparisons meaningless.
    ASSERT_EQ(
        whole.lists.groups.size() + whole.lists.items.size() + whole.lists.textSections.size(),
        nodes);
    for (std::size_t failing = 0; failing < nodes; ++failing) {
      SCOPED_TRACE("node " + std::to_string(failing));
      testing::Parsed parsed = parseBytes(reader.parse, reader.bytes,
                                          testing::allowingNodes(static_cast<long>(failing)));
      EXPECT_EQ(parsed.stopStatus, 1);
      // The colours are normal again after the message.
      const std::string message = std::string(reader.allocationMessages[failing]) + "\x1b[0m";
      ASSERT_TRUE(parsed.console.ends_with(message)) << parsed.console;
      // Up to the message the row is what the whole read shows.
      std::string_view before(parsed.console.data(), parsed.console.size() - message.size());
      // Only a prefix can be asked for, because the failing run stops partway through the row that
      // the whole read completes.
      EXPECT_TRUE(whole.console.starts_with(before)) << parsed.console;
    }
    // Exactly as many nodes as the file needs must be enough, which shows that the reader asks for
    // no allocation beyond those counted.
    testing::Parsed enough =
        parseBytes(reader.parse, reader.bytes, testing::allowingNodes(static_cast<long>(nodes)));
    EXPECT_FALSE(enough.stopStatus);
  }
}

// Puts each reader through four faults: no file, a directory in its place, a file one byte short
// and a read error. Each block has its own fixture, because a file or hook left by one would
// change the next. The messages name the path twice, in DOS form as composed and in the form the
// host system uses.
TEST(BinaryReaders, FileFaultsEndTheRunWithTheirMessage) {
  // %s: the path as composed; %n: the file as the system tried it.
  const std::string missingMessage =
      "\n\x1b[0;1;31mFailed to open %s file.\n"
      "\x1b[0;36m%n.CNF: No such file or directory\n"
      "%n.INI: No such file or directory\n"
      "\x1b[0;32mExiting...Check your ZANTOR.CFG file.\n"
      "Line 1 of ZANTOR.CFG, the Synchronet directory, leads to these files.\n\x1b[0m";
  const std::string directoryMessage =
      "\n\x1b[0;1;31mFailed to open %s file.\n"
      "\x1b[0;36m%n: Is a directory\n"
      "\x1b[0;32mExiting...Check your ZANTOR.CFG file.\n\x1b[0m";
  const std::string shortMessage =
      "\n\x1b[0;1;31m%s ends before the records that its counts announce.\n"
      "\x1b[0;36m%n: the file is shorter than its counts say\n"
      "\x1b[0;32mExiting...Check the file with Synchronet's SCFG.\n\x1b[0m";
  const std::string readErrorMessage =
      "\n\x1b[0;1;31mFailed to read %s file.\n"
      "\x1b[0;36m%n: Input/output error\n"
      "\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m";
  // Replaces %s once but %n as often as it occurs, since the message for a missing file names both
  // the .CNF and the .INI. The path is taken by value because make_preferred changes it in place.
  auto with = [](std::string message, std::string_view path, std::filesystem::path native) {
    message.replace(message.find("%s"), 2, path);
    for (std::size_t at; (at = message.find("%n")) != std::string::npos;) {
      message.replace(at, 2, native.make_preferred().string());
    }
    return message;
  };
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    {
      SbbsFixture bbs;
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      // Neither form exists: both are named, spelt as the composed path spells them.
      std::string name(reader.dosPath);
      // For "C:\SBBS\CTRL\MSGS.CNF", 21 characters long, this takes 4 characters from position 13
      // and leaves "MSGS", to which the message adds each extension.
      name = name.substr(13, name.size() - 17);  // "C:\SBBS\CTRL\" and ".CNF" off
      EXPECT_EQ(result.console, with(missingMessage, reader.dosPath, bbs.sbbs() / "CTRL" / name));
    }
    {
      SbbsFixture bbs;
      std::filesystem::create_directories(bbs.sbbs() / reader.file);  // a directory
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console, with(directoryMessage, reader.dosPath, bbs.sbbs() / reader.file));
    }
    {
      SbbsFixture bbs;
      // Cutting one byte off the last record is the smallest shortage that must be noticed;
      // cutting from the end of `bytes` could remove only what follows the records. The check
      // looks just at the end of the console, so output from the records before the cut may
      // precede the message.
      bbs.write(reader.file, reader.bytes.substr(0, reader.readableLength - 1));
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_TRUE(
          result.console.ends_with(with(shortMessage, reader.dosPath, bbs.sbbs() / reader.file)))
          << result.console;
    }
    {
      SbbsFixture bbs;
      bbs.write(reader.file, reader.bytes);
      // The hook fails reads and nothing else, so the file still opens and the run reaches the
      // message for reading, not the one for opening.
      bbs.files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console, with(readErrorMessage, reader.dosPath, bbs.sbbs() / reader.file));
    }
  }
}

// Bytes that no SCFG writes, as an overwritten or a foreign file holds them: a count that is
// negative, or whose records would outgrow the whole file, ends the run before any of the
// area's menus, naming the count.
TEST(BinaryReaders, AFileWhoseCountsNoSynchronetFileHoldsIsRefused) {
  const std::vector<Reader> all = readers();
  // Overwrites a 16-bit count in place, low byte first: -5 is 0xFFFB and is stored as FB FF. The
  // bytes are a copy, so `all` stays intact for the other cases.
  auto withCount = [](std::string bytes, std::size_t at, std::int16_t count) {
    bytes[at] = static_cast<char>(count & 0xFF);
    bytes[at + 1] = static_cast<char>((count >> 8) & 0xFF);
    return bytes;
  };
  struct Garbage {
    std::size_t reader;  // in readers()
    std::string bytes;
    std::string reason;
  };
  // The offsets come from the sums in readers(). The sub-board count is at 1038 + 2 * 194 - 2 =
  // 1424, the library count at 1259 after the tables, the text section count at 3003 after the
  // directories and the program count at 587. Bytes of 0xFF read as -1, and bytes of 0x7F as
  // 32,639, which times 194 gives 6,331,966. Forty sub-boards of 697 bytes need 27,880, a positive
  // count that only the file's size rules out.
  const Garbage cases[] = {
      {0, std::string(20000, '\xFF'), "a count of -1 message groups"},
      {0, std::string(20000, '\x7F'),
       "a count of 32,639 message groups, which would take 6,331,966 bytes of a file of 20,000"},
      {0, withCount(all[0].bytes, 1424, -5), "a count of -5 sub-boards"},
      {0, withCount(all[0].bytes, 1424, 40),
       "a count of 40 sub-boards, which would take 27,880 bytes of a file of 3,614"},
      {1, std::string(20000, '\xFF'), "a count of -1 records in a table before the libraries"},
      {1, withCount(all[1].bytes, 1259, -1), "a count of -1 file libraries"},
      {1, withCount(all[1].bytes, 3003, -32768), "a count of -32768 text sections"},
      {2, std::string(20000, '\xFF'), "a count of -1 records in a table before the sections"},
      {2, withCount(all[2].bytes, 587, -2), "a count of -2 external programs"},
  };
  for (const Garbage& c : cases) {
    const Reader& reader = all[c.reader];
    SCOPED_TRACE(reader.name + std::string(": ") + c.reason);
    SbbsFixture bbs;
    bbs.write(reader.file, c.bytes);
    SbbsFixture::Result result = bbs.run(reader.read);
    EXPECT_EQ(result.stopStatus, 1);
    // The message names the file as the host system spells it, not by its DOS path. It is searched
    // for within the console, so colours and other lines around it do not matter.
    const std::string line = (bbs.sbbs() / reader.file).make_preferred().string() +
                             " is not a Synchronet configuration file (" + c.reason + ").";
    EXPECT_NE(result.console.find(line), std::string::npos) << result.console;
  }
}

// Compares reading through a real file with parsing the same bytes from memory: console and lists
// must be identical. The last check keeps two empty results from passing as equal.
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
    // The directory alone is 3 + 60 + 1 + 60 + 1 = 125 characters; "CTRL\MSGS.CNF" adds 13, which
    // makes 138.
    std::string deep = "C:\\" + std::string(60, 'd') + "\\" + std::string(60, 'e') + "\\";
    bbs.config.synchronetPath = deep;
    // Guards the premise: if the setting cut the path short, the file would be missing for a
    // reason that has nothing to do with the reader.
    ASSERT_EQ(bbs.config.synchronetPath.size(), deep.size());
    // The parent of the fixture's Synchronet directory stands for C:\, so the deep path is laid
    // out beside that directory and not inside it.
    testing::writeFile(
        bbs.sbbs().parent_path() / std::string(60, 'd') / std::string(60, 'e') / reader.file,
        reader.bytes);
    SbbsFixture::Result result = bbs.run(reader.read);
    EXPECT_FALSE(result.stopStatus) << result.console;
    EXPECT_FALSE(bbs.lists.groups.empty());
  }
}

// "ctrl/msgs.cnf" as the reader composes it: "CTRL\\MSGS.CNF".
std::string upperDos(std::string_view file) {
  std::string path(file);
  for (char& c : path) {
    if (c == '/') c = '\\';
    c = host::asciiUpper(c);
  }
  return path;
}

// The .ini form of each area, read where the .cnf does not exist.
struct IniReader {
  const char* name;
  ReadFunction read;
  const char* cnfFile;
  const char* iniFile;
  const char* iniDosPath;
  std::string (*cnfBytes)(const bbs_builder::BbsDescription&);
  std::string (*iniBytes)(const bbs_builder::BbsDescription&);
};

const IniReader iniReaders[] = {
    {"messages", readMessageAreas, "ctrl/msgs.cnf", "ctrl/msgs.ini", "C:\\SBBS\\CTRL\\MSGS.INI",
     bbs_builder::msgsCnf, bbs_builder::msgsIni},
    {"files", readFileAreas, "ctrl/file.cnf", "ctrl/file.ini", "C:\\SBBS\\CTRL\\FILE.INI",
     bbs_builder::fileCnf, bbs_builder::fileIni},
    {"programs", readExternalPrograms, "ctrl/xtrn.cnf", "ctrl/xtrn.ini", "C:\\SBBS\\CTRL\\XTRN.INI",
     bbs_builder::xtrnCnf, bbs_builder::xtrnIni},
};

// `groups` groups in every area and `items` items spread over them, FILE.INI's tables as
// `tables` counts.
bbs_builder::BbsDescription bbsOf(int groups, int items, std::array<std::int16_t, 7> tables) {
  bbs_builder::BbsDescription bbs;
  for (bbs_builder::Area* area : {&bbs.messages, &bbs.files, &bbs.programs}) {
    for (int g = 0; g < groups; ++g) area->groups.push_back("Group " + std::to_string(g));
    for (int i = 0; i < items; ++i) {
      area->items.push_back({static_cast<std::int16_t>(i % groups), "Item " + std::to_string(i)});
    }
  }
  for (int t = 0; t < groups; ++t) {
    bbs.textSections.push_back({"SEC" + std::to_string(t), "Section " + std::to_string(t), {}});
  }
  bbs.fileTableCounts = tables;
  bbs.programTableCounts = {3, 2};
  return bbs;
}

// Holds what a run leaves behind as plain values, since the fixture that owns the lists is gone
// when runOn() returns.
struct Outcome {
  std::string console;
  std::string nodes;
  int groupCount;
  int itemCount;
  int textSectionCount;
  std::optional<int> stopStatus;
};

// Writes only the one file into a new fixture, so the form that is read is settled by the name in
// `file`. An empty allocationCheck is the default for runs that are not meant to fail.
Outcome runOn(const IniReader& reader, const char* file, const std::string& bytes,
              host::AllocationCheck allocationCheck = {}) {
  SbbsFixture bbs;
  bbs.write(file, bytes);
  bbs.allocationCheck = std::move(allocationCheck);
  SbbsFixture::Result result = bbs.run(reader.read);
  return {result.console,        testing::describe(bbs.lists), bbs.lists.groupCount(),
          bbs.lists.itemCount(), bbs.lists.textSectionCount(), result.stopStatus};
}

void expectSame(const Outcome& ini, const Outcome& cnf) {
  EXPECT_EQ(ini.console, cnf.console);
  EXPECT_EQ(ini.nodes, cnf.nodes);
  EXPECT_EQ(ini.groupCount, cnf.groupCount);
  EXPECT_EQ(ini.itemCount, cnf.itemCount);
  EXPECT_EQ(ini.textSectionCount, cnf.textSectionCount);
  EXPECT_EQ(ini.stopStatus, cnf.stopStatus);
}

TEST(IniReaders, SameListsCountsAndProgressRowAsTheBinaryForm) {
  struct Shape {
    int groups;
    int items;
    std::array<std::int16_t, 7> tables;
  };
  // Besides the stock tables, the shapes cover a single group, groups without items, no groups at
  // all and nine items that do not divide evenly among four groups. In the shape without groups
  // the tables still hold records, so the file areas must pass over them to reach empty lists.
  const Shape shapes[] = {
      {3, 7, {0, 0, 12, 2, 0, 6, 0}},  // the tables of a stock 3.19 FILE.CNF
      {1, 4, {2, 1, 0, 0, 3, 0, 0}},  {2, 0, {}}, {0, 0, {1, 1, 1, 1, 1, 1, 0}}, {4, 9, {}},
  };
  for (const Shape& shape : shapes) {
    bbs_builder::BbsDescription bbs = bbsOf(shape.groups, shape.items, shape.tables);
    for (const IniReader& reader : iniReaders) {
      SCOPED_TRACE(std::string(reader.name) + ", " + std::to_string(shape.groups) + " groups, " +
                   std::to_string(shape.items) + " items");
      Outcome cnf = runOn(reader, reader.cnfFile, reader.cnfBytes(bbs));
      Outcome ini = runOn(reader, reader.iniFile, reader.iniBytes(bbs));
      EXPECT_FALSE(cnf.stopStatus);
      expectSame(ini, cnf);
    }
  }
}

TEST(IniReaders, AllocationFailureAtEveryNodeAsInTheBinaryForm) {
  bbs_builder::BbsDescription bbs = bbsOf(3, 5, {1, 0, 2, 0, 0, 1, 0});
  for (const IniReader& reader : iniReaders) {
    SCOPED_TRACE(reader.name);
    const std::string cnfBytes = reader.cnfBytes(bbs);
    const std::string iniBytes = reader.iniBytes(bbs);
    // The file areas make three text sections besides the 3 groups and 5 items, 11 nodes in all;
    // the other two readers make 8. The loop includes `nodes` itself, the one limit at which the
    // run must succeed.
    const long nodes = 3 + 5 + (reader.read == readFileAreas ? 3 : 0);
    for (long failing = 0; failing <= nodes; ++failing) {
      SCOPED_TRACE("node " + std::to_string(failing));
      Outcome cnf = runOn(reader, reader.cnfFile, cnfBytes, testing::allowingNodes(failing));
      Outcome ini = runOn(reader, reader.iniFile, iniBytes, testing::allowingNodes(failing));
      EXPECT_EQ(cnf.stopStatus, failing < nodes ? std::optional<int>(1) : std::nullopt);
      expectSame(ini, cnf);
    }
  }
}

// An upgraded board keeps its old .cnf beside the live .ini: the .ini is read, and the
// warning names both files.
TEST(IniReaders, TheIniFormWinsWhereBothExist) {
  // The two forms differ in size on purpose: counts of 2 can only have come from the .ini, since
  // the .cnf holds one group and one item.
  bbs_builder::BbsDescription binary = bbsOf(1, 1, {});
  bbs_builder::BbsDescription text = bbsOf(2, 2, {});
  for (const IniReader& reader : iniReaders) {
    SCOPED_TRACE(reader.name);
    SbbsFixture bbs;
    bbs.diagnosticsApart = true;
    bbs.write(reader.cnfFile, reader.cnfBytes(binary));
    bbs.write(reader.iniFile, reader.iniBytes(text));
    SbbsFixture::Result result = bbs.run(reader.read);
    EXPECT_FALSE(result.stopStatus);
    EXPECT_EQ(bbs.lists.groupCount(), 2);
    EXPECT_EQ(bbs.lists.itemCount(), 2);
    EXPECT_EQ(result.warnings, "zantor: warning: " + bbs.shown(reader.iniFile) +
                                   " is read; the older " + bbs.shown(reader.cnfFile) +
                                   " beside it is ignored, as Synchronet ignores it\n");
    // A .cnf that cannot be opened no longer matters.
    SbbsFixture broken;
    // A directory under the .cnf name would end the run if the reader tried to open it and no .ini
    // were there.
    std::filesystem::create_directories(broken.sbbs() / reader.cnfFile);
    broken.write(reader.iniFile, reader.iniBytes(text));
    EXPECT_FALSE(broken.run(reader.read).stopStatus);
    EXPECT_EQ(broken.lists.groupCount(), 2);
  }
}

// Who may use an entry, and which programs run only as events, read alike from both forms.
TEST(IniReaders, RequirementsAndEventOnlyAsTheBinaryFormHasThem) {
  // The program section has three events with different values, and only the first of them is
  // expected to mark its program as event-only. General and Main have no requirement, so that an
  // absent one is covered too.
  bbs_builder::BbsDescription bbs = bbs_builder::parseBbsDescription(R"(
    message-group Local
      requirement LEVEL 20
      sub-board General
      sub-board Sysops
        requirement LEVEL 90 OR REST Q
    file-library Main
      directory Uploads
        requirement ANSI AND !GUEST
    text-section OPS Operators
      requirement SYSOP
    program-section Doors
      requirement LEVEL 10
      program Logon News
        requirement SYSOP
        event 0x20 1
      program Trade Winds
        event 0x1F 2
      program Mail Scan
        event 0xFFFFFFFF 0
  )");
  // Both forms are held against the same expected text. Each reader adds one line, with groups
  // first, then items, then text sections, and a missing requirement leaves just its semicolon:
  // ";ANSI AND !GUEST;SYSOP;" begins with the library Main, which has none.
  for (bool ini : {false, true}) {
    SCOPED_TRACE(ini ? "ini" : "cnf");
    std::string found;
    for (const IniReader& reader : iniReaders) {
      SbbsFixture sbbs;
      sbbs.write(ini ? reader.iniFile : reader.cnfFile,
                 ini ? reader.iniBytes(bbs) : reader.cnfBytes(bbs));
      EXPECT_FALSE(sbbs.run(reader.read).stopStatus);
      for (const GroupNode& group : sbbs.lists.groups) found += group.requirement.str() + ";";
      for (const ItemNode& item : sbbs.lists.items) {
        found += item.requirement.str() + (item.eventOnly ? "(event only);" : ";");
      }
      for (const TextSectionNode& section : sbbs.lists.textSections) {
        found += section.requirement.str() + ";";
      }
      found += "\n";
    }
    EXPECT_EQ(found,
              "LEVEL 20;;LEVEL 90 OR REST Q;\n"
              ";ANSI AND !GUEST;SYSOP;\n"
              "LEVEL 10;SYSOP(event only);;;\n");
  }
}

// Synchronet 3.22 reads its configuration without includes: what one brings is still read,
// with a warning for each file included; a text section's index includes without one. The
// sub-board before its group has the file read twice: the warnings are not repeated.
TEST(IniReaders, IncludesAreFollowedWithAWarning) {
  SbbsFixture bbs;
  bbs.diagnosticsApart = true;
  // The group Net is defined only in the included file, and GEN stands after the include line, so
  // all three sub-boards are found only if the reader returns to the outer file and carries on
  // there.
  bbs.write("ctrl/msgs.ini", "[sub:Net:EARLY]\n[grp:Main]\n!include more.ini\n[sub:Main:GEN]\n");
  bbs.write("ctrl/more.ini", "[grp:Net]\n!include most.ini\n");
  bbs.write("ctrl/most.ini", "[sub:Net:CHAT]\n");
  SbbsFixture::Result result = bbs.run(readMessageAreas);
  EXPECT_FALSE(result.stopStatus);
  EXPECT_EQ(bbs.lists.groupCount(), 2);
  EXPECT_EQ(bbs.lists.itemCount(), 3);
  const std::string rest =
      " with !include, which Synchronet 3.22 and later ignore in its configuration files: what "
      "it holds is read here, but the BBS will not see it. Put its lines in place of the "
      "!include line.\n";
  EXPECT_EQ(result.warnings, "zantor: warning: " + bbs.shown("ctrl/msgs.ini") + " includes " +
                                 bbs.shown("ctrl/more.ini") + rest +
                                 "zantor: warning: " + bbs.shown("ctrl/more.ini") + " includes " +
                                 bbs.shown("ctrl/most.ini") + rest);

  SbbsFixture text;
  text.diagnosticsApart = true;
  TextSectionNode section;
  section.name = "Information";
  section.code = "INFO";
  // The text file reader works from sections already in the lists, so one is added by hand; its
  // code INFO leads to info.ini.
  ASSERT_TRUE(text.lists.textSections.append(section));
  text.write("data/text/info.ini", "!include more.ini\n");
  text.write("data/text/more.ini", "[a.txt]\ndesc=Included\n");
  SbbsFixture::Result textResult = text.run(readTextFiles);
  EXPECT_EQ(text.lists.itemCount(), 1);
  EXPECT_EQ(textResult.warnings, "");
}

TEST(IniReaders, FoundWithoutRegardToCase) {
  bbs_builder::BbsDescription text = bbsOf(2, 3, {});
  for (const IniReader& reader : iniReaders) {
    SCOPED_TRACE(reader.name);
    SbbsFixture bbs;
    // The file is stored as CTRL/MSGS.INI while the table spells it ctrl/msgs.ini. The first five
    // characters are dropped because upperDos gives a backslash there, which would not separate
    // directories on every host.
    bbs.write("CTRL/" + upperDos(reader.iniFile).substr(5), reader.iniBytes(text));
    EXPECT_FALSE(bbs.run(reader.read).stopStatus);
    EXPECT_EQ(bbs.lists.groupCount(), 2);
    EXPECT_EQ(bbs.lists.itemCount(), 3);
  }
}

TEST(IniReaders, AnIniThatCannotBeReadEndsTheRunNamingIt) {
  const std::string message =
      "\n\x1b[0;1;31mFailed to read %p file.\n"
      "\x1b[0;36m%n: %r\n"
      "\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m";
  // The result is a copy even though replace returns a reference to the local string, because a
  // lambda with a deduced return type drops the reference.
  auto with = [&](std::string_view path, std::string_view reason, std::filesystem::path native) {
    std::string text = message;
    text.replace(text.find("%p"), 2, path);
    text.replace(text.find("%n"), 2, native.make_preferred().string());
    return text.replace(text.find("%r"), 2, reason);
  };
  for (const IniReader& reader : iniReaders) {
    SCOPED_TRACE(reader.name);
    {
      SbbsFixture bbs;
      bbs.write(reader.iniFile, reader.iniBytes(bbsOf(1, 1, {})));
      bbs.files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console,
                with(reader.iniDosPath, "Input/output error", bbs.sbbs() / reader.iniFile));
    }
    {
      SbbsFixture bbs;
      // A directory under the .ini name is reported as a failure to read, whereas under the .cnf
      // name the message speaks of a failure to open.
      std::filesystem::create_directories(bbs.sbbs() / reader.iniFile);
      SbbsFixture::Result result = bbs.run(reader.read);
      EXPECT_EQ(result.stopStatus, 1);
      EXPECT_EQ(result.console,
                with(reader.iniDosPath, "Is a directory", bbs.sbbs() / reader.iniFile));
    }
  }
}

// What a damaged MSGS.INI yields: what Synchronet would list, and never a crash.
TEST(IniReaders, MalformedFilesYieldWhatSynchronetWouldShow) {
  using namespace std::string_literals;
  // `nodes` and `console` are compared in full, so a case also fixes that nothing else is listed
  // or shown.
  struct Case {
    const char* what;
    std::string text;
    std::string nodes;
    std::string console;
  };
  // Restores the saved cursor position and erases to the end of the line, which removes the
  // progress row. The only case with a dot before it is also the only one that lists two groups.
  const std::string clear = "\x1b[u\x1b[K";
  // Names fall back when a description is cut off: "descrip" is no key, so the second group shows
  // as Net. The last text needs the s suffix, since without it the string would end at the
  // embedded NUL and the lines after it would never be tried.
  const Case cases[] = {
      {"a sub-board of an unknown group is left out and not counted",
       "[grp:Local]\n\tdescription=Local\n[sub:Elsewhere:GEN]\n\tdescription=Lost\n"
       "[sub:Local:GEN]\n\tdescription=General\n",
       "group Local\nitem 0 General\n", clear},
      {"a missing description: the short name, the code",
       "[grp:Local]\n\tars=\n[sub:Local:GENERAL]\n\tars=\n", "group Local\nitem 0 GENERAL\n",
       clear},
      {"a file that ends mid-line keeps what stands before",
       "[grp:Local]\n\tdescription=Local Chat\n[grp:Net]\n\tdescrip",
       "group Local Chat\ngroup Net\n", "." + clear},
      {"a file that ends inside a header drops that section",
       "[grp:Local]\n\tdescription=Local\n[sub:Local:GEN", "group Local\n", clear},
      {"an unterminated header ends the section before it",
       "[grp:Local\n\tdescription=Lost\n[grp:Net]\n\tdescription=Net\n", "group Net\n", clear},
      {"binary garbage, a NUL cutting a line short",
       "\xff\xfe\n[grp:X]\n\tdescription=\x80\x81\n\0[sub:X:Y]\n\x1a[grp:Z]\n"s, "group \x80\x81\n",
       clear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome ini = runOn(iniReaders[0], "ctrl/msgs.ini", c.text);
    EXPECT_FALSE(ini.stopStatus);
    EXPECT_EQ(ini.nodes, c.nodes);
    EXPECT_EQ(ini.console, c.console);
    // Counts items by the letter i, which works because "item" has one and no name in these cases
    // contains a lower-case i. A new case must keep to that.
    EXPECT_EQ(ini.itemCount, static_cast<int>(std::count(c.nodes.begin(), c.nodes.end(), 'i')));
  }
}

// Unlike the binary form, a text file cut at any length, even an empty one, must not stop the run.
// What remains has to be consistent: the counts match the nodes, and each item points to a group
// that was kept.
TEST(IniReaders, EveryTruncationReadsCleanly) {
  for (const IniReader& reader : iniReaders) {
    SCOPED_TRACE(reader.name);
    const std::string bytes = reader.iniBytes(bbsOf(2, 3, {1, 0, 1, 0, 0, 1, 0}));
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
      SCOPED_TRACE("length " + std::to_string(length));
      SbbsFixture bbs;
      bbs.write(reader.iniFile, bytes.substr(0, length));
      // Fatal checks end the test at the first bad length, which SCOPED_TRACE names, instead of
      // repeating a failure for each length after it.
      ASSERT_FALSE(bbs.run(reader.read).stopStatus);
      ASSERT_EQ(bbs.lists.groupCount(), static_cast<int>(bbs.lists.groups.size()));
      ASSERT_EQ(bbs.lists.itemCount(), static_cast<int>(bbs.lists.items.size()));
      for (const ItemNode& item : bbs.lists.items) {
        ASSERT_GE(item.groupIndex, 0);
        ASSERT_LT(item.groupIndex, bbs.lists.groupCount());
      }
    }
  }
}

}  // namespace
}  // namespace zantor
