// Whole runs on a machine that works against them: folders that may not be read, FIFOs and
// devices in place of files, files left behind by a run that was killed. The folders are
// denied on a disk in memory (the tests run as root, who may read anything); the special
// files are real, and the runs that meet them are guarded by a timeout.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "driver/run.h"
#include "host/file_system.h"
#include "host/host.h"
#include "host/memory_disk.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;

bbs_builder::BbsDescription sampleBoard() {
  return bbs_builder::parseBbsDescription(readFile(sourceDir / "example/sample_bbs.txt"));
}

// The sample board in memory: ZANTOR.CFG in /work, the BBS in /work/sbbs, binary or .ini.
class MemoryBoard {
 public:
  explicit MemoryBoard(bool ini) {
    bbs_builder::BbsDescription bbs = sampleBoard();
    disk.addFile("/work/ZANTOR.CFG", readFile(sourceDir / "example/ZANTOR.CFG"));
    disk.addDirectory("/work/sbbs/text/menu");
    if (ini) {
      disk.addFile("/work/sbbs/ctrl/msgs.ini", bbs_builder::msgsIni(bbs));
      disk.addFile("/work/sbbs/ctrl/file.ini", bbs_builder::fileIni(bbs));
      disk.addFile("/work/sbbs/ctrl/xtrn.ini", bbs_builder::xtrnIni(bbs));
    } else {
      disk.addFile("/work/sbbs/ctrl/msgs.cnf", bbs_builder::msgsCnf(bbs));
      disk.addFile("/work/sbbs/ctrl/file.cnf", bbs_builder::fileCnf(bbs));
      disk.addFile("/work/sbbs/ctrl/xtrn.cnf", bbs_builder::xtrnCnf(bbs));
    }
    for (const bbs_builder::TextSection& section : bbs.textSections) {
      if (section.entries.empty()) continue;
      std::string code = section.code;
      for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      disk.addFile("/work/sbbs/data/text/" + code + (ini ? ".ini" : ".ixt"),
                   ini ? bbs_builder::textIndexIni(section) : bbs_builder::ixtFile(section));
    }
  }

  struct Result {
    int exitStatus;
    std::string console;
    std::string diagnostics;
  };

  Result run() {
    host::FileSystem files("/", "/work", disk);
    std::ostringstream console;
    std::ostringstream diagnostics;
    Host host{files, console};
    host.diagnostics = &diagnostics;
    int status = runZantor({}, host);
    return {status, console.str(), diagnostics.str()};
  }

  std::map<std::string, std::string> menus() const { return disk.files("/work/sbbs/text/menu"); }

  host::MemoryDisk disk;
};

// A folder or file that may not be read stops the run with the reason and the file; it never
// counts as missing. Every menu is then the old one or a complete new one.
TEST(UnreadableFolders, StopTheRunWithTheReason) {
  struct Case {
    const char* denied;
    bool ini;
    const char* named;  // in the message, with "Permission denied"
  };
  const Case cases[] = {
      {"/work/sbbs/data/text", false, "sbbs\\DATA\\TEXT\\"},
      {"/work/sbbs/data/text/info.ixt", false, "sbbs\\DATA\\TEXT\\INFO.IXT"},
      {"/work/sbbs/data/text", true, "sbbs\\DATA\\TEXT\\"},
      {"/work/sbbs/ctrl", false, "sbbs\\CTRL\\MSGS.CNF"},
      {"/work/sbbs/ctrl", true, "sbbs\\CTRL\\MSGS.CNF"},
      {"/work/sbbs/text/menu", false, "sbbs\\text\\menu\\"},
      {"/work", false, "ZANTOR.CFG"},
  };
  for (const Case& c : cases) {
    MemoryBoard board(c.ini);
    ASSERT_EQ(board.run().exitStatus, 0) << c.denied;
    const std::map<std::string, std::string> before = board.menus();
    board.disk.addFile("/work/sbbs/ctrl/unused", "");  // the tree changes, the menus need not
    board.disk.deny(c.denied);
    MemoryBoard::Result result = board.run();
    EXPECT_EQ(result.exitStatus, 1) << c.denied;
    const std::string said = result.console + result.diagnostics;
    EXPECT_NE(said.find(c.named), std::string::npos) << c.denied << ": " << said;
    EXPECT_NE(said.find("Permission denied"), std::string::npos) << c.denied << ": " << said;
    EXPECT_EQ(board.menus().size(), before.size()) << c.denied;
    for (const auto& [name, bytes] : board.menus()) {
      auto old = before.find(name);
      ASSERT_NE(old, before.end()) << name;
      EXPECT_TRUE(bytes == old->second || bytes.ends_with("\r\n")) << name;
    }
  }
}

