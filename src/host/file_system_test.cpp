#include "host/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/directory_lock.h"
#include "host/text.h"
#include "support/temp_dir.h"
#include "test_support/memory_disk.h"

#if defined(_WIN32)
#include "host/windows_api.h"
#else
#include <unistd.h>
#endif

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::nameBytes;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// A native path as a sysop would write it in ZANTOR.CFG: upper case, backslashes.
std::string asWritten(const fs::path& path) {
  std::string out = path.string();
  for (char& c : out) c = c == '/' ? '\\' : asciiUpper(c);
  return out;
}

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() : files_(root_.path(), root_ / "work") {
    fs::create_directories(root_ / "work");
  }

  std::string readThrough(std::string_view dosPath) {
    InputFile file = files_.openForReading(dosPath);
    std::string bytes;
    char buffer[7];  // small, so that reads cross the file's blocks
    for (std::size_t n; (n = file.read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }

  TempDir root_;
  FileSystem files_;
};

TEST_F(FileSystemTest, DosPathFindsLowerCaseNamesUnderTheDriveRoot) {
  writeFile(root_ / "sbbs/ctrl/msgs.cnf", "stock");
  EXPECT_EQ(files_.findExisting("C:\\SBBS\\CTRL\\MSGS.CNF"), root_ / "sbbs/ctrl/msgs.cnf");
  EXPECT_EQ(readThrough("C:\\SBBS\\CTRL\\MSGS.CNF"), "stock");
  // Any drive letter, either separator, a doubled separator.
  EXPECT_EQ(files_.findExisting("d:/Sbbs//Ctrl\\msgs.CNF"), root_ / "sbbs/ctrl/msgs.cnf");
  // No root after the drive letter: still from the drive's root.
  EXPECT_EQ(files_.findExisting("C:SBBS\\CTRL\\MSGS.CNF"), root_ / "sbbs/ctrl/msgs.cnf");
  EXPECT_EQ(files_.findExisting("C:SBBS\\CTRL\\.."), root_ / "sbbs");
  EXPECT_FALSE(files_.findExisting("C:\\SBBS\\CTRL\\FILE.CNF"));
  EXPECT_FALSE(files_.findExisting("C:\\SBBS\\DATA\\MSGS.CNF"));
}

TEST_F(FileSystemTest, RelativePaths) {
  writeFile(root_ / "work/sbbs/ctrl/xtrn.cnf", "relative");
  EXPECT_EQ(readThrough("sbbs\\CTRL\\XTRN.CNF"), "relative");
  EXPECT_EQ(readThrough(".\\sbbs\\..\\sbbs\\ctrl\\XTRN.CNF"), "relative");
}

TEST_F(FileSystemTest, NativePathFromTheRoot) {
#if defined(_WIN32)
  GTEST_SKIP() << "a native Windows path starts with a drive letter, which this view gives to "
                  "the test's root; FileSystemForThisMachine covers native paths";
#else
  writeFile(root_ / "native/ctrl/xtrn.cnf", "native");
  EXPECT_EQ(readThrough((root_ / "native").string() + "/CTRL\\XTRN.CNF"), "native");
#endif
}

TEST_F(FileSystemTest, ExactMatchWinsOtherwiseFirstInByteOrder) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case cannot stand side by side on Windows";
#else
  writeFile(root_ / "work/grps.asc", "lower");
  writeFile(root_ / "work/Grps.asc", "mixed");
  writeFile(root_ / "work/GRPS.ASC", "upper");
  EXPECT_EQ(readThrough("grps.asc"), "lower");
  EXPECT_EQ(readThrough("GRPS.ASC"), "upper");
  // No exact match: "GRPS.ASC" < "Grps.asc" < "grps.asc" in byte order.
  EXPECT_EQ(readThrough("gRPS.ASC"), "upper");
#endif
}

