#pragma once

#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "host/host.h"
#include "menus/menu_area.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor {

/// The records a run owns, each one value handed to the operations that use it.
struct Run {
  Config config;
  AreaLists lists;
  MenuArea area;
  ColorSet colors;
};

/// The whole program: the command line (`arguments` without the program's name), the
/// settings, the four areas and the closing lines. Returns the exit status.
int runZantor(const std::vector<std::string_view>& arguments, Host& host);

/// The four areas in their fixed order, then the closing lines.
void runAreas(Run& run, Host& host);

/// The notice that "?" and "/?" print.
void printNotice(Host& host);

}  // namespace zantor
