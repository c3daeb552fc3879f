// A whole run in which one file operation fails, for every operation of the run in turn: the
// run stops with status 1 and a message naming the file, and leaves every menu either as the
// previous run left it or as a run without faults writes it, with no temporary file anywhere
// and the sysop's own files untouched.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

#include "bbs_builder/bbs_description.h"
#include "driver/run.h"
#include "fuzz/fuzz_support.h"
#include "host/file_system.h"
#include "host/sha256.h"
#include "host/written_record.h"
#include "settings/color_set.h"
#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using fuzz::TreeSnapshot;
using host::IoOp;

// The board of the previous run: three message groups, so that the next run, of two, removes
// SUBS3.
// FILE.CNF's skipped tables make it longer than one 64 KiB read.
constexpr std::string_view previousBoard = R"(message-group Local
  sub-board General
  sub-board Sysops
message-group Net
  sub-board Chat
message-group Retired
  sub-board Old News
file-tables 0 0 0 0 0 150 0
file-library Main
  directory Uploads
text-section INFO Information
  text-file RULES.TXT The Rules
program-section Games
  program Trade Wars
)";

constexpr std::string_view board = R"(message-group Local Areas
  sub-board General Chat
  sub-board Sysop | Notices
message-group Network
  sub-board Chat
file-tables 0 0 0 0 0 150 0
file-library Main Library
  directory Uploads
  directory Utilities
file-library Retro
  directory DOS Games
text-section INFO Information
  text-file RULES.TXT The Rules
  text-file NEWS.TXT The News
text-section NOINDEX Without an index
program-section Games
  program Trade Wars
program-section Utilities
  program Sysop Tools
)";

std::string configWithTitles(std::string_view title) {
  std::string text = defaultConfigText();
  std::string out;
  std::size_t line = 0;
  for (std::size_t start = 0; start < text.size() && line < 20; ++line) {
    std::size_t end = text.find('\n', start);
    std::string value = text.substr(start, end - start);
    out += (line >= 3 ? std::string(title) + " " + value : value) + "\n";
    start = end + 1;
  }
  return testing::toDos(out + text.substr(out.size()));
}

struct Outcome {
  int exitStatus = -1;
  std::string console;
  std::vector<IoOp> operations;  // every operation that the hook was asked about
};

