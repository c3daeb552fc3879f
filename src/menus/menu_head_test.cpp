/*
 * Exercises writeMenuHead on real files in a temporary directory. The fixture's heads() runs it on
 * two new output files, adds an end mark, commits them and returns their bytes, so a test puts its
 * header files in place first and then compares whole outputs. Only the read failure test calls
 * writeMenuHead itself, since there the call has to throw and nothing is committed.
 */
#include "menus/menu_head.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/run_stop.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// defaultRipScene() ends its lines in a bare line feed; the menu gets CR LF through writeText,
// which is what is expected here.
constexpr const char* defaultScene =
    "!|\r\n"
    "!|*|w0513201310|c00|S0107|1B00000000LC0300000F080700000007000000\r\n"
    "!|1U0303HO9M0000\r\n"
    "!|1B00000000LC030000080F0700000007000000|1U0B0AHG9F0000\r\n"
    "!|1B00000000LC010000080F0000000000000000|1U128NGA8Y0000\r\n"
    "!|1B00000000LC0300000F080700000007000000|1U0I0HH7110000\r\n";

class MenuHead : public ::testing::Test {
 protected:
  MenuHead() : files(temp.path(), temp / "work") {
    std::filesystem::create_directories(temp / "work");
  }

  struct Heads {
    std::string asc;
    std::string rip;
  };

  // The two heads for `stem`, each followed by "<end>" as the writer's first output.
  Heads heads(std::string_view stem) {
    host::ReplacementFile asc = files.createReplacing("ASC.OUT");
    host::ReplacementFile rip = files.createReplacing("RIP.OUT");
    writeMenuHead(stem, asc, rip, host);
    asc.write("<end>");
    rip.write("<end>");
    EXPECT_TRUE(asc.commit());
    EXPECT_TRUE(rip.commit());
    return {readFile(temp / "work" / "ASC.OUT"), readFile(temp / "work" / "RIP.OUT")};
  }

  // The order matters, as members are constructed in it: `files` takes its paths from `temp`, and
  // `host` is built from `files` and `console`.
  TempDir temp;
  host::FileSystem files;
  std::ostringstream console;
  Host host{files, console};
};

TEST_F(MenuHead, DefaultsWithoutCustomFiles) {
  Heads written = heads("MSGGRP");
  EXPECT_EQ(written.asc, "\1l<end>");
  EXPECT_EQ(written.rip, std::string(defaultScene) + "<end>");
  EXPECT_EQ(console.str(), "");
}

TEST_F(MenuHead, EachHeadIsChosenByItself) {
  // Listings are read once per run, so every file is in place before the first head.
  writeFile(temp / "work" / "MSGGRP.RIP", "!|custom\r\n");
  // The lower-case name checks that the stem "TEXTLIST" finds its file whatever the case.
  writeFile(temp / "work" / "textlist.asc", "");
  Heads top = heads("MSGGRP");
  EXPECT_EQ(top.asc, "\1l<end>");
  EXPECT_EQ(top.rip, "!|custom\r\n<end>");
  Heads group = heads("SUBLIST");
  EXPECT_EQ(group.asc, "\1l<end>");
  EXPECT_EQ(group.rip, std::string(defaultScene) + "<end>");

  Heads empty = heads("TEXTLIST");
  // The empty file counts as a header, so not even the clear-screen code is written; the missing
  // RIP file still gets the scene.
  EXPECT_EQ(empty.asc, "<end>");
  EXPECT_EQ(empty.rip, std::string(defaultScene) + "<end>");
}

TEST_F(MenuHead, CustomFilesAreCopiedAsDosText) {
  struct Case {
    const char* name;
    std::string file;
    std::string head;
  } cases[] = {
      {"line ends become CR LF", "one\r\ntwo\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
      {"no line end added", "\1h\1cWelcome", "\1h\1cWelcome"},
      {"lone CR kept", "a\rb\r\n", "a\rb\r\n"},
      {"Ctrl-Z ends the copy", "shown\r\n\x1ahidden\r\n", "shown\r\n"},
      {"Ctrl-Z first", "\x1a\r\nhidden", ""},
  };
  // Each round overwrites the same two files; writeMenuHead keeps nothing between calls, so the
  // new text is read.
  for (const Case& c : cases) {
    writeFile(temp / "work" / "DIRLIST.ASC", c.file);
    writeFile(temp / "work" / "DIRLIST.RIP", c.file);
    Heads written = heads("DIRLIST");
    EXPECT_EQ(written.asc, c.head + "<end>") << c.name;
    EXPECT_EQ(written.rip, c.head + "<end>") << c.name;
  }
}

TEST_F(MenuHead, LongFileIsCopiedWhole) {
  // Line ends on and around the block boundaries, and a Ctrl-Z far behind the first block.
  std::string text, expected;
  // Lines grow by one character each, from 0 to 98, and two in three end in CR LF, so their ends
  // drift over the 250-character blocks. The text stops at 5016 characters, the first length past
  // the 5000 asked for.
  for (int line = 0; text.size() < 20 * menuHeadBlockSize; ++line) {
    std::string body(static_cast<std::size_t>(line % 260), static_cast<char>('A' + line % 26));
    text += body + (line % 3 ? "\r\n" : "\n");
    expected += body + "\r\n";
  }
  writeFile(temp / "work" / "TEXTSECS.ASC", text + "\x1a" + "after");
  writeFile(temp / "work" / "TEXTSECS.RIP", text);
  Heads written = heads("TEXTSECS");
  EXPECT_EQ(written.asc, expected + "<end>");
  EXPECT_EQ(written.rip, expected + "<end>");
}

TEST_F(MenuHead, UnreadableFileEndsTheRun) {
  writeFile(temp / "work" / "XTRNSECS.ASC", "header\r\n");
  // Set after the header is written, and only reads fail, so the file is found but its first block
  // cannot be read.
  files.setFaultHook([](host::IoOp op) { return op == host::IoOp::read; });
  host::ReplacementFile asc = files.createReplacing("ASC.OUT");
  host::ReplacementFile rip = files.createReplacing("RIP.OUT");
  try {
    writeMenuHead("XTRNSECS", asc, rip, host);
    FAIL() << "the run went on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.exitStatus, 1);
  }
  EXPECT_EQ(console.str(),
            "\n\x1b[0;1;31mFailed to read XTRNSECS.ASC file.\n\x1b[0;36m" +
                (temp / "work" / "XTRNSECS.ASC").make_preferred().string() +
                ": Input/output error\n\x1b[0;32mExiting...Check the file and the disk.\n\x1b[0m");
}

}  // namespace
}  // namespace zantor
