/*
 * Tries the parsing of version numbers, the search for a version notice in a stream of bytes, and
 * the choice between a chosen, a detected and an assumed version. The search runs on strings in
 * memory through versionIn(), and the detection on a small directory tree with module files in it.
 */
#include "bbsdata/synchronet_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace zantor {
namespace {

namespace fs = std::filesystem;

TEST(SynchronetVersion, ParsedAsSysopsWriteIt) {
  struct Case {
    const char* text;
    std::optional<int> version;
  } cases[] = {
      {"3.20", 320}, {"3.21e", 321}, {"v3.19", 319}, {"3.22a", 322}, {"2.30b", 230},
      {"3.2", {}},   {"3.210", {}},  {"3.21E", {}},  {"321", {}},    {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSynchronetVersion(c.text), c.version) << c.text;
}

std::optional<int> versionIn(std::string bytes) {
  host::StringSource source(std::move(bytes));
  return versionInNotice(source);
}

TEST(SynchronetVersion, ReadFromTheModulesVersionNotice) {
  // Longer than the 256 KiB block of the search, so a notice behind it is found only in a later
  // block.
  const std::string binary(300 * 1024, '\0');
  // The literal is split because E is a hexadecimal digit and would be taken into the \x7f escape.
  EXPECT_EQ(versionIn("\x7f"
                      "ELF" +
                      binary + "Synchronet BBS for Linux  Version 3.21" + binary),
            321);
  EXPECT_EQ(versionIn(std::string("Synchronet BBS for Win32  Version 3.20\0Revision %c", 50)), 320);
  // A notice across the blocks the file is read in.
  for (std::size_t cut : {256u * 1024 - 20, 256u * 1024 - 40, 256u * 1024 - 1}) {
    std::string bytes(cut, 'x');
    bytes += "Synchronet BBS for FreeBSD  Version 3.19";
    bytes += binary;
    EXPECT_EQ(versionIn(bytes), 319) << cut;
  }
  // Other texts of the name are no notice; the first notice counts.
  EXPECT_EQ(
      versionIn("Synchronet BBS for %s  Version %s%c" + binary +
                "Synchronet BBS for Linux  Version 3.20 Synchronet BBS for Linux  Version 3.21"),
      320);
  // A line break is not printable, so this is no platform name.
  EXPECT_EQ(versionIn("Synchronet BBS for Linux\n  Version 3.21"), std::nullopt);
  EXPECT_EQ(versionIn("Synchronet BBS for Linux  Version"), std::nullopt);
  EXPECT_EQ(versionIn(binary), std::nullopt);
}

TEST(SynchronetVersion, DetectedFromTheInstallOrTheConfigurationsForm) {
  testing::TempDir root;
  fs::create_directories(root / "sbbs/exec");
  host::FileSystem files(root.path(), root / "work");
  std::ostringstream console;
  Host host{files, console};
  Config config;
  config.synchronetPath = "C:\\SBBS\\";
  EXPECT_EQ(detectSynchronetVersion(config, host), std::nullopt);
  testing::writeFile(root / "sbbs/exec/sbbs", "no notice here");
  testing::writeFile(root / "sbbs/exec/libsbbs.so",
                     std::string("\0\0Synchronet BBS for Linux  Version 3.20\0", 42));
  // Made after the files are written, so nothing the first one looked up can affect the result.
  host::FileSystem later(root.path(), root / "work");
  Host laterHost{later, console};
  EXPECT_EQ(detectSynchronetVersion(config, laterHost), 320);

  EXPECT_EQ(synchronetVersions(321, 320, true).oldest, 321);
  // A detected 320 outweighs the .cnf form, which alone would mean 319 or older.
  EXPECT_TRUE(synchronetVersions({}, 320, false).surely(320, 320));
  const SynchronetVersions ini = synchronetVersions({}, {}, true);
  EXPECT_TRUE(ini.surely(320) && !ini.known());
  const SynchronetVersions cnf = synchronetVersions({}, {}, false);
  EXPECT_TRUE(cnf.surely(anyOldVersion, 319) && !cnf.mayBe(320));
}

}  // namespace
}  // namespace zantor