TEST_F(FileSystemTest, NamesBeyondAsciiAreFoundAndCreated) {
  fs::path cafe(u8"Caf\u00e9 \u20ac");  // the euro sign sits where Latin-1 has none
  fs::path menu(u8"Men\u00fc.asc");
  std::string cafeBytes = nameBytes(cafe);
  std::string menuBytes = nameBytes(menu);
  if (cafeBytes.empty() || menuBytes.empty()) {
    GTEST_SKIP() << "this machine's code page cannot write the names";
  }
  writeFile(root_ / "work" / cafe / "grps.asc", "old");
  EXPECT_EQ(readThrough(cafeBytes + "\\GRPS.ASC"), "old");
  ReplacementFile file = files_.createReplacing(cafeBytes + "\\" + menuBytes);
  file.write("new");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(readFile(root_ / "work" / cafe / menu), "new");
  EXPECT_EQ(files_.findExisting(cafeBytes + "\\" + menuBytes), root_ / "work" / cafe / menu);
#if defined(_WIN32)
  // Windows folds the case of every letter, not only A to Z.
  EXPECT_EQ(readThrough(nameBytes(fs::path(u8"CAF\u00c9 \u20ac")) + "\\GRPS.ASC"), "old");
#endif
}

TEST_F(FileSystemTest, FileOpenForReadingIsReplacedWhereTheSystemAllows) {
  writeFile(root_ / "work/GRPS.ASC", "old");
  InputFile reader = files_.openForReading("GRPS.ASC");  // as the BBS shows the menu to a caller
  ASSERT_TRUE(reader.isOpen()) << reader.error();
  ReplacementFile file = files_.createReplacing("GRPS.ASC");
  file.write("new");
#if defined(_WIN32)
  // The C runtime opens files without FILE_SHARE_DELETE, so Windows keeps them from being
  // replaced: after a short wait the replace fails, and leaves the old file and no other.
  EXPECT_FALSE(file.commit());
  EXPECT_FALSE(file.error().empty());
  EXPECT_EQ(readFile(root_ / "work/GRPS.ASC"), "old");
  EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
  // A reader that lets go within the wait does not stop it.
  ReplacementFile second = files_.createReplacing("GRPS.ASC");
  second.write("new");
  std::thread closer([&reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    reader = InputFile();
  });
  bool committed = second.commit();
  closer.join();
  EXPECT_TRUE(committed) << second.error();
  EXPECT_EQ(readFile(root_ / "work/GRPS.ASC"), "new");
#else
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(readFile(root_ / "work/GRPS.ASC"), "new");
  char buffer[8];
  EXPECT_EQ(std::string(buffer, reader.read(buffer, sizeof buffer)), "old")
      << "the reader keeps the file it opened";
#endif
  EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
}

TEST_F(FileSystemTest, MissingAndUnreadableFilesAreTold) {
  fs::create_directories(root_ / "work/MSGGRP.CLR");
  InputFile missing = files_.openForReading("NOPE.CLR");
  EXPECT_FALSE(missing.isOpen());
  EXPECT_TRUE(missing.missing());

  InputFile directory = files_.openForReading("MSGGRP.CLR");
  EXPECT_FALSE(directory.isOpen());
  EXPECT_FALSE(directory.missing());
  EXPECT_FALSE(directory.error().empty());
}

TEST_F(FileSystemTest, CreatedFileReplacesItsCaseInsensitiveMatch) {
  writeFile(root_ / "sbbs/text/menu/grps.asc", "old");
  ReplacementFile file = files_.createReplacing("C:\\SBBS\\TEXT\\MENU\\GRPS.ASC");
  ASSERT_TRUE(file.isOpen()) << file.error();
  file.writeText("new\n");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(listDirectory(root_ / "sbbs/text/menu"), "grps.asc\n");
  EXPECT_EQ(readFile(root_ / "sbbs/text/menu/grps.asc"), "new\r\n");
}

TEST_F(FileSystemTest, NewFileTakesTheNameAsGivenAndIsFoundAfterwards) {
  fs::create_directories(root_ / "menu");
  // List the directory before the file exists, so that only the kept listing can know it.
  EXPECT_FALSE(files_.findExisting("C:\\menu\\SUBS1.ASC"));
  ReplacementFile file = files_.createReplacing("C:\\MENU\\SUBS1.ASC");
  file.write("x");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(listDirectory(root_ / "menu"), "SUBS1.ASC\n");
  EXPECT_EQ(files_.findExisting("c:\\menu\\subs1.asc"), root_ / "menu/SUBS1.ASC");
}

