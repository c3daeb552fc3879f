#include "host/kept_files.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The test's own files end with this line; the menus' rule is tested with the menus.
bool endsOurWay(const WrittenRecord*, std::string_view, const FileFingerprint& file) {
  return file.tail.ends_with("ours\r\n");
}

constexpr OwnFileRule keptBeside{endsOurWay, ForeignFiles::keptBeside};

TEST(KeptFiles, Names) {
  EXPECT_EQ(keptName("grps.asc", 1), "grps.asc.orig");
  EXPECT_EQ(keptName("GRPS.ASC", 2), "GRPS.ASC.orig.2");
  EXPECT_EQ(keptName("subs12.rip", 10), "subs12.rip.orig.10");
}

class KeptFileTest : public ::testing::Test {
 protected:
  KeptFileTest() : files_(root_.path(), root_ / "work") { fs::create_directories(menus_); }

  // Replaces grps.asc with `bytes`, as a menu is replaced.
  ReplacementFile replace(std::string_view bytes, OwnFileRule rule = keptBeside) {
    ReplacementFile file = files_.createReplacing("C:\\MENU\\GRPS.ASC", NewName::bbsMenu, rule);
    file.write(bytes);
    return file;
  }

  TempDir root_;
  fs::path menus_ = root_ / "menu";
  FileSystem files_;
};

// Only a file that the rule does not own is kept, or left in place; one that holds the new
// bytes is left as it is in any case. The rule sees the file's size, hash and end.
TEST_F(KeptFileTest, AFileTheRuleDoesNotOwnIsKeptOrLeftInPlace) {
  const std::string ours = "new menu\r\nours\r\n";
  struct Case {
    std::string there;
    bool own;
  };
  const Case cases[] = {
      {"a menu drawn by hand\r\n", false},
      {"", false},
      {"old\r\nours\r\n", true},
      {"ours\r\n" + std::string(ownTailSize, 'x'), false},
      {std::string(70000, 'y') + "ours\r\n", true},
      {ours, true},
  };
  for (ForeignFiles foreign : {ForeignFiles::keptBeside, ForeignFiles::leftInPlace}) {
    for (const Case& c : cases) {
      fs::remove_all(menus_);
      writeFile(menus_ / "grps.asc", c.there);
      FileSystem files(root_.path(), root_ / "work");
      ReplacementFile file =
          files.createReplacing("C:\\MENU\\GRPS.ASC", NewName::bbsMenu, {endsOurWay, foreign});
      file.write(ours);
      ASSERT_TRUE(file.commit()) << file.error();
      SCOPED_TRACE(c.there.substr(0, 30));
      const bool kept = !c.own && foreign == ForeignFiles::keptBeside;
      const bool left = !c.own && foreign == ForeignFiles::leftInPlace;
      EXPECT_EQ(readFile(menus_ / "grps.asc"), left ? c.there : ours);
      EXPECT_EQ(file.keptAs(), kept ? "grps.asc.orig" : "");
      EXPECT_EQ(file.leftInPlace(), left);
      EXPECT_EQ(listDirectory(menus_), kept ? "grps.asc\ngrps.asc.orig\n" : "grps.asc\n");
      if (kept) {
        EXPECT_EQ(readFile(menus_ / "grps.asc.orig"), c.there);
      }
    }
  }
}

// A kept file is never overwritten: the next free name is used, and a check only tells it.
// The copy has the time stamps of the file it keeps.
TEST_F(KeptFileTest, AKeptFileIsNeverOverwritten) {
  writeFile(menus_ / "grps.asc", "third by hand");
  const fs::file_time_type drawnAt =
      fs::last_write_time(menus_ / "grps.asc") - std::chrono::hours(24 * 400);
  fs::last_write_time(menus_ / "grps.asc", drawnAt);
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
  EXPECT_EQ(fs::last_write_time(menus_ / "grps.asc.orig.3"), drawnAt);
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
