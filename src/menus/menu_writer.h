#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bbsdata/area_lists.h"
#include "host/host.h"
#include "menus/menu_area.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor {

/// What the menus of a run came to, counted by file (.ASC and .RIP each).
struct MenuCounts {
  std::size_t written = 0;   ///< replaced or created; when only checking, would have been
  std::size_t upToDate = 0;  ///< held their bytes already and were left alone
  /// When only checking (FileSystem::checkOnly): the menus that would change, in order.
  std::vector<std::string> changed;
};

/// Writes every menu of the area in `lists`: the top menu <topMenuFileBase>.ASC/.RIP and one
/// group menu <groupMenuFileBase><n>.ASC/.RIP per group, all in `config.menuDirectory`.
/// `colors` is reloaded from the area's colour files as the writer switches between the top
/// menu and a group menu, and holds the top menu's colours at the end. Progress dots go to
/// the console. Each menu file replaces its old one only once it is complete; a file that
/// cannot be created or written ends the run, leaving every menu not yet finished as it was.
/// A menu whose file holds its bytes already is left alone. Each menu is added to `counts`.
void writeMenus(const Config& config, const AreaLists& lists, const MenuArea& area,
                ColorSet& colors, MenuCounts& counts, Host& host);

}  // namespace zantor