// A directory that is only written to keeps a shorter listing; the name a new file takes
// there must be the one that a full listing gives.
TEST_F(FileSystemTest, WrittenToDirectoryPlacesNamesAsAFullListingWould) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case cannot stand side by side on Windows";
#else
  // `menu`: where a BBS menu is placed, which is new in lower case here, the lower-case one
  // of twins that differ only in case (the one the BBS opens), and otherwise the same as any
  // file.
  struct Case {
    std::vector<const char*> present;
    const char* asked;
    const char* placed;
    const char* menu;
  };
  const Case cases[] = {
      {{}, "GRPS.ASC", "GRPS.ASC", "grps.asc"},
      {{}, "grps.asc", "grps.asc", "grps.asc"},
      {{}, "Grps.Asc", "Grps.Asc", "grps.asc"},
      {{"GRPS.ASC", "SUBS1.ASC"}, "GRPS.ASC", "GRPS.ASC", "GRPS.ASC"},
      {{"grps.asc"}, "GRPS.ASC", "grps.asc", "grps.asc"},
      {{"grps.asc", "Grps.asc"}, "GRPS.ASC", "Grps.asc", "grps.asc"},
      {{"grps.asc", "GRPS.ASC"}, "GRPS.ASC", "GRPS.ASC", "grps.asc"},
      {{"grps.asc", "GRPS.ASC"}, "grps.asc", "grps.asc", "grps.asc"},
      {{"GRPS.ASC"}, "Grps.asc", "GRPS.ASC", "GRPS.ASC"},
      {{"grps.asc", "GRPS.ASC"}, "gRPS.ASC", "GRPS.ASC", "grps.asc"},
      {{"grps.asc"}, "Grps.asc", "grps.asc", "grps.asc"},
      {{"GRPS.RIP"}, "grps.asc", "grps.asc", "grps.asc"},
      {{"GRPS.RIP"}, "GRPS.ASC", "GRPS.ASC", "grps.asc"},
      {{"Subs1.Asc"}, "SUBS1.ASC", "Subs1.Asc", "Subs1.Asc"},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path directory = root_ / ("menu" + std::to_string(++n));
    fs::create_directories(directory);
    for (const char* name : c.present) writeFile(directory / name, name);
    std::string asked = "C:\\" + directory.filename().string() + "\\" + c.asked;
    FileSystem writeOnly(root_.path(), root_ / "work");
    FileSystem readFirst(root_.path(), root_ / "work");
    readFirst.findExisting(asked);  // lists the directory in full
    EXPECT_EQ(writeOnly.placeFor(asked), directory / c.placed) << n;
    EXPECT_EQ(readFirst.placeFor(asked), directory / c.placed) << n;
    FileSystem menuWriteOnly(root_.path(), root_ / "work");
    EXPECT_EQ(menuWriteOnly.placeFor(asked, NewName::bbsMenu), directory / c.menu) << n;
    EXPECT_EQ(readFirst.placeFor(asked, NewName::bbsMenu), directory / c.menu) << n;
  }
#endif
}

