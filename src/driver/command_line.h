#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zantor_version.h"

namespace zantor {

/// When the console uses colour and cursor sequences: `automatic` at a terminal only.
enum class ColorMode { automatic, always, never };

/// When a list whose numbering differs between callers is written in per-caller blocks:
/// `automatic` for areas read from an .ini configuration only.
enum class PerCallerMode { automatic, on, off };

/// What the command line asks of a run.
struct RunOptions {
  bool quiet = false;  ///< only warnings and errors on the console
  bool check = false;  ///< compare the menus with those there, write nothing
  int verbosity = 0;   ///< 1: list the menu files written and kept; 2: and those up to date
  /// Menu files there that are not zantor's are kept as <file>.orig and replaced (by default
  /// they are left in place).
  bool replaceOwn = false;
  ColorMode color = ColorMode::automatic;
  PerCallerMode perCaller = PerCallerMode::automatic;
  /// The Synchronet version the board runs, as 100 × major + minor, when given; otherwise it
  /// is read from the BBS module where the install holds one.
  std::optional<int> synchronetVersion;
  /// Where --preview writes its pages; empty for a run without one.
  std::string previewDirectory;
};

enum class CommandAction {
  run,         ///< a normal run with `options`
  notice,      ///< "?" or "/?": the notice, status 1
  help,        ///< the usage text, status 0
  version,     ///< the version line, status 0
  usageError,  ///< `error` names the argument; status 2, nothing read or written
};

struct CommandLine {
  CommandAction action = CommandAction::run;
  RunOptions options;
  std::string error;  ///< one line, without the program's name, for `usageError`
};

/// Reads the arguments (without the program's name). `noColor` is the NO_COLOR environment
/// variable (null when unset): set and not empty, it means `--color=never` unless an option
/// says otherwise.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments,
                             const char* noColor = nullptr);

/// An option as it is typed: `--name`, and `-c` where it has a short form (0 where not).
struct OptionName {
  std::string_view name;
  char shortName;
};

/// Every option the command line knows, in the order of `--help`.
std::vector<OptionName> optionNames();

/// The text of `--help`.
std::string usageText();

/// The line of `--version`.
inline constexpr std::string_view versionLine = "zantor " ZANTOR_VERSION "\n";

}  // namespace zantor
