#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/area_lists.h"
#include "driver/command_line.h"
#include "host/directory_lock.h"
#include "host/host.h"
#include "menus/menu_area.h"
#include "menus/menu_writer.h"
#include "settings/color_set.h"
#include "settings/config.h"

namespace zantor {

/// Told of an area's lists once they are read, before its menus are written.
using AreaListsSeen = std::function<void(AreaKind, const AreaLists&)>;

/// The records a run owns, each one value handed to the operations that use it.
struct Run {
  RunOptions options;
  AreaListsSeen listsSeen;  ///< none: nobody is told
  Config config;
  AreaLists lists;
  MenuArea area;
  ColorSet colors;
  MenuCounts counts;
};

/// The whole program: the command line (`arguments` without the program's name; `noColor`
/// the NO_COLOR environment variable or null), then `runZantor`, the usage text, the version
/// or the notice. The usage text and the version go to the console, a command line that is
/// not understood to standard error. Returns the exit status.
int runCommandLine(const std::vector<std::string_view>& arguments, Host& host, const char* noColor);

/// Sets the console mode of `host` as the options ask: quiet, and colour always or never
/// (automatic keeps the mode the program found for its streams).
void applyConsoleOptions(const RunOptions& options, Host& host);

/// A normal run: the settings, the four areas and the closing lines. Warnings and errors go
/// to standard error (Host::diagnostics). `listsSeen` is told of each area's lists, for a
/// caller that checks the menus against them. Returns the exit status.
int runZantor(const RunOptions& options, Host& host, AreaListsSeen listsSeen = {});

/// The lock on the menu directory of `config` for a run's whole length: exclusive for a run
/// that writes, shared where `check` (a check or a preview, which only read). Waits for
/// another run as long as `host.lockWait`, then stops the run.
host::DirectoryLock lockMenuDirectory(const Config& config, Host& host, bool check);

/// The four areas in their fixed order, then the closing lines.
void runAreas(Run& run, Host& host);

/// An area's title ("Message Groups and Sub-Boards") and its counts as the console shows them
/// ("4 Message Groups, 15 Sub-Boards").
struct AreaDescription {
  std::string title;
  std::string counts;
};
AreaDescription describeArea(AreaKind kind, const AreaLists& lists);

/// The notice that "?" and "/?" print.
void printNotice(Host& host);

}  // namespace zantor