// A menu created under its lower-case name is found again by its DOS name, and a second
// one of the same name replaces it rather than standing beside it.
TEST_F(FileSystemTest, AMenuIsCreatedInLowerCaseAndReplacedUnderThatName) {
  fs::create_directories(root_ / "menu");
  for (const char* bytes : {"first", "second"}) {
    ReplacementFile file = files_.createReplacing("C:\\MENU\\SUBS1.ASC", NewName::bbsMenu);
    file.write(bytes);
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(listDirectory(root_ / "menu"), "subs1.asc\n");
  EXPECT_EQ(readFile(root_ / "menu/subs1.asc"), "second");
  EXPECT_EQ(files_.findExisting("C:\\MENU\\SUBS1.ASC"), root_ / "menu/subs1.asc");
}

// What messages name as the file tried: the names found as they are spelt on the disk, the
// rest as written, and a menu not there yet as it would be created.
TEST_F(FileSystemTest, ShownPathsAreTheFilesOnTheDisk) {
  writeFile(root_ / "sbbs/ctrl/msgs.ini", "");
  writeFile(root_ / "sbbs/mods/text/menu/Dirs2.ASC", "");
  fs::create_directories(root_ / "sbbs/text/menu");
  const auto shown = [&](const char* path) { return (root_ / path).make_preferred().string(); };
  EXPECT_EQ(files_.shownPath("C:\\SBBS\\CTRL\\MSGS.INI"), shown("sbbs/ctrl/msgs.ini"));
  EXPECT_EQ(files_.shownPath("C:\\SBBS\\MODS\\TEXT\\MENU\\DIRS2.ASC", NewName::bbsMenu),
            shown("sbbs/mods/text/menu/Dirs2.ASC"));
  EXPECT_EQ(files_.shownPath("C:\\SBBS\\TEXT\\MENU\\SUBS149.ASC", NewName::bbsMenu),
            shown("sbbs/text/menu/subs149.asc"));
  EXPECT_EQ(files_.shownPath("C:\\SBBS\\TEXT\\MENU\\SUBS149.ASC"),
            shown("sbbs/text/menu/SUBS149.ASC"));
  // A directory on the way that is not there: the rest as written.
  EXPECT_EQ(files_.shownPath("C:\\SBBS\\NEW\\GRPS.ASC", NewName::bbsMenu),
            shown("sbbs/NEW/grps.asc"));
}

TEST_F(FileSystemTest, FilesCreatedInAWrittenToDirectoryAreFoundInAnySpelling) {
  fs::create_directories(root_ / "menu");
  for (const char* name : {"SUBS1.ASC", "subs2.asc"}) {
    ReplacementFile file = files_.createReplacing(std::string("C:\\MENU\\") + name);
    file.write(name);
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(files_.placeFor("C:\\MENU\\subs1.asc"), root_ / "menu/SUBS1.ASC");
  EXPECT_EQ(files_.placeFor("C:\\MENU\\SUBS2.ASC"), root_ / "menu/subs2.asc");
  EXPECT_EQ(files_.findExisting("C:\\MENU\\Subs1.Asc"), root_ / "menu/SUBS1.ASC");
  EXPECT_EQ(files_.findExisting("C:\\MENU\\SUBS2.ASC"), root_ / "menu/subs2.asc");
  EXPECT_FALSE(files_.findExisting("C:\\MENU\\SUBS3.ASC"));
  EXPECT_EQ(listDirectory(root_ / "menu"), "SUBS1.ASC\nsubs2.asc\n");
}

TEST_F(FileSystemTest, PathSettingThatNamesADirectoryIsThatDirectory) {
  writeFile(root_ / "sbbs/text/menu/grps.asc", "menu");
  fs::create_directories(root_ / "work/menus");
  struct Case {
    const char* setting;
    const char* prefix;
  } cases[] = {
      {"C:\\SBBS\\TEXT\\MENU", "C:\\SBBS\\TEXT\\MENU\\"},
      {"C:/sbbs/text/menu", "C:/sbbs/text/menu/"},
      {"C:\\SBBS\\TEXT\\MENU\\", "C:\\SBBS\\TEXT\\MENU\\"},
      {"C:\\SBBS\\TEXT\\MENU\\ ", "C:\\SBBS\\TEXT\\MENU\\"},
      {"C:\\SBBS\\TEXT\\MENU \t ", "C:\\SBBS\\TEXT\\MENU\\"},
      {"menus", "menus\\"},
      {"C:", "C:\\"},
      // A prefix of names, a file, a directory that is not there: kept as they stand.
      {"C:\\SBBS\\TEXT\\MENU\\NEW_", "C:\\SBBS\\TEXT\\MENU\\NEW_"},
      {"C:\\SBBS\\TEXT\\MENU\\GRPS.ASC", "C:\\SBBS\\TEXT\\MENU\\GRPS.ASC"},
      {"C:\\SBBS\\NOWHERE", "C:\\SBBS\\NOWHERE"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(files_.directoryPrefix(c.setting), c.prefix) << c.setting;
}

TEST_F(FileSystemTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  writeFile(root_ / "work/LIBS.RIP", "old");
  {
    ReplacementFile file = files_.createReplacing("LIBS.RIP");
    file.write("half");
  }
  EXPECT_EQ(listDirectory(root_ / "work"), "LIBS.RIP\n");
  EXPECT_EQ(readFile(root_ / "work/LIBS.RIP"), "old");
}

TEST_F(FileSystemTest, TemporaryNameTakenDuringTheRunIsLeftAlone) {
  writeFile(root_ / "work/GRPS.ASC", "old");
  ReplacementFile first = files_.createReplacing("OTHER.ASC");
  ASSERT_TRUE(first.commit()) << first.error();
  // Names taken once the run has started writing into the directory are another run's.
  for (const char* name : {"work/.GRPS.ASC.zt1", "work/.GRPS.ASC.zt2"}) {
    writeFile(root_ / name, "another run's");
  }
  ReplacementFile file = files_.createReplacing("GRPS.ASC");
  file.write("new");
  ASSERT_TRUE(file.commit()) << file.error();
  EXPECT_EQ(readFile(root_ / "work/GRPS.ASC"), "new");
  EXPECT_EQ(readFile(root_ / "work/.GRPS.ASC.zt1"), "another run's");
  EXPECT_EQ(readFile(root_ / "work/.GRPS.ASC.zt2"), "another run's");
}

// What killed runs left of the files a run writes goes at its end; the temporary names of files
// it does not write stay, as do look-alikes (the sysop's .notes.asc.zt1).
TEST_F(FileSystemTest, LeftoversOfTheFilesARunWritesGoAtItsEnd) {
  for (const char* leftover : {".GRPS.ASC.zt1", ".grps.asc.zt40"}) {
    writeFile(root_ / "work" / leftover, "partial");
  }
  // Look-alikes, and leftovers of files that this run does not write.
  for (const char* other :
       {"GRPS.ASC.zt1", ".GRPS.ASC.zt", ".GRPS.ASC.ztx", ".GRPS.ASC.zt1a", ".zt1", ".x.zt7",
        ".notes.asc.zt1", ".MSGGRP.CLR.zt3", ".A.B.ASC.zt2", ".SUBS12.RIP.zt40", ".GRPS.RIP.zt2"}) {
    writeFile(root_ / "work" / other, "kept");
  }
  fs::create_directories(root_ / "work/.DIR.ASC.zt3");
  writeFile(root_ / "sbbs/.GRPS.ASC.zt1", "elsewhere");
  // Without the directory's lock another run may be writing them: all stay.
  {
    FileSystem unlocked(root_.path(), root_ / "work");
    ReplacementFile file = unlocked.createReplacing("GRPS.ASC");
    ASSERT_TRUE(file.commit()) << file.error();
    unlocked.removeLeftovers();
    EXPECT_TRUE(fs::exists(root_ / "work/.GRPS.ASC.zt1"));
  }
  LockOutcome lock = lockDirectory(files_, "", true, std::chrono::milliseconds(0), {});
  ASSERT_TRUE(lock.lock.held()) << lock.problem;
  ReplacementFile file = files_.createReplacing("GRPS.ASC");
  file.write("new");
  ASSERT_TRUE(file.commit()) << file.error();
  files_.removeLeftovers();
  EXPECT_EQ(listDirectory(root_ / "work"),
            ".A.B.ASC.zt2\n.DIR.ASC.zt3\n.GRPS.ASC.zt\n.GRPS.ASC.zt1a\n.GRPS.ASC.ztx\n"
            ".GRPS.RIP.zt2\n.MSGGRP.CLR.zt3\n.SUBS12.RIP.zt40\n.notes.asc.zt1\n.x.zt7\n" +
                testing::lockFileListed() + ".zt1\nGRPS.ASC\nGRPS.ASC.zt1\n");
  EXPECT_EQ(readFile(root_ / "sbbs/.GRPS.ASC.zt1"), "elsewhere");
}

#if !defined(_WIN32)
// In a directory that others may write in, a leftover's name may be anyone's: only the files of
// the user who runs this go, and never what a link there points to.
TEST_F(FileSystemTest, LeftoversOfOtherUsersAndLinksStay) {
  writeFile(root_ / "work/.SUBS1.ASC.zt1", "another user's");
  ASSERT_EQ(::chown((root_ / "work/.SUBS1.ASC.zt1").c_str(), ::geteuid() + 1, ::getegid()), 0);
  writeFile(root_ / "target", "what the link points to");
  fs::create_symlink(root_ / "target", root_ / "work/.SUBS2.ASC.zt2");
  writeFile(root_ / "work/.SUBS3.ASC.zt3", "my own");
  LockOutcome lock = lockDirectory(files_, "", true, std::chrono::milliseconds(0), {});
  for (const char* menu : {"SUBS1.ASC", "SUBS2.ASC", "SUBS3.ASC"}) {
    ReplacementFile file = files_.createReplacing(menu);
    ASSERT_TRUE(file.commit()) << file.error();
  }
  files_.removeLeftovers();
  EXPECT_TRUE(fs::exists(root_ / "work/.SUBS1.ASC.zt1"));
  EXPECT_TRUE(fs::is_symlink(root_ / "work/.SUBS2.ASC.zt2"));
  EXPECT_EQ(readFile(root_ / "target"), "what the link points to");
  EXPECT_FALSE(fs::exists(root_ / "work/.SUBS3.ASC.zt3"));
}
#endif

TEST_F(FileSystemTest, CreatingInAMissingDirectoryFails) {
  ReplacementFile file = files_.createReplacing("C:\\NOWHERE\\GRPS.ASC");
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.error().empty());
  file.write("ignored");
  EXPECT_FALSE(file.commit());
}

TEST_F(FileSystemTest, InjectedFaultsFailTheOperationAndKeepTheOldFile) {
  writeFile(root_ / "work/GRPS.ASC", "old");
  for (IoOp failing : {IoOp::open, IoOp::write, IoOp::close, IoOp::rename}) {
    files_.setFaultHook([failing](IoOp op) { return op == failing; });
    ReplacementFile file = files_.createReplacing("GRPS.ASC");
    file.write("new");
    EXPECT_FALSE(file.commit()) << static_cast<int>(failing);
    EXPECT_FALSE(file.error().empty());
    EXPECT_EQ(readFile(root_ / "work/GRPS.ASC"), "old");
    EXPECT_EQ(listDirectory(root_ / "work"), "GRPS.ASC\n");
  }
  files_.setFaultHook([](IoOp op) { return op == IoOp::read; });
  InputFile file = files_.openForReading("GRPS.ASC");
  char buffer[8];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(file.failed());
}

TEST_F(FileSystemTest, LargeFilesPassWhole) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  {
    ReplacementFile file = files_.createReplacing("BIG.BIN");
    for (std::size_t at = 0; at < bytes.size(); at += 1000) file.write(bytes.substr(at, 1000));
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readThrough("big.bin"), bytes);
}

// The program's own view of the machine, given the full path of a real file.
TEST(FileSystemForThisMachine, FullPathsNameTheRealFiles) {
  TempDir root;
  writeFile(root / "sbbs/ctrl/msgs.cnf", "stock");
  fs::create_directories(root / "sbbs/text/menu");
  FileSystem files = FileSystem::forThisMachine();
#if defined(_WIN32)
  // "C:\\SBBS\\" is on the C: drive itself.
  std::string sbbs = asWritten(root / "sbbs") + "\\";
#else
  // A drive letter stands for the root.
  std::string sbbs = "C:" + asWritten(root / "sbbs") + "\\";
#endif
  std::optional<fs::path> found = files.findExisting(sbbs + "CTRL\\MSGS.CNF");
  ASSERT_TRUE(found);
  EXPECT_EQ(readFile(*found), "stock") << *found;

  ReplacementFile menu = files.createReplacing(sbbs + "TEXT\\MENU\\GRPS.ASC");
  menu.writeText("menu\n");
  ASSERT_TRUE(menu.commit()) << menu.error();
  EXPECT_EQ(readFile(root / "sbbs/text/menu/GRPS.ASC"), "menu\r\n");
  EXPECT_EQ(listDirectory(root / "sbbs/text/menu"), "GRPS.ASC\n");
}

#if defined(_WIN32)
TEST(FileSystemForThisMachine, ShareAndShortNamesOnWindows) {
  TempDir root;
  writeFile(root / "LongDirectoryName/msgs.cnf", "stock");
  FileSystem files = FileSystem::forThisMachine();
  // "\\.\C:\" reaches the drive as a share would be reached: "\\server\share\".
  std::string share = "\\\\.\\" + asWritten(root / "LongDirectoryName") + "\\MSGS.CNF";
  std::optional<fs::path> found = files.findExisting(share);
  ASSERT_TRUE(found) << share;
  EXPECT_EQ(readFile(*found), "stock") << *found;

  wchar_t shortPath[MAX_PATH];
  DWORD size = GetShortPathNameW((root / "LongDirectoryName").c_str(), shortPath, MAX_PATH);
  if (size == 0 || size >= MAX_PATH || fs::path(shortPath).filename() == "LongDirectoryName") {
    GTEST_SKIP() << "this volume keeps no 8.3 names";
  }
  found = files.findExisting(asWritten(fs::path(shortPath)) + "\\MSGS.CNF");
  ASSERT_TRUE(found) << fs::path(shortPath);
  EXPECT_EQ(readFile(*found), "stock") << *found;
}
#endif

}  // namespace
}  // namespace zantor::host

