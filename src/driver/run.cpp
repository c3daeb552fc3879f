#include "driver/run.h"

#include <utility>

#include "bbsdata/external_programs.h"
#include "bbsdata/file_areas.h"
#include "bbsdata/message_areas.h"
#include "bbsdata/synchronet_version.h"
#include "bbsdata/text_files.h"
#include "driver/preview_run.h"
#include "host/directory_lock.h"
#include "host/failures.h"
#include "host/messages.h"
#include "host/run_stop.h"
#include "menus/menu_writer.h"
#include "menus/own_menus.h"
#include "menus/stale_menus.h"

namespace zantor {

namespace {

// The four areas, in the order a run handles them. The text area comes after the file area,
// whose reader fills the text-section list it is built from.
struct AreaStep {
  AreaKind kind;
  const char* title;       // "Reading in ..." and "Creating Menus for ..."
  CountedNoun groupsName;  // "Number of ... ="
  CountedNoun itemsName;
  void (*read)(AreaLists&, const Config&, Host&);
};

constexpr AreaStep areaSteps[] = {
    {AreaKind::messages,
     "Message Groups and Sub-Boards",
     {"Message Groups", "Message Group"},
     {"Sub-Boards", "Sub-Board"},
     readMessageAreas},
    {AreaKind::files,
     "File Libraries and Directories",
     {"Libraries", "Library"},
     {"Directories", "Directory"},
     readFileAreas},
    {AreaKind::externalPrograms,
     "External Program Groups and Programs",
     {"External Groups", "External Group"},
     {"Programs", "Program"},
     readExternalPrograms},
    {AreaKind::text,
     "Text Sections and Text Files",
     {"Text Sections", "Text Section"},
     {"Text Files", "Text File"},
     readTextFiles},
};

PerCallerBlocks perCallerBlocks(PerCallerMode mode, const SynchronetVersions& versions) {
  switch (mode) {
    case PerCallerMode::on:
      return PerCallerBlocks::written;
    case PerCallerMode::off:
      return PerCallerBlocks::turnedOff;
    case PerCallerMode::automatic:
      break;
  }
  // The BBS reads the codes since 3.19: an .ini configuration, or the BBS module, tells so.
  return versions.surely(319) ? PerCallerBlocks::written : PerCallerBlocks::unknownVersion;
}

}  // namespace

// One run at a time writes a menu directory, for its whole length; a check, which only reads,
// shares the lock with other checks. Where no lock can be had the run writes nothing: unlocked,
// two runs at once could leave the menus of both.
host::DirectoryLock lockMenuDirectory(const Config& config, Host& host, bool check) {
  host::LockOutcome outcome =
      host::lockDirectory(host.files, config.menuDirectory.str(), !check, host.lockWait,
                          [&](const host::LockOutcome& held) {
                            showWaitingForLock(host, held.holder, held.directory);
                          });
  if (outcome.planted != host::PlantedLockFile::none) {
    warnLockFileLeftAlone(host, outcome.lockFile, outcome.planted);
  }
  switch (outcome.state) {
    case host::LockOutcome::State::taken:
      return std::move(outcome.lock);
    case host::LockOutcome::State::timedOut:
      reportLockTimedOut(
          host, outcome.holder, outcome.directory,
          static_cast<long>(
              std::chrono::duration_cast<std::chrono::seconds>(host.lockWait).count()));
      stopRun(1);
    case host::LockOutcome::State::notLockable:
      reportNoLock(host, outcome);
      stopRun(1);
    case host::LockOutcome::State::noDirectory:
      break;  // the first menu says so
  }
  return {};
}

void printNotice(Host& host) { showNotice(host); }

void runAreas(Run& run, Host& host) {
  // The version of the BBS, where the command line does not give it, from its module.
  std::optional<int> detected;
  if (!run.options.synchronetVersion) detected = detectSynchronetVersion(run.config, host);
  startWrittenRecord(run.config, host);
  bool first = true;
  for (const AreaStep& step : areaSteps) {
    // The message area starts from the empty lists of a new run.
    if (!first) releaseAreaLists(run.lists);
    host.files.releaseSpareBuffers();
    showAreaReading(host, step.title, first);
    first = false;
    step.read(run.lists, run.config, host);
    if (run.listsSeen) run.listsSeen(step.kind, run.lists);
    showAreaCounts(host, step.title, step.groupsName, run.lists.groupCount(), step.itemsName,
                   run.lists.itemCount());
    showAreaCreating(host, step.title, run.options.check || !run.options.previewDirectory.empty());
    selectMenuArea(run.area, step.kind, run.config);
    const SynchronetVersions versions =
        synchronetVersions(run.options.synchronetVersion, detected, run.lists.fromIni);
    writeMenus(run.config, run.lists, run.area, run.colors, run.counts, host,
               perCallerBlocks(run.options.perCaller, versions), versions);
  }
  // Zantor's own menus of groups that are gone go once every area is written.
  removeStaleMenus(run.config, run.counts.groupMenus, run.counts, host);
  saveWrittenRecord(run.config, host, false);
  host.files.removeLeftovers();
  // The names are on the disk before the run says it is done.
  syncNamedDirectoriesOrStop(host);
  // A preview tells where it is instead, after the advice that the warnings share.
  if (!run.options.previewDirectory.empty()) return giveAdvice(host);
  // A check created nothing: its list of the menus that would change takes the closing
  // lines' place.
  if (!run.options.check) showClosingLines(host);
  // The advice that the warnings share, once, after the last of them and above the count.
  giveAdvice(host);
  showMenuCounts(host,
                 {run.counts.written, run.counts.upToDate, run.counts.kept, run.counts.leftAsYours,
                  run.counts.removed},
                 run.options.check, run.counts.files,
                 host.files.shownPath(run.config.menuDirectory.str()));
}

AreaDescription describeArea(AreaKind kind, const AreaLists& lists) {
  for (const AreaStep& step : areaSteps) {
    if (step.kind != kind) continue;
    const int groups = lists.groupCount(), items = lists.itemCount();
    return {step.title, withThousands(static_cast<std::size_t>(groups)) + " " +
                            std::string(step.groupsName.agreeingWith(groups)) + ", " +
                            withThousands(static_cast<std::size_t>(items)) + " " +
                            std::string(step.itemsName.agreeingWith(items))};
  }
  return {};
}

void applyConsoleOptions(const RunOptions& options, Host& host) {
  host.consoleMode.quiet = options.quiet;
  if (options.color == ColorMode::automatic) return;
  host.consoleMode.terminal = options.color == ColorMode::always;
  host.consoleMode.errorsInColor = host.consoleMode.terminal;
}

int runZantor(const RunOptions& options, Host& host, AreaListsSeen listsSeen) {
  if (!options.previewDirectory.empty()) return runPreview(options, host, std::move(listsSeen));
  applyConsoleOptions(options, host);
  host.files.setCheckOnly(options.check);
  Run run;
  try {
    run.options = options;
    run.counts.verbosity = options.verbosity;
    run.counts.replaceOwn = options.replaceOwn;
    run.listsSeen = std::move(listsSeen);
    loadConfig(run.config, host);
    host::DirectoryLock lock = lockMenuDirectory(run.config, host, options.check);
    runAreas(run, host);
    return options.check && run.counts.written + run.counts.removed > 0 ? 1 : 0;
  } catch (const RunStop& stop) {
    // The menus replaced before the stop are zantor's: the record says so for the next run.
    saveWrittenRecord(run.config, host, true);
    return stop.exitStatus;
  }
}

int runCommandLine(const std::vector<std::string_view>& arguments, Host& host,
                   const char* noColor) {
  CommandLine line = parseCommandLine(arguments, noColor);
  applyConsoleOptions(line.options, host);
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
      complain(host, line.error + " (try 'zantor --help')");
      return 2;
    case CommandAction::run:
      break;
  }
  return runZantor(line.options, host);
}

}  // namespace zantor
