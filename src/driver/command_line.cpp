/*
 * Turns the program's arguments into a CommandLine that holds one action, the chosen options and,
 * on failure, one error text. A single table of options drives the parser, the list of option
 * names and the options part of the usage text, so a new row reaches all three. parseCommandLine
 * passes each argument, with the one after it, to applyArgument, which finds the row, settles the
 * value and calls the row's apply function. An empty string means success throughout, and the
 * first error ends the parsing.
 */
#include "driver/command_line.h"

#include <algorithm>
#include <array>

#include "bbsdata/synchronet_version.h"

namespace zantor {

namespace {

// One row per option. `help` is the option's line in the usage text; an option without one
// is accepted but not shown yet. `value` names the value an option takes after '=' (null for
// none); `apply` records the option and gives an error text when its value is not one of
// those it knows.
struct OptionRow {
  std::string_view name;  // after "--"
  char shortName;         // after "-"; 0 for none
  const char* value;
  const char* help;
  // A plain function pointer, so the lambdas in the table cannot capture anything. An option that
  // takes no value is called with an empty one.
  std::string (*apply)(CommandLine&, std::string_view value);
};

std::string setAction(CommandLine& line, CommandAction action) {
  // --help wins over --version whatever their order; both win over a run.
  if (line.action != CommandAction::help) line.action = action;
  return {};
}

// Matches whole words in lower case: "Auto" is refused, and so is the empty value of "--color=".
// The option keeps its former setting when the value is refused.
std::string setColor(CommandLine& line, std::string_view value) {
  constexpr std::array<std::pair<std::string_view, ColorMode>, 3> modes = {{
      {"auto", ColorMode::automatic},
      {"always", ColorMode::always},
      {"never", ColorMode::never},
  }};
  for (const auto& [name, mode] : modes) {
    if (value == name) {
      line.options.color = mode;
      return {};
    }
  }
  return "invalid value '" + std::string(value) + "' for --color (auto, always or never)";
}

// The order of the rows is the order of the usage text. Names and short names must be unique,
// because the lookup runs through the whole table and the last match would win.
constexpr auto optionRows = std::to_array<OptionRow>({
    {"help", 'h', nullptr, "  -h, --help     show this text and exit",
     [](CommandLine& line, std::string_view) { return setAction(line, CommandAction::help); }},
    {"version", 0, nullptr, "      --version  show the version and exit",
     [](CommandLine& line, std::string_view) { return setAction(line, CommandAction::version); }},
    {"quiet", 'q', nullptr,
     "  -q, --quiet    show only warnings, errors and the count of menus written",
     [](CommandLine& line, std::string_view) {
       line.options.quiet = true;
       // Spelled as a std::string because the lambda's return type is deduced and has to fit the
       // type of `apply`.
       return std::string();
     }},
    {"verbose", 'v', nullptr,
     "  -v, --verbose  list each menu file written, each file kept and each left as\n"
     "                 yours; twice (-vv), each menu file up to date too",
     [](CommandLine& line, std::string_view) {
       // Stops at 2, so -vvv means the same as -vv.
       line.options.verbosity = std::min(line.options.verbosity + 1, 2);
       return std::string();
     }},
    {"check", 0, nullptr,
     "      --check    write nothing: list the menus a run would change (exit status 1\n"
     "                 when there are any, 0 when every menu is up to date)",
     [](CommandLine& line, std::string_view) {
       line.options.check = true;
       return std::string();
     }},
    {"replace-own", 0, nullptr,
     "      --replace-own\n"
     "                 replace the menu files that are not zantor's (drawn or edited by\n"
     "                 hand) too: each such file is kept as <file>.orig first",
     [](CommandLine& line, std::string_view) {
       line.options.replaceOwn = true;
       return std::string();
     }},
    {"preview", 0, "DIR",
     "      --preview DIR, --preview=DIR\n"
     "                 write nothing into the menu directory: draw each menu a run would\n"
     "                 write, ASC and RIP, for each kind of caller, as web pages in DIR\n"
     "                 (DIR/index.html lists them); DIR must be new, empty or an\n"
     "                 earlier preview's",
     [](CommandLine& line, std::string_view value) {
       // Reached by "--preview=" and by an empty argument after --preview. An empty directory must
       // not be stored, because parseCommandLine reads it as no preview being asked for.
       if (value.empty()) return std::string("option '--preview' needs a directory: --preview DIR");
       line.options.previewDirectory = std::string(value);
       return std::string();
     }},
    {"color", 0, "WHEN",
     "      --color=WHEN\n"
     "                 colours and cursor moves: auto (at a terminal, unless NO_COLOR is\n"
     "                 set or TERM is dumb or unset), always or never; without them,\n"
     "                 plain lines",
     setColor},
    {"per-caller", 0, nullptr,
     "      --per-caller\n"
     "                 where the BBS numbers a list differently for different callers,\n"
     "                 write one block per kind of caller (Synchronet 3.19 and later; the\n"
     "                 default for a configuration in .ini files)",
     [](CommandLine& line, std::string_view) {
       line.options.perCaller = PerCallerMode::on;
       return std::string();
     }},
    {"no-per-caller", 0, nullptr,
     "      --no-per-caller\n"
     "                 write such lists once for every caller, with a warning",
     [](CommandLine& line, std::string_view) {
       // Writes the same field as --per-caller, so the later of the two on the command line
       // counts.
       line.options.perCaller = PerCallerMode::off;
       return std::string();
     }},
    {"synchronet", 0, "VERSION",
     "      --synchronet=VERSION\n"
     "                 the Synchronet version the board runs (3.20, 3.21e, ...), for an\n"
     "                 install whose exec/ holds no BBS module that tells it",
     [](CommandLine& line, std::string_view value) {
       // An unreadable version is a usage error and leaves synchronetVersion as it was.
       std::optional<int> version = parseSynchronetVersion(value);
       if (!version) {
         return "invalid value '" + std::string(value) +
                "' for --synchronet (a version such as 3.20 or 3.21e)";
       }
       line.options.synchronetVersion = version;
       return std::string();
     }},
});

// The error for one argument, empty when it was understood. `next` is the argument after it,
// null at the end; an option that needs a value takes it when it has no "=" (`used` is set).
std::string applyArgument(CommandLine& line, std::string_view argument,
                          const std::string_view* next, bool& used, bool& colorGiven) {
  // Stays null for an argument that fits no row. A lone "-" or "--" matches none of the branches
  // below and so ends up as an unknown option, while an empty argument is reported as unexpected.
  const OptionRow* row = nullptr;
  std::string_view value;
  bool hasValue = false;
  if (argument.starts_with("--") && argument.size() > 2) {
    std::string_view name = argument.substr(2);
    // Splits at the first "=", so --preview=a=b gives the directory "a=b".
    std::size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    for (const OptionRow& candidate : optionRows) {
      // The whole name has to match; shortened forms such as --verb are unknown options.
      if (candidate.name == name) row = &candidate;
    }
  } else if (argument.size() == 2 && argument[0] == '-' && argument[1] != '-') {
    for (const OptionRow& candidate : optionRows) {
      // Rows without a short name hold 0 there, which must not match a zero character in the
      // argument.
      if (candidate.shortName != 0 && candidate.shortName == argument[1]) row = &candidate;
    }
  } else if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-') {
    // Short options run together, "-vv" or "-qv": each in turn, none taking a value.
    for (char shortName : argument.substr(1)) {
      // Makes a two-character argument, so the inner call takes the branch for a single short
      // option and goes no deeper. A dash among the letters, as in "-q-", becomes "--" and is
      // refused.
      const char option[] = {'-', shortName, '\0'};
      bool taken = false;
      // Passing no next argument keeps a letter in a group from taking a value. Letters ahead of a
      // bad one have been applied by then: "-qx" sets quiet and then fails.
      std::string error = applyArgument(line, option, nullptr, taken, colorGiven);
      if (!error.empty()) return error;
    }
    return {};
  } else if (!argument.starts_with("-")) {
    return "unexpected argument '" + std::string(argument) + "'";
  }
  if (!row) return "unknown option '" + std::string(argument) + "'";
  // A following argument that starts with "-" is taken for another option, so "--preview -x" lacks
  // its value. A directory of that name has to be given as --preview=-x.
  if (row->value && !hasValue && next && !next->starts_with("-")) {
    value = *next;
    hasValue = true;
    used = true;
  }
  if (row->value && !hasValue) {
    return "option '--" + std::string(row->name) + "' needs a value: --" + std::string(row->name) +
           "=" + row->value;
  }
  // Tests for the "=" itself and not for the text after it, so "--quiet=" is refused as well as
  // "--quiet=1".
  if (!row->value && hasValue) {
    return "option '--" + std::string(row->name) + "' takes no value";
  }
  // Noted even for --color=auto: any explicit choice keeps `noColor` from being applied at the
  // end.
  if (row->name == "color") colorGiven = true;
  return row->apply(line, value);
}

}  // namespace