namespace zantor::host {
namespace {

// Only a file that truly does not exist is missing; every other failure keeps its reason.
TEST(FileSystemFailures, AreToldFromMissingFiles) {
  struct Case {
    const char* dosPath;
    bool missing;
    const char* reason;
  };
  const Case cases[] = {
      {"C:\\SBBS\\DATA\\TEXT\\INFO.IXT", false, "Permission denied"},  // its folder denied
      {"C:\\SBBS\\CTRL\\SECRET.CNF", false, "Permission denied"},      // the file denied
      {"C:\\SBBS\\CTRL\\MSGS.CNF\\X", false, "Not a directory"},       // a file on the way
      {"C:\\SBBS\\CTRL\\FIFO", false, "Not a regular file"},
      {"C:\\SBBS\\CTRL", false, "Is a directory"},
      {"C:\\SBBS\\CTRL\\NONE.CNF", true, "No such file or directory"},
      {"C:\\SBBS\\NOWHERE\\NONE.CNF", true, "No such file or directory"},
  };
  MemoryDisk disk;
  disk.addFile("/sbbs/data/text/info.ixt", "x");
  disk.deny("/sbbs/data/text");
  disk.addFile("/sbbs/ctrl/msgs.cnf", "x");
  disk.addFile("/sbbs/ctrl/secret.cnf", "x");
  disk.deny("/sbbs/ctrl/secret.cnf");
  disk.addSpecial("/sbbs/ctrl/fifo");
  FileSystem files("/", "/work", disk);
  for (const Case& c : cases) {
    InputFile file = files.openForReading(c.dosPath);
    EXPECT_FALSE(file.isOpen()) << c.dosPath;
    EXPECT_EQ(file.missing(), c.missing) << c.dosPath;
    EXPECT_EQ(file.error(), c.reason) << c.dosPath;
  }
  ReplacementFile denied = files.createReplacing("C:\\SBBS\\DATA\\TEXT\\NEW.ASC");
  EXPECT_FALSE(denied.isOpen());
  EXPECT_EQ(denied.error(), "Permission denied");
}

// The same on the machine's own disk, for the failure a test can make there as root.
TEST(FileSystemFailures, AFileWhereAFolderShouldBeIsNoMissingFile) {
  testing::TempDir root;
  testing::writeFile(root / "sbbs/ctrl", "a file");
  FileSystem files(root.path(), root.path());
  InputFile file = files.openForReading("C:\\SBBS\\CTRL\\MSGS.CNF");
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.missing());
  EXPECT_FALSE(file.error().empty());
  EXPECT_TRUE(files.openForReading("C:\\SBBS\\NONE\\MSGS.CNF").missing());
}

}  // namespace
}  // namespace zantor::host

