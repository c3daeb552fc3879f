#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bbsdata/area_lists.h"
#include "bbsdata/synchronet_version.h"
#include "host/host.h"
#include "host/messages.h"
#include "menus/menu_area.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor {

/// Whether a list that the BBS numbers differently for different callers is written once per
/// pattern of met and unmet requirements, between @SHOW codes, or once for all with a warning.
enum class PerCallerBlocks {
  unknownVersion,  ///< once for all: the configuration does not tell that the BBS reads the codes
  turnedOff,       ///< once for all: the sysop asked so
  written,
};

/// The group menus an area has: <stem><n>.ASC and .RIP for n from 1 to `groups` at most.
struct GroupMenuRange {
  std::string stem;  ///< groupMenuFileBase
  int groups = 0;
};

/// What the menus of a run came to, counted by file (.ASC and .RIP each).
struct MenuCounts {
  std::size_t written = 0;      ///< replaced or created; when only checking, would have been
  std::size_t upToDate = 0;     ///< held their bytes already and were left alone
  std::size_t kept = 0;         ///< not written by zantor, kept beside before they were replaced
  std::size_t leftAsYours = 0;  ///< not zantor's, left in place with nothing written
  std::size_t removed = 0;      ///< zantor's own no longer needed: of groups gone, narrow forms
  /// The group menus of each area written, for the stale ones to be found at the run's end.
  std::vector<GroupMenuRange> groupMenus;
  /// Files there that are not zantor's are kept beside as <file>.orig and replaced (false:
  /// they are left in place).
  bool replaceOwn = false;
  /// 0: `files` lists the menus that would change and be kept only when checking
  /// (FileSystem::checkOnly); 1: those written and kept in any run; 2: those up to date too.
  int verbosity = 0;
  /// The menu files, in the order of their commits.
  std::vector<MenuFileNote> files;
};

/// Writes every menu of the area in `lists`: the top menu <topMenuFileBase>.ASC/.RIP and one
/// group menu <groupMenuFileBase><n>.ASC/.RIP per group, all in `config.menuDirectory`.
/// `colors` is reloaded from the area's colour files as the writer switches between the top
/// menu and a group menu, and holds the top menu's colours at the end. Progress dots go to
/// the console. Each menu file replaces its old one only once it is complete; a file that
/// cannot be created or written ends the run, leaving every menu not yet finished as it was.
/// A menu whose file holds its bytes already is left alone. Each menu is added to `counts`.
/// With `blocks` written, each list numbered differently for different callers holds one
/// block per caller pattern (see callerPatterns), and the console names each such menu; the
/// text-section menu TEXT<n> then holds, per pattern, the section at position n of that
/// caller's list.
/// `versions`: the Synchronet versions the board may run, whose rules differ for the files
/// shown in place of the menus, for the numbering of GRPS by the default shell of 3.20 and
/// for the names that 3.20 and older read @-codes in (see ShadowingMenus, listsEmptyGroups,
/// warnOldAtCodesInNames); where 3.20 is possible but not certain and its numbering of GRPS
/// differs, GRPS is numbered as the others number it, with a warning.
void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, MenuCounts& counts, Host& host,
                PerCallerBlocks blocks = PerCallerBlocks::unknownVersion,
                SynchronetVersions versions = {322, anyNewVersion});

}  // namespace zantor