// An error replaces an action set earlier, so "--help --bogus" ends as a usage error and not as
// help. `noColor` may be null.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments, const char* noColor) {
  CommandLine line;
  // The notice of old: only the first argument counts, the rest is not looked at.
  if (!arguments.empty() && (arguments.front() == "?" || arguments.front() == "/?")) {
    // In any later place "?" is an ordinary argument and is refused as unexpected.
    line.action = CommandAction::notice;
    return line;
  }
  bool colorGiven = false;
  for (std::size_t a = 0; a < arguments.size(); ++a) {
    bool used = false;
    const std::string_view* next = a + 1 < arguments.size() ? &arguments[a + 1] : nullptr;
    std::string error = applyArgument(line, arguments[a], next, used, colorGiven);
    // Skips the argument that was taken as a value; otherwise the next round would refuse it as
    // unexpected.
    if (used) ++a;
    // Tested after each argument and not in the table rows, so the clash is found whichever of the
    // two comes first. An error the argument itself gave is kept.
    if (error.empty() && line.options.check && !line.options.previewDirectory.empty()) {
      error = "--check and --preview cannot be used together";
    }
    if (!error.empty()) {
      line.action = CommandAction::usageError;
      line.error = std::move(error);
      return line;
    }
  }
  // Comes after the loop because --color may stand anywhere on the line. An empty `noColor` counts
  // as not set.
  if (!colorGiven && noColor && *noColor) line.options.color = ColorMode::never;
  return line;
}

