/*
 * Fills a MenuArea from one switch: the stems are fixed here, the headings come from the
 * configuration passed in.
 */
#include "menus/menu_area.h"

namespace zantor {

void selectMenuArea(MenuArea& area, AreaKind kind, const Config& config) {
  // There is no default case, so a value outside the enumeration leaves `area` as it was.
  switch (kind) {
    case AreaKind::messages:
      // Values go by position, in the order of the struct's fields. Neighbours share a type, so
      // two swapped stems or titles would still compile.
      area = {"GRPS", "MSGGRP",  config.messageGroupsTitleAsc,   config.messageGroupsTitleRip,
              "SUBS", "SUBLIST", config.subBoardsTitlePrefixAsc, config.subBoardsTitlePrefixRip};
      return;
    case AreaKind::files:
      area = {"LIBS",
              "LIBLIST",
              config.fileLibraryListingTitleAsc,
              config.fileLibraryListingTitleRip,
              "DIRS",
              "DIRLIST",
              config.fileDirectoriesListingPrefixAsc,
              config.fileDirectoriesListingPrefixRip};
      return;
    case AreaKind::externalPrograms:
      // Two of these stems differ by just an underscore: XTRN_SEC names the menu file, XTRNSECS
      // its head files.
      area = {"XTRN_SEC",
              "XTRNSECS",
              config.externalProgramSectionsTitleAsc,
              config.externalProgramSectionsTitleRip,
              "XTRN",
              "XTRNLIST",
              config.externalProgramListingPrefixAsc,
              config.externalProgramListingPrefixRip};
      return;
    case AreaKind::text:
      area = {"TEXT_SEC",
              "TEXTSECS",
              config.textFileSectionTitleAsc,
              config.textFileSectionTitleRip,
              "TEXT",
              "TEXTLIST",
              config.textFileListingTitlePrefixAsc,
              config.textFileListingTitlePrefixRip};
      return;
  }
}

}  // namespace zantor
