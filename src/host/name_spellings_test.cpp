/*
 * Checks which of several names that differ only in case is taken for a menu. The first test gives
 * menuSpelling() plain lists; the second writes menus through FileSystem into a temporary
 * directory and reads the files back.
 */
#include "host/name_spellings.h"

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "host/text.h"
#include "support/temp_dir.h"

namespace zantor::host {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(NameSpellings, TheMenuTheBbsOpensAndTheOthers) {
  struct Case {
    std::vector<std::string> spellings;  // in byte order
    const char* given;
    std::optional<std::string> chosen;
    std::vector<std::string> others;
  };
  // The cases follow the order of choice: the lower-case name, then the given one, then the first.
  // Byte order puts capitals before small letters, so of "GRPs.asc" and "Grps.asc", neither being
  // the given name, "GRPs.asc" wins by its 'R'.
  const Case cases[] = {
      {{}, "GRPS.ASC", std::nullopt, {}},
      {{"GRPS.ASC"}, "GRPS.ASC", "GRPS.ASC", {}},
      {{"Grps.Asc"}, "GRPS.ASC", "Grps.Asc", {}},
      {{"GRPS.ASC", "grps.asc"}, "GRPS.ASC", "grps.asc", {"GRPS.ASC"}},
      {{"GRPS.ASC", "Grps.asc", "grps.asc"}, "GRPS.ASC", "grps.asc", {"GRPS.ASC", "Grps.asc"}},
      {{"GRPS.ASC", "Grps.asc"}, "GRPS.ASC", "GRPS.ASC", {"Grps.asc"}},
      {{"GRPS.ASC", "Grps.asc"}, "Grps.asc", "Grps.asc", {"GRPS.ASC"}},
      {{"GRPs.asc", "Grps.asc"}, "GRPS.ASC", "GRPs.asc", {"Grps.asc"}},
  };
  for (const Case& c : cases) {
    // The old entry shows that the list is cleared before it is filled. With no spellings
    // menuSpelling() returns before touching it, so `others` is compared only where a name was
    // chosen.
    std::vector<std::string> others{"stale"};
    EXPECT_EQ(menuSpelling(c.spellings, c.given, &others), c.chosen) << c.spellings.size();
    if (c.chosen) {
      EXPECT_EQ(others, c.others) << *c.chosen;
    }
  }
}

// Twins that differ only in case: the lower-case one is replaced and the others are told,
// whether the menu directory was listed whole first (as a run lists it) or only for writing,
// and for a later menu placed once the way there is known.
TEST(NameSpellings, AMenuReplacesTheLowerCaseTwinAndTellsTheOthers) {
#if defined(_WIN32)
  GTEST_SKIP() << "names that differ only in case cannot stand side by side on Windows";
#else
  for (bool listedFirst : {false, true}) {
    TempDir root;
    for (const char* name : {"GRPS.ASC", "grps.asc", "SUBS1.ASC", "Subs1.asc", "subs1.asc"}) {
      // Each file holds its own name, so the contents tell afterwards which one was replaced.
      writeFile(root / "menu" / name, name);
    }
    FileSystem files(root.path(), root / "work");
    // Listing the directory first makes all its names known. Otherwise a listing for placement
    // leaves out names without a small letter, and "GRPS.ASC" is found by asking the disk for the
    // upper-case name.
    if (listedFirst) files.namesIn("C:\\MENU\\");
    for (const char* menu : {"GRPS", "SUBS1"}) {
      ReplacementFile file =
          files.createReplacing(std::string("C:\\MENU\\") + menu + ".ASC", NewName::bbsMenu);
      file.write("new");
      ASSERT_TRUE(file.commit()) << file.error();
      // The twins are expected in byte order, "SUBS1.ASC" before "Subs1.asc", wherever the
      // upper-case one was found.
      const std::vector<std::string> others =
          menu == std::string("GRPS") ? std::vector<std::string>{"GRPS.ASC"}
                                      : std::vector<std::string>{"SUBS1.ASC", "Subs1.asc"};
      EXPECT_EQ(file.otherSpellings(), others) << menu << listedFirst;
      // The request was in upper case, yet the target takes the spelling of the lower-case twin.
      EXPECT_EQ(file.targetName(), asciiLowerCase(menu) + ".asc");
    }
    EXPECT_EQ(readFile(root / "menu/grps.asc"), "new");
    // A twin that was passed over must still hold its own name.
    EXPECT_EQ(readFile(root / "menu/GRPS.ASC"), "GRPS.ASC");
    EXPECT_EQ(readFile(root / "menu/subs1.asc"), "new");
    EXPECT_EQ(readFile(root / "menu/Subs1.asc"), "Subs1.asc");
  }
#endif
}

}  // namespace
}  // namespace zantor::host