// The board in its binary form (false) or in the .ini form of 3.20 and later (true), where
// MSGS.INI takes its sub-boards from a second file that it includes.
class FaultInjection : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "work");
    // The previous run, with the sysop's own header, background and colour files.
    writeBoard(previousBoard);
    testing::writeFile(root_ / "work" / "ZANTOR.CFG", configWithTitles("Old"));
    testing::writeFile(root_ / "work" / "MSGGRP.ASC", "\1l\1h\1wThe message groups\r\n");
    testing::writeFile(root_ / "work" / "TEXTSECS.ASC", "Text sections\r\n\x1a not shown");
    // A background longer than a read block and than a write buffer: every SUBS<n>.RIP is
    // written out in two steps.
    std::string background;
    for (int i = 0; i < 5000; ++i) background += "!|c0" + std::to_string(i % 10) + "|@0101Line\r\n";
    testing::writeFile(root_ / "work" / "SUBLIST.RIP", background);
    testing::writeFile(
        root_ / "work" / "DIRLIST.CLR",
        "\1r\r\n\1g\r\n\1b\r\n\1c\r\n\1y\r\n0C\r\n0A\r\n09\r\n0B\r\n0E\r\n(\r\n)\r\n");
    ASSERT_EQ(run({}).exitStatus, 0);
    previous_ = fuzz::snapshotTree(root_.path());
    for (const char* stem : {"MSGGRP", "SUBLIST", "LIBLIST", "DIRLIST", "XTRNSECS", "XTRNLIST",
                             "TEXTSECS", "TEXTLIST"}) {
      ASSERT_TRUE(previous_.count(std::string("work/") + stem + ".CLR")) << stem;
    }

    // This run's board and titles, and a menu that the sysop drew: left in place, or, where
    // the .ini form runs, handed over with --replace-own and kept before it is replaced.
    writeBoard(board);
    testing::writeFile(root_ / "work" / "ZANTOR.CFG", configWithTitles("New"));
    testing::writeFile(root_ / "sbbs" / "text" / "menu" / "xtrn_sec.asc", "Drawn by hand\r\n");
    testing::writeFile(root_ / "sbbs" / "text" / "menu" / "subs7.asc", "Drawn by hand as well\r\n");
    start_ = fuzz::snapshotTree(root_.path());
  }

  void writeBoard(std::string_view description) {
    bbs_builder::BbsDescription bbs = bbs_builder::parseBbsDescription(description);
    if (!GetParam()) {
      bbs_builder::writeBbsTree(bbs, root_ / "sbbs");
      return;
    }
    bbs_builder::writeBbsIniTree(bbs, root_ / "sbbs");
    std::string msgs = bbs_builder::msgsIni(bbs);
    std::size_t subBoards = msgs.find("[sub:");
    ASSERT_NE(subBoards, std::string::npos);
    testing::writeFile(root_ / "sbbs" / "ctrl" / "msgs.ini",
                       msgs.substr(0, subBoards) + "!include SUBS.INI\r\n");
    testing::writeFile(root_ / "sbbs" / "ctrl" / "subs.ini", msgs.substr(subBoards));
  }

  Outcome run(const std::function<bool(IoOp)>& fail, host::AllocationCheck allocationCheck = {}) {
    host::FileSystem files(root_.path(), root_ / "work");
    Outcome outcome;
    files.setFaultHook([&](IoOp op) {
      outcome.operations.push_back(op);
      return fail && fail(op);
    });
    std::ostringstream console;
    Host host{files, console, std::move(allocationCheck)};
    RunOptions options;
    options.replaceOwn = GetParam();
    outcome.exitStatus = runZantor(options, host);
    outcome.console = console.str();
    return outcome;
  }

  // Back to the state before this run.
  void restore() {
    fuzz::emptyDirectory(root_.path());
    for (const auto& [path, bytes] : start_) testing::writeFile(root_ / path, bytes);
  }

  static bool isMenu(const std::string& path) { return path.starts_with("sbbs/text/menu/"); }
  static constexpr std::string_view recordPath = "sbbs/text/menu/.zantor-written";
  static constexpr std::string_view journalPath = "sbbs/text/menu/.zantor-written.journal";

  // What is wrong with the record of written files in `tree`: it is the old one, or a record
  // whose every entry holds the bytes of that file in the tree.
  std::string wrongRecordIn(const TreeSnapshot& tree) const {
    auto record = tree.find(std::string(recordPath));
    auto old = start_.find(std::string(recordPath));
    if (record == tree.end()) return old == start_.end() ? "" : "the record is gone\n";
    if (old != start_.end() && old->second == record->second) return "";
    std::optional<host::WrittenRecord> parsed = host::WrittenRecord::parse(record->second);
    if (!parsed) return "the record is no record\n";
    std::optional<host::WrittenRecord> before;
    if (old != start_.end()) before = host::WrittenRecord::parse(old->second);
    std::string wrong;
    // Each entry is one the old record held, or holds the bytes of its file now.
    for (const auto& [name, entry] : parsed->entries()) {
      const host::WrittenEntry* was = before ? before->find(name) : nullptr;
      if (was && *was == entry) continue;
      auto file = tree.find("sbbs/text/menu/" + std::string(name));
      if (file == tree.end() ||
          entry != host::WrittenEntry{file->second.size(), host::sha256(file->second)}) {
        wrong += "the record names " + std::string(name) + " with bytes it does not hold\n";
      }
    }
    return wrong;
  }

  // What is wrong with the menus renewed in `tree` after a failed run, where a record was there
  // before it: each must be known as zantor's by the record or by the journal beside it, which
  // the next run reads.
  std::string unknownRenewedIn(const TreeSnapshot& tree, const std::set<std::string>& renewed) {
    if (!start_.count(std::string(recordPath))) return "";
    auto record = tree.find(std::string(recordPath));
    std::optional<host::WrittenRecord> parsed;
    if (record != tree.end()) parsed = host::WrittenRecord::parse(record->second);
    std::vector<std::pair<std::string, host::WrittenEntry>> journal;
    auto journalFile = tree.find(std::string(journalPath));
    if (journalFile != tree.end()) {
      auto entries = host::WrittenRecord::parseJournal(journalFile->second);
      if (!entries) return "the journal is no journal\n";
      journal = std::move(*entries);
    }
    std::string wrong;
    for (const std::string& path : renewed) {
      if (path.find(".orig") != std::string::npos) continue;  // the sysop's, kept
      const std::string name = path.substr(path.rfind('/') + 1);
      const std::string& bytes = tree.at(path);
      const host::WrittenEntry now{bytes.size(), host::sha256(bytes)};
      const host::WrittenEntry* recorded = parsed ? parsed->find(name) : nullptr;
      bool known = recorded && *recorded == now;
      for (const auto& [journaled, entry] : journal)
        known = known || (journaled == name && entry == now);
      if (!known) wrong += path + " is renewed but neither the record nor the journal knows it\n";
    }
    return wrong;
  }

  // What is wrong with `tree` after a failed run, one line each, given the tree a complete
  // run leaves: a temporary file, a menu that is neither old nor complete, another file that
  // changed, appeared or is gone. Each menu renewed goes into `renewed`.
  std::string wrongIn(const TreeSnapshot& tree, const TreeSnapshot& complete,
                      std::set<std::string>& renewed) const {
    std::string wrong;
    wrong += wrongRecordIn(tree);
    for (const auto& [path, bytes] : tree) {
      if (path.find(".zt") != std::string::npos) wrong += "temporary file left: " + path + "\n";
      auto old = start_.find(path);
      if (path == recordPath || path == journalPath) continue;
      if (isMenu(path)) {
        bool isOld = old != start_.end() && old->second == bytes;
        bool isNew = complete.count(path) && complete.at(path) == bytes;
        if (!isOld && !isNew) wrong += path + " is neither the old menu nor the new one\n";
        if (isNew && !isOld) renewed.insert(path);
      } else if (old == start_.end() || old->second != bytes) {
        wrong += path + " changed or appeared\n";
      }
    }
    for (const auto& [path, bytes] : start_) {
      // Zantor's menus of a group that is gone go at the end of a run, and his narrow forms that
      // no menu needs any more, as in the complete run.
      if (!tree.count(path) && !(isMenu(path) && !complete.count(path))) {
        wrong += path + " is gone\n";
      }
    }
    return wrong;
  }

  testing::TempDir root_;
  TreeSnapshot previous_;
  TreeSnapshot start_;
};

