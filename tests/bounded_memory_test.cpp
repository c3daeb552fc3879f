// Memory that goes with what a run keeps, not with the size of its input: the real binary
// run in a shell whose address space is limited (ulimit -v), on inputs far larger than the
// limit once they are read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/sample_board.h"
#include "support/temp_dir.h"
#include "tools/bbs_builder/bbs_description.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const fs::path sourceDir = ZANTOR_SOURCE_DIR;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTOR_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZANTOR_ADDRESS_SANITIZER 1
#endif

#if !defined(_WIN32) && !defined(ZANTOR_ADDRESS_SANITIZER)

// The address space a whole run may take: its peak memory bound, the program itself included.
constexpr int addressSpaceKiB = 64 * 1024;

struct LimitedRun {
  int exitStatus;
  std::string errors;
};

// Runs zantor --quiet in `directory` with its address space limited to addressSpaceKiB.
LimitedRun runLimited(const fs::path& directory) {
  TempDir output;
  const std::string command =
      "cd \"" + directory.string() + "\" && ulimit -v " + std::to_string(addressSpaceKiB) +
      " && exec \"" ZANTOR_BINARY "\" --quiet >\"" + (output / "stdout").string() + "\" 2>\"" +
      (output / "stderr").string() + "\"";
  return {testing::runCommand(command), readFile(output / "stderr")};
}

#endif

// MSGS.INI includes a file 16 times that includes a file of 512 KiB 15 times: 256 includes,
// 120 MiB of lines read one at a time, each file as its !include line is reached. Held whole,
// they took more than ten times the limit.
TEST(BoundedMemory, AnIncludeFanOutStaysWithinTheLimit) {
#if defined(_WIN32)
  GTEST_SKIP() << "no ulimit on Windows";
#elif defined(ZANTOR_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
  TempDir dir;
  const bbs_builder::BbsDescription bbs = testing::sampleBbs();
  testing::writeBoardForRun(dir.path(), bbs);
  std::string msgs = bbs_builder::msgsIni(bbs);
  for (int i = 0; i < 16; ++i) msgs += "!include fan.ini\r\n";
  writeFile(dir / "sbbs/ctrl/msgs.ini", msgs);
  std::string fan;
  for (int i = 0; i < 15; ++i) fan += "!include leaf.ini\r\n";
  writeFile(dir / "sbbs/ctrl/fan.ini", fan);
  const std::string line = "\tdescription=The same key, line after line, in a section of none\r\n";
  std::string leaf = "[notes]\r\n";
  while (leaf.size() < 512 * 1024) leaf += line;
  writeFile(dir / "sbbs/ctrl/leaf.ini", leaf);

  LimitedRun run = runLimited(dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.errors.substr(0, 2000);
  EXPECT_EQ(run.errors.find("Insufficient memory"), std::string::npos);
  // Every include was read: each is told, as Synchronet 3.22 reads its configuration without.
  std::size_t told = 0;
  for (std::size_t at = 0; (at = run.errors.find(" with !include, ", at)) != std::string::npos;
       ++at) {
    ++told;
  }
  EXPECT_EQ(told, 256u);
  EXPECT_TRUE(fs::exists(dir / "sbbs/text/menu/subs1.asc") ||
              fs::exists(dir / "sbbs/text/menu/SUBS1.ASC"));
#endif
}

}  // namespace
}  // namespace zantor