std::vector<OptionName> optionNames() {
  std::vector<OptionName> names;
  // Lists each row in table order, also one that has no help text yet.
  for (const OptionRow& row : optionRows) names.push_back({row.name, row.shortName});
  return names;
}

std::string usageText() {
  std::string text =
      "Usage: zantor [OPTION]\n"
      "Writes the menus of a Synchronet BBS: ASC menus with Ctrl-A colours and RIP menus\n"
      "with buttons, for the message groups and sub-boards, the file libraries and\n"
      "directories, the external program sections and the text file sections.\n"
      "\n"
      "zantor reads its settings from ZANTOR.CFG in the current directory; when there is\n"
      "none, it writes a default ZANTOR.CFG to edit and stops. It reads the BBS's\n"
      "configuration (ctrl/msgs, file and xtrn, as .ini or .cnf, and the indexes in\n"
      "data/text/) under the Synchronet path of line 1 and writes the menus GRPS,\n"
      "SUBS<n>, LIBS, DIRS<n>, XTRN_SEC, XTRN<n>, TEXT_SEC and TEXT<n>, each as .ASC and\n"
      ".RIP (new ones under lower-case names where names have case, as Synchronet's own),\n"
      "into the menu directory of line 2, replacing those of an earlier run that\n"
      "changed; a menu that holds the same bytes already is left as it is, a menu file\n"
      "there that zantor did not write (by its record .zantor-written) is left in\n"
      "place, and zantor's own menus of groups that no longer exist are removed. Colour\n"
      "files (MSGGRP.CLR and the like) and menu heads are read from the current\n"
      "directory; a missing colour file is written there with its defaults.\n"
      "\n"
      "Options:\n";
  for (const OptionRow& row : optionRows) {
    // A help text may span several lines but ends without a line break, which is added here.
    if (row.help) text += std::string(row.help) + "\n";
  }
  // These two are no rows of the table, since parseCommandLine handles them before any option, so
  // their line has to be kept up by hand.
  text +=
      "  ?, /?          show the copyright notice (exit status 1)\n"
      "\n"
      "Exit status:\n"
      "  0  every menu was written or up to date (--check: every menu is up to date)\n"
      "  1  the run stopped on an error (its message says why), a default ZANTOR.CFG was\n"
      "     written, the notice was shown, or standard output could not be written;\n"
      "     --check: some menus would change\n"
      "  2  the command line was not understood; nothing was read or written\n";
  return text;
}

}  // namespace zantor
