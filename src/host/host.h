#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string_view>

#include "host/console_mode.h"
#include "host/file_system.h"
#include "host/progress.h"

namespace zantor {

namespace host {

/// Asked before each node of a run's lists is allocated; false makes that allocation fail as
/// running out of memory would. It lets a test run short of memory at a chosen node.
using AllocationCheck = std::function<bool()>;

}  // namespace host

/// What the operations of a run reach the machine through: its files, its console and its
/// memory. The console takes bytes exactly as given, ANSI sequences included.
struct Host {
  host::FileSystem& files;
  std::ostream& console;
  host::AllocationCheck allocationCheck = {};  ///< none: memory runs short only when it does
  std::ostream* diagnostics = nullptr;  ///< warnings and errors (standard error); none: the console
  host::ConsoleMode consoleMode = {};   ///< how the console shows the run; a terminal's by default
  host::ProgressRow progress = {};      ///< kept by the progress sink (host/progress.h)
  bool warningOnScreen = false;  ///< a warning was shown at the terminal: it is not cleared away
  /// How long a run waits for another that holds the lock of its menu directory
  /// (host/directory_lock.h); tests make it short.
  std::chrono::milliseconds lockWait = std::chrono::seconds(60);
  /// Told of each warning's text as it is printed; none: nobody is told.
  std::function<void(std::string_view)> warningSeen = {};

  /// Whether one more node may be allocated, as far as the check knows.
  bool mayAllocate() const { return !allocationCheck || allocationCheck(); }
};

/// Prints a warning that does not stop the run, as one or more lines: the first starts with
/// "zantor: warning: ". `text` has no line end of its own; inner line ends continue it.
/// Warnings go to standard error in every console mode, a quiet run included.
void warn(Host& host, std::string_view text);

}  // namespace zantor
