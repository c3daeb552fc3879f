#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
  bool warningOnScreen = false;   ///< a warning was shown at the terminal: it is not cleared away
  std::size_t warningsGiven = 0;  ///< counted for the closing line
  bool callerBlocksExplained = false;  ///< the console has said what per-caller blocks are
  /// Advice that several warnings share, given once after them (see adviseOnce).
  std::vector<std::string> pendingAdvice = {};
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
/// Warnings go to standard error in every console mode, a quiet run included. Where standard
/// error shows at a terminal, the warning is wrapped at words to its width, each row after the
/// first indented by two blanks; elsewhere each line after the first starts "zantor: ".
void warn(Host& host, std::string_view text);

/// Where standard error (or the console, when there is none) is on the screen, read as a
/// terminal's rows.
bool diagnosticsOnScreen(const Host& host);

/// `text` (no line end of its own) as lines on standard error: at the screen, `prefix` then
/// `text` wrapped at words, inner line ends indented as its wrapped rows are; elsewhere each
/// line of it on a line of its own, the first after `prefix`, every other after "zantor: ".
std::string diagnosticLines(const Host& host, std::string_view prefix, std::string_view text);

/// Advice that applies to every warning of a kind (`text`, no line end): given once, after the
/// last of them, by giveAdvice. The same advice asked for again is not repeated.
void adviseOnce(Host& host, std::string_view text);

/// The advice asked for since the last call, each on standard error after "zantor: ".
void giveAdvice(Host& host);

}  // namespace zantor
