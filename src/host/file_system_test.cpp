#include "host/file_system.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using testing::listDirectory;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() : files_(root_.path(), root_ / "work") { fs::create_directories(root_ / "work"); }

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
  EXPECT_FALSE(files_.findExisting("C:\\SBBS\\CTRL\\FILE.CNF"));
  EXPECT_FALSE(files_.findExisting("C:\\SBBS\\DATA\\MSGS.CNF"));
}

TEST_F(FileSystemTest, RelativeAndNativePaths) {
  writeFile(root_ / "work/sbbs/ctrl/xtrn.cnf", "relative");
  writeFile(root_ / "native/ctrl/xtrn.cnf", "native");
  EXPECT_EQ(readThrough("sbbs\\CTRL\\XTRN.CNF"), "relative");
  EXPECT_EQ(readThrough(".\\sbbs\\..\\sbbs\\ctrl\\XTRN.CNF"), "relative");
  EXPECT_EQ(readThrough((root_ / "native").string() + "/CTRL\\XTRN.CNF"), "native");
}

TEST_F(FileSystemTest, ExactMatchWinsOtherwiseFirstInByteOrder) {
  writeFile(root_ / "work/grps.asc", "lower");
  writeFile(root_ / "work/Grps.asc", "mixed");
  writeFile(root_ / "work/GRPS.ASC", "upper");
  EXPECT_EQ(readThrough("grps.asc"), "lower");
  EXPECT_EQ(readThrough("GRPS.ASC"), "upper");
  // No exact match: "GRPS.ASC" < "Grps.asc" < "grps.asc" in byte order.
  EXPECT_EQ(readThrough("gRPS.ASC"), "upper");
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

TEST_F(FileSystemTest, UncommittedFileLeavesTheOldOneAndNoTemporary) {
  writeFile(root_ / "work/LIBS.RIP", "old");
  {
    ReplacementFile file = files_.createReplacing("LIBS.RIP");
    file.write("half");
  }
  EXPECT_EQ(listDirectory(root_ / "work"), "LIBS.RIP\n");
  EXPECT_EQ(readFile(root_ / "work/LIBS.RIP"), "old");
}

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

}  // namespace
}  // namespace zantor::host