// What the run said before it stopped: the operation's kind of failure and the file.
struct Message {
  std::string kind;  // "open", "read" or "write"
  std::string path;
};

// "Failed to <kind> <path> file..." or, for ZANTOR.CFG, the name in colour.
std::optional<Message> lastMessage(const std::string& console) {
  std::size_t at = console.rfind("Failed to ");
  if (at == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(console).substr(at + 10);
  std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  Message message{std::string(rest.substr(0, space)), {}};
  rest.remove_prefix(space + 1);
  if (rest.starts_with("\x1b[0;36m")) rest.remove_prefix(7);
  message.path = rest.substr(0, rest.find_first_of(" \x1b"));
  if (message.path.empty()) return std::nullopt;
  return message;
}

TEST_P(FaultInjection, EveryFailingOperationOfAWholeRunLeavesOldOrCompleteMenus) {
  const Outcome clean = run({});
  ASSERT_EQ(clean.exitStatus, 0) << clean.console;
  const TreeSnapshot complete = fuzz::snapshotTree(root_.path());
  const std::vector<IoOp>& operations = clean.operations;
  const std::size_t points = operations.size();
  std::cout << "[ INFO     ] " << points << " fault points in a whole run\n";
  // Both forms of the board give the same menus; the .ini form is read through its include.
  EXPECT_NE(clean.console.find("Number of Sub-Boards = \x1b[0;1;33m3\n"), std::string::npos);

  // The run meets every kind of operation, and writes some menu out before its end.
  for (IoOp op : {IoOp::open, IoOp::read, IoOp::write, IoOp::rename, IoOp::close, IoOp::sync}) {
    EXPECT_NE(std::count(operations.begin(), operations.end(), op), 0) << static_cast<int>(op);
  }
  bool writeBeforeClose = false;
  for (std::size_t i = 0; i + 1 < points; ++i) {
    writeBeforeClose =
        writeBeforeClose || (operations[i] == IoOp::write && operations[i + 1] != IoOp::close);
  }
  EXPECT_TRUE(writeBeforeClose) << "no menu is written out in two steps";
  // This run changes the menus of the previous one; SUBS3's, of the group that is gone, it
  // removes, but not the sysop's own SUBS7.
  std::size_t changed = 0;
  for (const auto& [path, bytes] : complete) {
    if (isMenu(path) && previous_.count(path) && previous_.at(path) != bytes) ++changed;
  }
  EXPECT_GT(changed, 10u);
  EXPECT_FALSE(complete.count("sbbs/text/menu/subs3.asc"));
  EXPECT_FALSE(complete.count("sbbs/text/menu/subs3.rip"));
  EXPECT_EQ(complete.at("sbbs/text/menu/subs7.asc"), "Drawn by hand as well\r\n");
  if (GetParam()) {
    EXPECT_EQ(complete.at("sbbs/text/menu/xtrn_sec.asc.orig"), "Drawn by hand\r\n");
  } else {
    EXPECT_EQ(complete.at("sbbs/text/menu/xtrn_sec.asc"), "Drawn by hand\r\n");
    EXPECT_FALSE(complete.count("sbbs/text/menu/xtrn_sec.asc.orig"));
  }

  const std::string errorTexts[] = {std::strerror(EIO), std::strerror(ENOSPC)};
  host::FileSystem lookUp(root_.path(), root_ / "work");
  std::size_t behaved = 0;
  // Each operation fails once (an I/O error); then each fails and the disk stays full.
  for (bool diskStaysFull : {false, true}) {
    std::set<std::string> renewedBefore;
    for (std::size_t n = 1; n <= points; ++n) {
      SCOPED_TRACE(::testing::Message() << "operation " << n << " of " << points << " fails"
                                        << (diskStaysFull ? ", and every write after it" : ""));
      restore();
      std::size_t count = 0;
      const Outcome outcome = run([&](IoOp op) {
        ++count;
        bool writing =
            op == IoOp::write || op == IoOp::close || op == IoOp::rename || op == IoOp::sync;
        return count == n || (diskStaysFull && count > n && writing);
      });
      const TreeSnapshot tree = fuzz::snapshotTree(root_.path());
      const IoOp op = operations[n - 1];
      bool ok = true;
      auto expect = [&](bool holds, const std::string& what) {
        if (!holds) ADD_FAILURE() << what;
        ok = ok && holds;
      };

      // A record of written files that cannot be read is left unused, with a warning, and
      // the run goes on to its end.
      const bool recordUnused =
          outcome.console.find(".zantor-written is not used (") != std::string::npos &&
          (op == IoOp::open || op == IoOp::read);
      if (recordUnused && outcome.exitStatus == 0) {
        std::set<std::string> renewed;
        const std::string wrong = wrongIn(tree, complete, renewed);
        expect(wrong.empty(), wrong);
        if (ok) ++behaved;
        continue;
      }
      expect(outcome.exitStatus == 1, "exit status " + std::to_string(outcome.exitStatus));
      std::optional<Message> message = lastMessage(outcome.console);
      expect(message.has_value(), "no failure message: " + outcome.console);
      if (message) {
        expect(message->kind == "open" || message->kind == "read" || message->kind == "write",
               "a message of another kind: " + message->kind);
        // The last sync, of the menu directory, names the directory.
        const bool menuDirectory = fs::path(message->path) == root_ / "sbbs/text/menu";
        bool named = message->kind == "write"
                         ? menuDirectory || isMenu(lookUp.placeFor(message->path)
                                                       .value_or(fs::path())
                                                       .lexically_relative(root_.path())
                                                       .generic_string())
                         : lookUp.findExisting(message->path).has_value();
        expect(named, "the message names no file of the run: " + message->path);
        expect(!menuDirectory || n == points, "the menu directory named before the last sync");
        bool menuOperation =
            op == IoOp::write || op == IoOp::close || op == IoOp::rename || op == IoOp::sync;
        expect(!menuOperation || message->kind == "write",
               "a failed menu write reported as " + message->kind);
        expect(op != IoOp::read || message->kind == "read" || recordUnused,
               "a failed read reported as " + message->kind);
        bool withReason = message->kind == "open" ||
                          outcome.console.find(errorTexts[0]) != std::string::npos ||
                          outcome.console.find(errorTexts[1]) != std::string::npos;
        expect(withReason, "the message does not give the failure: " + outcome.console);
      }

      std::set<std::string> renewed;
      const std::string wrong = wrongIn(tree, complete, renewed);
      expect(wrong.empty(), wrong);
      const std::string unknown = unknownRenewedIn(tree, renewed);
      expect(unknown.empty(), unknown);
      // Menus are completed in one order: a later failure has renewed every menu that an
      // earlier one had.
      for (const std::string& path : renewedBefore) {
        expect(renewed.count(path), path + " was renewed by an earlier failure, not this one");
      }
      renewedBefore = renewed;
      if (ok) ++behaved;
    }
  }
  EXPECT_EQ(behaved, 2 * points);
  std::cout << "[ INFO     ] " << behaved << " of " << 2 * points << " failing runs behaved\n";

  // Past the last operation, nothing fails and the run completes.
  restore();
  std::size_t count = 0;
  EXPECT_EQ(run([&](IoOp) { return ++count > points; }).exitStatus, 0);
}

// Memory runs short at each node of the lists in turn: the run stops with status 1 and the
// message for it, leaving every menu old or complete.
TEST_P(FaultInjection, RunningShortOfMemoryAtAnyNodeLeavesOldOrCompleteMenus) {
  long nodes = 0;
  const Outcome clean = run({}, [&] { return ++nodes > 0; });
  ASSERT_EQ(clean.exitStatus, 0) << clean.console;
  const TreeSnapshot complete = fuzz::snapshotTree(root_.path());
  // Every node is asked about: the message area's 5, the file area's 5 and its 2 text
  // sections, the program area's 4 and the text area's 4.
  ASSERT_EQ(nodes, 20);
  for (long n = 0; n < nodes; ++n) {
    SCOPED_TRACE(::testing::Message() << "node " << n << " of " << nodes << " fails");
    restore();
    long allowed = n;
    const Outcome outcome = run({}, [&] { return allowed-- > 0; });
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.console.find("Insufficient memory available to load file"), std::string::npos)
        << outcome.console;
    std::set<std::string> renewed;
    EXPECT_EQ(wrongIn(fuzz::snapshotTree(root_.path()), complete, renewed), "");
  }
}

INSTANTIATE_TEST_SUITE_P(, FaultInjection, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "IniForm" : "BinaryForm";
                         });

}  // namespace
}  // namespace zantor
