#pragma once

// Group menus of groups that no longer exist: zantor's own (see isZantorsMenu) are removed at
// the end of a run, and the run names them; anything else of such a name stays.

#include <string>
#include <vector>

#include "host/host.h"
#include "menus/menu_writer.h"
#include "settings/config.h"

namespace zantor {

/// Removes from the menu directory each group menu file of `areas` numbered above its area's
/// groups that is zantor's own, noting it in the record of written files and in `counts`
/// (when only checking, counts what would go and removes nothing).
void removeStaleMenus(const Config& config, const std::vector<GroupMenuRange>& areas,
                      MenuCounts& counts, Host& host);

}  // namespace zantor
