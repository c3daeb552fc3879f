/*
 * Checks that each area gets its own stems and titles, by giving every title a distinct text and
 * reading back which one landed in which field. A second test reuses one MenuArea to show that
 * nothing of the earlier area is left.
 */
#include "menus/menu_area.h"

#include <gtest/gtest.h>

#include <string>

namespace zantor {
namespace {

// Every title different, so that a title taken from the wrong line shows.
Config titledConfig() {
  Config config;
  // Four titles per area, in the order top ASC, top RIP, group ASC, group RIP; the expected
  // numbers below depend on this order.
  TitleSetting* titles[] = {
      &config.messageGroupsTitleAsc,           &config.messageGroupsTitleRip,
      &config.subBoardsTitlePrefixAsc,         &config.subBoardsTitlePrefixRip,
      &config.fileLibraryListingTitleAsc,      &config.fileLibraryListingTitleRip,
      &config.fileDirectoriesListingPrefixAsc, &config.fileDirectoriesListingPrefixRip,
      &config.externalProgramSectionsTitleAsc, &config.externalProgramSectionsTitleRip,
      &config.externalProgramListingPrefixAsc, &config.externalProgramListingPrefixRip,
      &config.textFileSectionTitleAsc,         &config.textFileSectionTitleRip,
      &config.textFileListingTitlePrefixAsc,   &config.textFileListingTitlePrefixRip,
  };
  // Sixteen titles are numbered 4 to 19, so each area starts four after the one before: 4, 8, 12,
  // 16.
  int line = 4;
  for (TitleSetting* title : titles) *title = "line " + std::to_string(line++);
  return config;
}

TEST(MenuArea, StemsAndTitlesOfEachArea) {
  struct Case {
    AreaKind kind;
    const char *topFile, *topHead, *groupFile, *groupHead;
    int firstTitleLine;
  } cases[] = {
      {AreaKind::messages, "GRPS", "MSGGRP", "SUBS", "SUBLIST", 4},
      {AreaKind::files, "LIBS", "LIBLIST", "DIRS", "DIRLIST", 8},
      {AreaKind::externalPrograms, "XTRN_SEC", "XTRNSECS", "XTRN", "XTRNLIST", 12},
      {AreaKind::text, "TEXT_SEC", "TEXTSECS", "TEXT", "TEXTLIST", 16},
  };
  Config config = titledConfig();
  // Shared by all the cases, so a field that a later call did not set would still show the
  // previous area's value.
  MenuArea area;
  for (const Case& c : cases) {
    selectMenuArea(area, c.kind, config);
    EXPECT_EQ(area.topMenuFileBase, c.topFile);
    EXPECT_EQ(area.topMenuHeadBase, c.topHead);
    EXPECT_EQ(area.groupMenuFileBase, c.groupFile);
    EXPECT_EQ(area.groupMenuHeadBase, c.groupHead);
    int line = c.firstTitleLine;
    EXPECT_EQ(area.topMenuTitleAsc, "line " + std::to_string(line));
    EXPECT_EQ(area.topMenuTitleRip, "line " + std::to_string(line + 1));
    EXPECT_EQ(area.groupMenuTitlePrefixAsc, "line " + std::to_string(line + 2));
    EXPECT_EQ(area.groupMenuTitlePrefixRip, "line " + std::to_string(line + 3));
  }
}

TEST(MenuArea, TitlesAreCopiedWholeAndReplaceTheEarlierArea) {
  Config config = titledConfig();
  std::string full(64, 'T');
  // A leading control character and a length of 64 show that the title is neither trimmed nor cut.
  full.front() = '\1';
  config.textFileSectionTitleAsc = full;
  config.textFileListingTitlePrefixRip.clear();
  MenuArea area;
  selectMenuArea(area, AreaKind::messages, config);
  selectMenuArea(area, AreaKind::text, config);
  EXPECT_EQ(area.topMenuTitleAsc, full);
  EXPECT_EQ(area.groupMenuTitlePrefixRip, "");
  EXPECT_EQ(area.topMenuFileBase, "TEXT_SEC");
  EXPECT_EQ(area.groupMenuTitlePrefixAsc, "line 18");
}

}  // namespace
}  // namespace zantor
