// Memory that goes with what a run keeps, not with the size of its input: the real binary
// run in a shell whose address space is limited (ulimit -v), on inputs far larger than the
// limit once they are read.

#include <gtest/gtest.h>

#include <cctype>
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

// Runs zantor --quiet `options` in `directory` with its address space limited to
// addressSpaceKiB.
LimitedRun runLimited(const fs::path& directory, const std::string& options = {}) {
  TempDir output;
  const std::string command =
      "cd \"" + directory.string() + "\" && ulimit -v " + std::to_string(addressSpaceKiB) +
      " && exec \"" ZANTOR_BINARY "\" --quiet " + options + " >\"" + (output / "stdout").string() +
      "\" 2>\"" + (output / "stderr").string() + "\"";
  return {testing::runCommand(command), readFile(output / "stderr")};
}

// The sample board with message groups added up to `groups`, each of the first with one
// sub-board, as far as the sub-boards' count goes.
bbs_builder::BbsDescription boardOfGroups(int groups) {
  bbs_builder::BbsDescription bbs = testing::sampleBbs();
  for (auto g = static_cast<int>(bbs.messages.groups.size()); g < groups; ++g) {
    bbs.messages.groups.push_back("Message Group " + std::to_string(g) + " of the Lantern Room");
    if (bbs.messages.items.size() < 32767) {
      bbs.messages.items.push_back({static_cast<std::int16_t>(g), "Sub " + std::to_string(g)});
    }
  }
  return bbs;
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

// The largest boards the counts allow, and a preview, each run with its worker threads: their
// stacks and the allocator's arenas for them are address space that a run does not use.
TEST(BoundedMemory, TheLargestBoardsAndAPreviewRunWithinTheLimit) {
#if defined(_WIN32)
  GTEST_SKIP() << "no ulimit on Windows";
#elif defined(ZANTOR_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#else
  struct Case {
    const char* name;
    int groups;
    bool ini;
    const char* options;
    const char* made;  // a file the run makes, under the run's directory, named in lower case
  };
  const Case cases[] = {
      {"32,767 message groups in msgs.cnf", 32767, false, "", "sbbs/text/menu/subs32000.rip"},
      {"32,767 message groups in msgs.ini", 32767, true, "", "sbbs/text/menu/subs32000.rip"},
      {"a preview of 2,000 message groups", 2000, false, "--preview preview", "preview/index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const bbs_builder::BbsDescription bbs = boardOfGroups(c.groups);
    testing::writeBoardForRun(dir.path(), bbs);
    if (c.ini) {
      for (const char* name : {"msgs.cnf", "file.cnf", "xtrn.cnf"}) {
        fs::remove(dir / "sbbs/ctrl" / name);
      }
      bbs_builder::writeBbsIniTree(bbs, dir / "sbbs");
    }
    LimitedRun run = runLimited(dir.path(), c.options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors.substr(0, 2000);
    EXPECT_EQ(run.errors.find("Insufficient memory"), std::string::npos);
    const fs::path made = dir / c.made;
    std::string upper = made.filename().string();
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(fs::exists(made) || fs::exists(made.parent_path() / upper)) << c.made;
  }
#endif
}

}  // namespace
}  // namespace zantor
