#include "host/kept_files.h"

#include <gtest/gtest.h>

#include <string>

#include "host/file_system.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

constexpr std::string_view mark = "Menu created by Zantor";

TEST(KeptFiles, NamesAndTheMarkOfOurOwnFiles) {
  EXPECT_EQ(keptName("grps.asc", 1), "grps.asc.orig");
  EXPECT_EQ(keptName("GRPS.ASC", 2), "GRPS.ASC.orig.2");
  EXPECT_EQ(keptName("subs12.rip", 10), "subs12.rip.orig.10");
  EXPECT_TRUE(holdsOwnMark("\1KMenu created by Zantor! 1.0  \r\n", mark));
  EXPECT_TRUE(holdsOwnMark("!|@0F93Menu Created by Zantor\\! 1.0  \r\n!|#|#|#\r\n", mark));
  EXPECT_FALSE(holdsOwnMark("Menu created by Zanto", mark));
  EXPECT_FALSE(holdsOwnMark("Menu made by hand\r\n", mark));
  EXPECT_FALSE(holdsOwnMark("anything", ""));
}

class KeptFileTest : public ::testing::Test {
 protected:
  KeptFileTest() : files_(root_.path(), root_ / "work") { fs::create_directories(menus_); }

  // Replaces grps.asc with `bytes`, as a menu is replaced.
  ReplacementFile replace(std::string_view bytes) {
    ReplacementFile file = files_.createReplacing("C:\\MENU\\GRPS.ASC", NewName::bbsMenu, mark);
    file.write(bytes);
    return file;
  }

  TempDir root_;
  fs::path menus_ = root_ / "menu";
  FileSystem files_;
};

// Only a file without the mark near its end is kept; one that holds the new bytes is left as
// it is in any case.
TEST_F(KeptFileTest, AFileWithoutTheMarkIsKeptBeforeItIsReplaced) {
  const std::string ours = "new menu\r\n\1KMenu created by Zantor! 1.0  \r\n";
  struct Case {
    std::string there;
    bool kept;
  };
  const Case cases[] = {
      {"a menu drawn by hand\r\n", true},
      {"", true},
      {"old\r\n\1KMenu created by Zantor! 0.9  \r\n\r\n\1nPick one: \r\n", false},
      {"old\r\n!|@0F93Menu Created by Zantor\\! 1.0  \r\n!|#|#|#\r\n", false},
      {"Menu created by Zantor!\r\n" + std::string(ownMarkReach, 'x'), true},
      {std::string(70000, 'y') + "Menu created by Zantor! 1.0\r\n", false},
      {ours, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(menus_);
    writeFile(menus_ / "grps.asc", c.there);
    FileSystem files(root_.path(), root_ / "work");
    ReplacementFile file = files.createReplacing("C:\\MENU\\GRPS.ASC", NewName::bbsMenu, mark);
    file.write(ours);
    ASSERT_TRUE(file.commit()) << file.error();
    SCOPED_TRACE(c.there.substr(0, 30));
    EXPECT_EQ(readFile(menus_ / "grps.asc"), ours);
    EXPECT_EQ(file.keptAs(), c.kept ? "grps.asc.orig" : "");
    EXPECT_EQ(listDirectory(menus_), c.kept ? "grps.asc\ngrps.asc.orig\n" : "grps.asc\n");
    if (c.kept) {
      EXPECT_EQ(readFile(menus_ / "grps.asc.orig"), c.there);
    }
  }
}

// A kept file is never overwritten: the next free name is used, and a check only tells it.
TEST_F(KeptFileTest, AKeptFileIsNeverOverwritten) {
  writeFile(menus_ / "grps.asc", "third by hand");
  writeFile(menus_ / "grps.asc.orig", "first by hand");
  writeFile(menus_ / "grps.asc.orig.2", "second by hand");
  files_.setCheckOnly(true);
  ReplacementFile checked = replace("new");
  ASSERT_TRUE(checked.commit()) << checked.error();
  EXPECT_EQ(checked.keptAs(), "grps.asc.orig.3");
  EXPECT_EQ(listDirectory(menus_), "grps.asc\ngrps.asc.orig\ngrps.asc.orig.2\n");

  files_.setCheckOnly(false);
  ReplacementFile file = replace("new");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(file.keptAs(), "grps.asc.orig.3");
  EXPECT_EQ(readFile(menus_ / "grps.asc.orig"), "first by hand");
  EXPECT_EQ(readFile(menus_ / "grps.asc.orig.2"), "second by hand");
  EXPECT_EQ(readFile(menus_ / "grps.asc.orig.3"), "third by hand");
  EXPECT_EQ(readFile(menus_ / "grps.asc"), "new");
}

// A file that cannot be kept is not replaced either, and no part of a copy is left.
TEST_F(KeptFileTest, AFileThatCannotBeKeptStaysAsItIs) {
  writeFile(menus_ / "grps.asc", "by hand");
  int writes = 0;
  // The new file's bytes are the first write; the copy's the second.
  files_.setFaultHook([&](IoOp op) { return op == IoOp::write && ++writes == 2; });
  ReplacementFile file = replace("new");
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(file.error(), "cannot be kept as grps.asc.orig: " + errorText(ENOSPC));
  EXPECT_EQ(readFile(menus_ / "grps.asc"), "by hand");
  EXPECT_EQ(listDirectory(menus_), "grps.asc\n");
}

// A link at a menu's name is replaced itself; what it points to stays, and needs no copy.
TEST_F(KeptFileTest, ALinkIsReplacedWithoutACopy) {
#if defined(_WIN32)
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  writeFile(root_ / "drawn.asc", "by hand");
  fs::create_symlink(root_ / "drawn.asc", menus_ / "grps.asc");
  ReplacementFile file = replace("new");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(file.keptAs(), "");
  EXPECT_EQ(listDirectory(menus_), "grps.asc\n");
  EXPECT_FALSE(fs::is_symlink(menus_ / "grps.asc"));
  EXPECT_EQ(readFile(root_ / "drawn.asc"), "by hand");
#endif
}

TEST_F(KeptFileTest, AFileThatCannotBeReadIsNotReplaced) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no mode that keeps its owner from reading a file";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  writeFile(menus_ / "grps.asc", "by hand");
  fs::permissions(menus_ / "grps.asc", fs::perms::none);
  ReplacementFile file = replace("new");
  EXPECT_FALSE(file.commit());
  EXPECT_TRUE(file.error().starts_with("cannot be kept: ")) << file.error();
  fs::permissions(menus_ / "grps.asc", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(menus_ / "grps.asc"), "by hand");
  EXPECT_EQ(listDirectory(menus_), "grps.asc\n");
#endif
}

}  // namespace
}  // namespace zantor::host
