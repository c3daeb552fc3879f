#pragma once

#include "host/fixed_string.h"
#include "settings/config.h"

namespace zantor {

/// The four areas of a BBS, in the order in which a run writes their menus.
enum class AreaKind { messages, files, externalPrograms, text };

using FileStem = FixedString<8>;

/// What differs between the areas for the menu writer: file stems in the menu directory,
/// head stems in the current directory (header, background and colour files) and headings.
struct MenuArea {
  FileStem topMenuFileBase;
  FileStem topMenuHeadBase;
  TitleSetting topMenuTitleAsc;
  TitleSetting topMenuTitleRip;
  FileStem groupMenuFileBase;
  FileStem groupMenuHeadBase;
  TitleSetting groupMenuTitlePrefixAsc;
  TitleSetting groupMenuTitlePrefixRip;
};

/// Overwrites all eight fields of `area` with the stems of `kind` and its titles from `config`.
void selectMenuArea(MenuArea& area, AreaKind kind, const Config& config);

}  // namespace zantor