namespace zantor::host {
namespace {

// A directory listed again while a file is being written there under a temporary name (a
// look-up of a head file in the menu directory) keeps that file: only what was there before the
// run's files of that name were begun goes.
TEST(FileSystemLeftovers, AreNeverTheRunsOwn) {
  MemoryDisk disk;
  disk.makeUnnamedFiles(false);
  disk.addFile("/menu/GRPS.ASC", "old");
  disk.addFile("/menu/.GRPS.ASC.zt9", "left by a killed run");
  FileSystem files("/", "/menu", disk);
  LockOutcome lock = lockDirectory(files, "", true, std::chrono::milliseconds(0), {});
  ReplacementFile first = files.createReplacing("GRPS.ASC");
  first.write("new");
  EXPECT_FALSE(files.findExisting("MSGGRP.ASC"));  // lists the directory again
  ReplacementFile second = files.createReplacing("SUBS1.ASC");
  files.removeLeftovers();
  ASSERT_TRUE(first.commit()) << first.error();
  ASSERT_TRUE(second.commit()) << second.error();
  EXPECT_EQ(disk.files("/menu"),
            (std::map<std::string, std::string>{{"GRPS.ASC", "new"}, {"SUBS1.ASC", ""}}));
}

}  // namespace
}  // namespace zantor::host
