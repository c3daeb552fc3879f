#include "driver/run.h"

#include <gtest/gtest.h>

#include "settings/config.h"
#include "support/temp_dir.h"

namespace zantor {
namespace {

using testing::listDirectory;
using testing::ProgramResult;
using testing::readFile;
using testing::runProgram;
using testing::TempDir;
using testing::writeFile;

constexpr std::string_view noticeStart =
    "Zantor!  Now uses the file ZANTOR.CFG instead of \n\a\a"
    "command line parameters. \n\n"
    "\n\n";

TEST(Program, NoticeForQuestionMarkAndSlashQuestionMarkOnly) {
  TempDir dir;
  // Quoted for sh, which would take "?" as a wildcard, in the quotes that cmd knows too.
  for (const char* argument : {"?", "/?", "\"?\" extra"}) {
    ProgramResult result = runProgram(dir.path(), argument);
    EXPECT_EQ(result.exitStatus, 1) << argument;
    EXPECT_TRUE(result.console.starts_with(noticeStart)) << argument;
    EXPECT_TRUE(result.console.ends_with("\n")) << argument;
    EXPECT_EQ(listDirectory(dir.path()), "") << "the notice touches no file";
  }
  writeFile(dir / "ZANTOR.CFG", "kept");
  EXPECT_EQ(runProgram(dir.path(), "?").exitStatus, 1);
  EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), "kept");
}

TEST(Program, FirstRunCreatesTheDefaultConfigAndASecondLoadsIt) {
  TempDir dir;
  for (const char* argument : {"", "-?", "?x", "/h"}) {
    std::filesystem::remove(dir / "ZANTOR.CFG");
    ProgramResult first = runProgram(dir.path(), argument);
    EXPECT_EQ(first.exitStatus, 1) << argument;
    EXPECT_EQ(first.console,
              "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
              "ZANTOR.CFG.\n\a\a"
              "\x1b[0;32mPlease look in the ZANTOR.CFG file and customize it for your use.\n"
              "\x1b[0m")
        << argument;
    // The default file, byte for byte as it was checked by hand.
    EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), readFile(std::filesystem::path(ZANTOR_SOURCE_DIR) /
                                                     "tests/data/first_run/ZANTOR.CFG"));
    EXPECT_EQ(listDirectory(dir.path()), "ZANTOR.CFG\n");
  }
  ProgramResult second = runProgram(dir.path());
  EXPECT_EQ(second.console.find("Failed to open \x1b[0;36mZANTOR.CFG"), std::string::npos);
  EXPECT_EQ(readFile(dir / "ZANTOR.CFG"), testing::toDos(defaultConfigText()));
}

}  // namespace
}  // namespace zantor
