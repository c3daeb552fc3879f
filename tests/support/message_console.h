#pragma once

#include <sstream>

#include "host/file_system.h"
#include "host/host.h"
#include "support/temp_dir.h"

namespace zantor::testing {

/// A host on a scratch directory with the console and standard error kept apart.
struct MessageConsole {
  TempDir dir;
  host::FileSystem files{dir.path(), dir.path()};
  std::ostringstream out;
  std::ostringstream errors;
  Host host{files, out};

  explicit MessageConsole(bool terminal) {
    host.diagnostics = &errors;
    host.consoleMode.terminal = terminal;
    host.consoleMode.errorsInColor = terminal;
  }
};

}  // namespace zantor::testing
