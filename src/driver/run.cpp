#include "driver/run.h"

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/text_files.h"
#include "driver/console_output.h"
#include "host/run_stop.h"
#include "menus/menu_writer.h"

namespace zantor {

namespace {

// The four areas, in the order a run handles them. The text area comes after the file area,
// whose reader fills the text-section list it is built from.
struct AreaStep {
  AreaKind kind;
  const char* title;       // "Reading in ..." and "Creating Menus for ..."
  const char* groupsName;  // "Number of ... ="
  const char* itemsName;
  void (*read)(AreaLists&, const Config&, Host&);
};

constexpr AreaStep areaSteps[] = {
    {AreaKind::messages, "Message Groups and Sub-Boards", "Message Groups", "Sub-Boards",
     readMessageAreas},
    {AreaKind::files, "File Libraries and Directories", "Libraries", "Directories", readFileAreas},
    {AreaKind::externalPrograms, "External Program Groups and Programs", "External Groups",
     "Programs", readExternalPrograms},
    {AreaKind::text, "Text Sections and Text Files", "Text Sections", "Text Files", readTextFiles},
};

}  // namespace

void printNotice(Host& host) {
  host.console << "Zantor!  Now uses the file ZANTOR.CFG instead of \n\a\a"
                  "command line parameters. \n\n"
                  "\n\n"
                  "Zantor! 1.0 writes ASC and RIP menus for Synchronet bulletin board systems.\n"
                  "Copyright (c) 2026 the Zantor! authors.\n"
                  "Free software: use it, share it, and send your fixes back.\n";
}

void runAreas(Run& run, Host& host) {
  bool first = true;
  for (const AreaStep& step : areaSteps) {
    // The message area starts from the empty lists of a new run.
    if (!first) releaseAreaLists(run.lists);
    host.console << (first ? "\n\n\x1b[2J" : "\n\n") << "\x1b[0;32mReading in " << step.title
                 << "\x1b[s\x1b[0;1;36m";
    first = false;
    step.read(run.lists, run.config, host);
    host.console << "\n\x1b[0;32mNumber of " << step.groupsName << " = \x1b[0;1;33m"
                 << run.lists.groupCount() << "\n\x1b[0;32mNumber of " << step.itemsName
                 << " = \x1b[0;1;33m" << run.lists.itemCount() << "\n";
    host.console << "\x1b[0;32mCreating Menus for " << step.title << "\x1b[s\x1b[0;1;36m";
    selectMenuArea(run.area, step.kind, run.config);
    writeMenus(run.config, run.lists, run.area, run.colors, host);
  }
  host.console << "\n\n\n\x1b[0;1;37mAll Menus have been created...\n\n"
                  "\x1b[0;32mThank You for using \x1b[0;36mZantor! \x1b[0;32mYour callers will "
                  "find their way.\n\n"
                  "\x1b[0m";
}

int runZantor(const RunOptions& options, Host& host, std::ostream& diagnostics) {
  if (options.quiet) {
    QuietConsole quiet(*host.console.rdbuf());
    std::ostream console(&quiet);
    Host quietHost{host.files, console};
    RunOptions rest = options;
    rest.quiet = false;
    int status = runZantor(rest, quietHost, diagnostics);
    console.flush();
    return status;
  }
  try {
    Run run;
    // The console's colour mode is recorded here for the console to follow; for now every
    // mode writes the terminal's bytes.
    run.options = options;
    loadConfig(run.config, host, diagnostics);
    runAreas(run, host);
    return 0;
  } catch (const RunStop& stop) {
    return stop.exitStatus;
  }
}

int runCommandLine(const std::vector<std::string_view>& arguments, Host& host,
                   std::ostream& diagnostics, const char* noColor) {
  CommandLine line = parseCommandLine(arguments, noColor);
  switch (line.action) {
    case CommandAction::notice:
      printNotice(host);
      return 1;
    case CommandAction::help:
      host.console << usageText();
      return 0;
    case CommandAction::version:
      host.console << versionLine;
      return 0;
    case CommandAction::usageError:
      diagnostics << "zantor: " << line.error << " (try 'zantor --help')\n";
      return 2;
    case CommandAction::run:
      break;
  }
  return runZantor(line.options, host, diagnostics);
}

}  // namespace zantor