// An !include in a folder that may not be read stops the run; one whose folder does not exist
// is passed over, as before.
TEST(UnreadableFolders, AnIncludeThereStopsTheRun) {
  for (bool denied : {true, false}) {
    MemoryBoard board(true);
    const std::string msgs = board.disk.files("/work/sbbs/ctrl").at("msgs.ini");
    board.disk.addFile("/work/sbbs/ctrl/msgs.ini", "!include extra/more.ini\r\n" + msgs);
    if (denied) {
      board.disk.addFile("/work/sbbs/ctrl/extra/more.ini", "; nothing\r\n");
      board.disk.deny("/work/sbbs/ctrl/extra");
    }
    MemoryBoard::Result result = board.run();
    const std::string said = result.console + result.diagnostics;
    EXPECT_EQ(result.exitStatus, denied ? 1 : 0) << said;
    if (denied) {
      EXPECT_NE(said.find("sbbs\\CTRL\\extra/more.ini"), std::string::npos) << said;
      EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
    }
  }
}

TEST(KilledRuns, TheirTemporaryFilesGoAndLookAlikesStay) {
  MemoryBoard board(false);
  for (const char* name : {".GRPS.ASC.zt1", ".SUBS2.RIP.zt15"}) {
    board.disk.addFile(std::string("/work/sbbs/text/menu/") + name, "partial");
  }
  for (const char* name : {"GRPS.ASC.zt1", ".GRPS.ASC.zt", ".NOTES.zt1x"}) {
    board.disk.addFile(std::string("/work/sbbs/text/menu/") + name, "kept");
  }
  board.disk.addFile("/work/.GRPS.ASC.zt1", "not in the menu directory: no menu goes there");
  ASSERT_EQ(board.run().exitStatus, 0);
  const std::map<std::string, std::string> menus = board.menus();
  EXPECT_FALSE(menus.count(".GRPS.ASC.zt1"));
  EXPECT_FALSE(menus.count(".SUBS2.RIP.zt15"));
  for (const char* name : {"GRPS.ASC.zt1", ".GRPS.ASC.zt", ".NOTES.zt1x", "GRPS.ASC"}) {
    EXPECT_TRUE(menus.count(name)) << name;
  }
}

#if !defined(_WIN32)

// The real binary on the sample board, with one file replaced by a FIFO or by /dev/zero. The
// run must stop at once with an error naming the file; `timeout` ends a run that hangs.
TEST(SpecialFiles, AreRefusedWithoutWaiting) {
  struct Case {
    const char* file;  // relative to the working directory
    const char* named;
    bool ini = false;
    bool reason = true;  // "Failed to open <file> file." has none
  };
  const Case cases[] = {
      {"ZANTOR.CFG", "ZANTOR.CFG"},
      {"sbbs/ctrl/msgs.cnf", "Failed to open sbbs\\CTRL\\MSGS.CNF file.", false, false},
      {"sbbs/ctrl/msgs.ini", "sbbs\\CTRL\\MSGS.INI", true},
      {"sbbs/ctrl/more.ini", "sbbs\\CTRL\\more.ini", true},
      {"MSGGRP.CLR", "MSGGRP.CLR"},
      {"sbbs/data/text/info.ixt", "sbbs\\DATA\\TEXT\\INFO.IXT"},
      {"MSGGRP.ASC", "MSGGRP.ASC"},
  };
  for (const Case& c : cases) {
    for (bool fifo : {true, false}) {
      TempDir dir;
      bbs_builder::BbsDescription bbs = sampleBoard();
      if (c.ini) {
        bbs_builder::writeBbsIniTree(bbs, dir / "sbbs");
        writeFile(dir / "sbbs/ctrl/msgs.ini",
                  "!include more.ini\r\n" + readFile(dir / "sbbs/ctrl/msgs.ini"));
      } else {
        bbs_builder::writeBbsTree(bbs, dir / "sbbs");
      }
      fs::copy_file(sourceDir / "example/ZANTOR.CFG", dir / "ZANTOR.CFG");
      writeFile(dir / "MSGGRP.ASC", "a head\r\n");
      const fs::path special = dir / c.file;
      fs::remove(special);
      if (fifo) {
        ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0) << c.file;
      } else {
        fs::create_symlink("/dev/zero", special);
      }
      const std::string command = "cd \"" + dir.path().string() + "\" && timeout 20 \"" +
                                  ZANTOR_BINARY + "\" >out.txt 2>&1";
      int status = testing::runCommand(command);
      const std::string out = readFile(dir / "out.txt");
      EXPECT_EQ(status, 1) << c.file << (fifo ? " (FIFO)" : " (/dev/zero)") << ": " << out;
      EXPECT_NE(out.find(c.named), std::string::npos) << c.file << ": " << out;
      if (c.reason) {
        EXPECT_NE(out.find("Not a regular file"), std::string::npos) << c.file << ": " << out;
      }
    }
  }
}

#endif

}  // namespace
}  // namespace zantor
