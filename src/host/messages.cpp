#include "host/messages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "host/host.h"
#include "host/user_name.h"
#include "host/wrapping.h"
#include "zantor_version.h"

namespace zantor {

namespace {

std::ostream& errorStream(Host& host) {
  return host.diagnostics ? *host.diagnostics : host.console;
}

// Text for a terminal's screen: wrapped at words to its width.
std::string onScreen(const Host& host, std::string_view text) {
  return host::wrappedAtWords(text, host.consoleMode.width);
}

// Each line of `text` that has any words, prefixed by `prefix` and ended by '\n'.
std::string plainLines(std::string_view text, std::string_view prefix) {
  std::string out;
  std::string plain = plainText(text);
  std::size_t start = 0;
  while (start <= plain.size()) {
    std::size_t end = plain.find('\n', start);
    if (end == std::string::npos) end = plain.size();
    std::string_view line = std::string_view(plain).substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty()) {
      out += prefix;
      out += line;
      out += '\n';
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string plainText(std::string_view terminalText) {
  std::string out;
  out.reserve(terminalText.size());
  for (std::size_t i = 0; i < terminalText.size(); ++i) {
    char c = terminalText[i];
    if (c == '\a') continue;
    if (c == '\x1b') {
      // A control sequence: ESC '[', parameters, one final byte from '@' to '~'.
      if (i + 1 < terminalText.size() && terminalText[i + 1] == '[') {
        i += 2;
        while (i < terminalText.size() && !(terminalText[i] >= '@' && terminalText[i] <= '~')) ++i;
      } else {
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

void complain(Host& host, std::string_view text) {
  host.console.flush();
  errorStream(host) << diagnosticLines(host, "zantor: ", text);
}

void say(Host& host, std::string_view terminalText) {
  if (host.consoleMode.quiet) return;
  if (host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << onScreen(host, terminalText);
  } else {
    host.console << plainLines(terminalText, "");
  }
}

void reportError(Host& host, std::string_view terminalText, std::string_view details,
                 std::string_view advice) {
  closeProgressRow(host);
  host.console.flush();
  std::ostream& out = errorStream(host);
  if (host.consoleMode.errorsInColor) {
    std::string text = onScreen(host, terminalText);
    if (!details.empty()) text += "\x1b[0;36m" + onScreen(host, details);
    text += onScreen(host, advice);
    // The terminal's colours are left as they were before the run.
    if (text.find('\x1b') != std::string::npos && !text.ends_with("\x1b[0m")) text += "\x1b[0m";
    out << text;
  } else {
    out << plainLines(terminalText, "zantor: ") << plainLines(details, "zantor: ")
        << plainLines(advice, "zantor: ");
  }
  out.flush();
}

std::string fileTried(Host& host, std::string_view dosPath, std::string_view reason,
                      host::NewName newName) {
  std::string line = host.files.shownPath(dosPath, newName);
  line += ": ";
  line += reason;
  line += '\n';
  return line;
}

void showAreaReading(Host& host, std::string_view title, bool first) {
  if (host.consoleMode.quiet || !host.consoleMode.terminal) return;
  closeProgressRow(host);
  // A warning of the settings, shown before the first area, stays on the screen.
  host.console << (first && !host.warningOnScreen ? "\n\n\x1b[H\x1b[2J" : "\n\n");
  startProgressRow(host, "Reading in " + std::string(title));
}

void showAreaCounts(Host& host, std::string_view title, CountedNoun groupsName, int groups,
                    CountedNoun itemsName, int items) {
  if (host.consoleMode.quiet) return;
  if (host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << "\n\x1b[0;32mNumber of " << groupsName.plural << " = \x1b[0;1;33m" << groups
                 << "\n\x1b[0;32mNumber of " << itemsName.plural << " = \x1b[0;1;33m" << items
                 << "\n";
  } else {
    host.console << title << ": " << groups << ' ' << groupsName.agreeingWith(groups) << ", "
                 << items << ' ' << itemsName.agreeingWith(items) << '\n';
  }
}

void showAreaCreating(Host& host, std::string_view title, bool checking) {
  if (host.consoleMode.quiet || !host.consoleMode.terminal) return;
  // A check writes nothing: it says what it does.
  startProgressRow(host,
                   (checking ? "Checking Menus for " : "Creating Menus for ") + std::string(title));
}

void showClosingLines(Host& host) {
  say(host,
      "\n\n\n\x1b[0;1;37mAll Menus have been created...\n\n"
      "\x1b[0;32mThank You for using \x1b[0;36mZantor! \x1b[0;32mYour callers will "
      "find their way.\n\n"
      "\x1b[0m");
}

void showCallerPatterns(Host& host, std::string_view menu, std::size_t count) {
  std::string text = "\n\x1b[0;32m";
  text += menu;
  text += ": written in \x1b[0;1;33m";
  text += std::to_string(count);
  text += "\x1b[0;32m blocks";
  // Said once what the blocks are; the later menus only count theirs.
  if (!host.callerBlocksExplained) text += ", one per kind of caller (see the preview)";
  host.callerBlocksExplained = true;
  say(host, text);
}

void warnNeverShown(Host& host, std::string_view otherPath, std::string_view otherName,
                    std::string_view shownName) {
  std::string text(otherPath);
  text += " is never shown by the BBS: it opens ";
  text += shownName;
  text += ", which zantor writes. ";
  text += otherName;
  text += " is left as it is.";
  warn(host, text);
}

void warnShownInstead(Host& host, std::string_view hiding, std::string_view hidden,
                      std::string_view callers, std::string_view versions) {
  std::string text(hiding);
  text += " is shown by the BBS in place of ";
  text += hidden;
  text += callers;
  if (!versions.empty()) {
    text += " (";
    text += versions;
    text += ')';
  }
  text += "; remove or rename it to have the new menu shown.";
  warn(host, text);
}

void warnGroupsNumberedBy320(Host& host, std::string_view menu,
                             std::span<const std::string_view> groups) {
  std::string text(menu);
  text +=
      ": the default shell of Synchronet 3.20 also numbers the message groups that hold no "
      "sub-board a caller may use (";
  for (std::size_t g = 0; g < groups.size() && g < 5; ++g) {
    if (g > 0) text += ", ";
    text += '"';
    text += groups[g];
    text += '"';
  }
  if (groups.size() > 5) text += " and " + std::to_string(groups.size() - 5) + " more";
  text += "), which 3.21 and later and the other shells leave out, as ";
  text += menu;
  text +=
      " does: each number after such a group selects the next one for those callers on "
      "3.20. The version the BBS runs is not known here (no BBS module in exec/ tells it); "
      "if it is 3.20, run zantor with --synchronet=3.20 (the BBS shows its version for the "
      "VER command).";
  warn(host, text);
}

void warnAtCodeInName(Host& host, std::string_view menus, std::string_view name,
                      std::string_view code) {
  std::string text(menus);
  text += menus.find(" and ") == std::string_view::npos ? " lists \"" : " list \"";
  text += name;
  text += "\", in which Synchronet 3.20 and older read \"";
  text += code;
  text +=
      "\" as an @-code in the ASC menu and show what it stands for in its place (for "
      "digits, a string of their own text table); put a blank between the two '@' in SCFG "
      "to have the name shown as it stands.";
  warn(host, text);
}

void warnKept(Host& host, std::string_view path, std::string_view keptAs) {
  std::string text(path);
  text += " was not written by zantor: kept as ";
  text += keptAs;
  warn(host, text);
}

void warnLeftInPlace(Host& host, std::string_view path, std::string_view menu) {
  std::string text(path);
  text += " is not zantor's (edited or drawn by hand): left in place, callers see it. To have ";
  text += "zantor write ";
  text += menu;
  text += " again, delete or rename it, or run zantor --replace-own.";
  warn(host, text);
}

void warnWrittenRecordUnused(Host& host, std::string_view path, std::string_view reason) {
  std::string text(path);
  text += " is not used (";
  text += reason;
  text += "): zantor's own menus are known by their credit line in this run";
  warn(host, text);
}

std::string withThousands(std::size_t number) {
  std::string digits = std::to_string(number);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void showMenuCounts(Host& host, const MenuTally& tally, bool checked,
                    std::span<const MenuFileNote> files, std::string_view menuDirectory) {
  // Not through say: a quiet run tells what it changed.
  if (host.consoleMode.quiet && tally.written == 0 && tally.removed == 0) return;
  // A check created nothing: at a terminal its closing line says what it did, and the
  // colours go back to normal, as after the closing lines of a run.
  if (checked && !host.consoleMode.quiet && host.consoleMode.terminal) {
    closeProgressRow(host);
    host.console << "\n\n\n\x1b[0;1;37mAll Menus have been checked...\n\n\x1b[0m";
  }
  std::string lines;
  for (const MenuFileNote& file : files) {
    switch (file.kind) {
      case MenuFileNote::Kind::written:
        lines += (checked ? "would change: " : "wrote: ") + file.path + "\n";
        break;
      case MenuFileNote::Kind::upToDate:
        lines += "up to date: " + file.path + "\n";
        break;
      case MenuFileNote::Kind::kept:
        lines += (checked ? "would keep: " : "kept: ") + file.path + " as " + file.keptAs + "\n";
        break;
      case MenuFileNote::Kind::leftAsYours:
        lines += "left as yours: " + file.path + "\n";
        break;
      case MenuFileNote::Kind::removed:
        lines += (checked ? "would remove: " : "removed: ") + file.path + "\n";
        break;
    }
  }
  const bool terminal = host.consoleMode.terminal;
  lines += withThousands(tally.written) + (tally.written == 1 ? " menu" : " menus") +
           (checked ? " would change" : " written");
  // A sysop at the screen is told where they are; a log has them named by -v.
  if (terminal && !menuDirectory.empty()) lines += " in " + std::string(menuDirectory);
  lines += ", " + withThousands(tally.upToDate) + " up to date";
  if (tally.kept > 0) {
    lines += ", " + withThousands(tally.kept) + (checked ? " would be kept" : " kept");
  }
  if (tally.removed > 0) {
    lines += ", " + withThousands(tally.removed) + (checked ? " would be removed" : " removed");
  }
  if (tally.leftAsYours > 0) lines += ", " + withThousands(tally.leftAsYours) + " left as yours";
  if (host.warningsGiven > 0) {
    lines += ", " + withThousands(host.warningsGiven) +
             (host.warningsGiven == 1 ? " warning" : " warnings");
    // Where they stand on the same screen.
    if (terminal && diagnosticsOnScreen(host)) lines += " (above)";
  }
  lines += "\n";
  host.console << (terminal ? onScreen(host, lines) : lines);
}

void warnPreviewFileLeft(Host& host, std::string_view path) {
  warn(host, std::string(path) +
                 " is named on the preview's list but is not a page of zantor's: left as it is");
}

void refusePreviewDirectory(Host& host, std::string_view directory, std::string_view why) {
  complain(host, "the preview directory " + std::string(directory) + " " + std::string(why) +
                     "; name a new or empty directory for the preview");
}

void showPreviewWritten(Host& host, std::size_t menus, std::string_view indexPath) {
  if (!host.consoleMode.quiet && host.consoleMode.terminal) host.console << "\x1b[0m\n\n";
  const std::string line = "zantor: preview of " + withThousands(menus) +
                           (menus == 1 ? " menu" : " menus") + " in " + std::string(indexPath) +
                           "\n";
  host.console << (host.consoleMode.terminal ? onScreen(host, line) : line);
}

std::string noMemoryForLaterTextFile(std::string_view path) {
  std::string message = "\n\x1b[0;1;31mInsufficient memory available to load file...exiting\n";
  message += "It is VERY possible that ";
  message += path;
  message +=
      " is empty.\n"
      "Please check the file and if it is empty just delete it and run\n"
      "Zantor! again.  Synchronet will recreate the file when you add a \n"
      "document to that General Text Section.\n";
  return message;
}

void reportNoMemoryToRead(Host& host, std::string_view path) {
  reportError(host, noMemoryForFirstNode,
              fileTried(host, path, "not enough memory left to read the file"));
}

void reportReadFailure(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;31mFailed to read " + std::string(path) + " file.\n",
              fileTried(host, path, reason), "\x1b[0;32mExiting...Check the file and the disk.\n");
}

namespace {

// What to do about a file that could not be written, as its reason (the C library's text of
// the error number) tells it.
std::string writeFailureAdvice(std::string_view reason, WriteTarget target) {
  const std::string where =
      target == WriteTarget::preview ? "the preview folder" : "the menu directory";
  if (reason == std::strerror(EACCES) || reason == std::strerror(EPERM)) {
    return "\x1b[0;32mExiting...zantor runs as user " + host::runningUserName() +
           ", who may not write this file or the directory it is in.\n"
           "Let that user write there, or run zantor as a user who may.\n";
  }
  if (reason == std::strerror(EROFS)) {
    return "\x1b[0;32mExiting..." + where +
           " is read-only: its file system is mounted read-only. Mount it for writing, then run "
           "zantor again.\n";
  }
  if (reason == std::strerror(ENOSPC)) {
    return "\x1b[0;32mExiting...The disk is full: make room on it, then run zantor again.\n";
  }
  if (reason == std::strerror(EFBIG)) {
    return "\x1b[0;32mExiting...The file would be larger than this run may write (its file size "
           "limit, ulimit -f): raise the limit, then run zantor again.\n";
  }
  if (reason == std::strerror(EISDIR)) {
    return "\x1b[0;32mExiting...A directory stands at this file's name: move it out of the way, "
           "then run zantor again.\n";
  }
  if (reason == host::notARegularFile) {
    return "\x1b[0;32mExiting...A FIFO or a device stands at this file's name: remove it (whoever "
           "made it may be waiting on it), then run zantor again.\n";
  }
  if (target == WriteTarget::preview) {
    return "\x1b[0;32mExiting...Check the folder given to --preview.\n";
  }
  return "\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n";
}

}  // namespace

void reportWriteFailure(Host& host, std::string_view path, std::string_view reason,
                        host::NewName newName, WriteTarget target) {
  reportError(host, "\n\x1b[0;1;31mFailed to write " + std::string(path) + " file.\n",
              fileTried(host, path, reason, newName), writeFailureAdvice(reason, target));
}

void reportDirectoryNotSynced(Host& host, std::string_view directory, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;31mFailed to write " + std::string(directory) + " to the disk.\n",
              std::string(directory) + ": " + std::string(reason) + "\n",
              "\x1b[0;32mExiting...Check the disk: the files named there may not be on it.\n");
}

namespace {

std::string anotherRun(std::optional<long> holder) {
  return holder ? "another zantor run (pid " + std::to_string(*holder) + ")" : "another zantor run";
}

}  // namespace

void showWaitingForLock(Host& host, std::optional<long> holder, std::string_view directory) {
  complain(host, "waiting for " + anotherRun(holder) + " writing " + std::string(directory));
}

void reportLockTimedOut(Host& host, std::optional<long> holder, std::string_view directory,
                        long seconds) {
  complain(host, anotherRun(holder) + " still writing " + std::string(directory) + " after " +
                     std::to_string(seconds) + " seconds: nothing written");
}

void warnLockFileLeftAlone(Host& host, std::string_view path, host::PlantedLockFile planted) {
  const char* what = planted == host::PlantedLockFile::symbolicLink ? "a symbolic link"
                     : planted == host::PlantedLockFile::directory
                         ? "a directory"
                         : "neither a file nor a directory";
  warn(host, std::string(path) + " is " + what +
                 ", not zantor's lock file: it is left alone, and the menu directory is locked "
                 "by itself");
}

void reportNoLock(Host& host, const host::LockOutcome& outcome) {
  const std::string& what = outcome.onLockFile ? outcome.lockFile : outcome.directory;
  std::string advice;
  if (outcome.readOnly) {
    advice =
        "The menu directory is read-only: its file system is mounted read-only. Mount it "
        "for writing, or give line 2 of ZANTOR.CFG a menu directory that may be written.";
  } else if (outcome.denied && outcome.onLockFile && outcome.foreignLockFile) {
    advice = "It belongs to another user than " + host::runningUserName() +
             ", whom zantor runs as, and may not be opened: remove it (it holds nothing), or "
             "run zantor as its owner.";
  } else if (outcome.denied) {
    advice = "zantor runs as user " + host::runningUserName() + ", who may not open " + what +
             ": let that user read and write the menu directory, or run zantor as a user who "
             "may.";
  } else if (outcome.problem == host::notARegularFile) {
    advice = "Remove it: zantor makes its lock file anew.";
  } else {
    advice =
        "Its file system takes no locks (on NFS, mount it with local_lock=flock or run "
        "the lock service), so two runs could mix their menus there.";
  }
  reportError(
      host,
      "\n\x1b[0;1;31mCannot lock the menu directory " + outcome.directory + ": nothing written.\n",
      what + ": " + outcome.problem + "\n", "\x1b[0;32mExiting..." + advice + "\n");
}

void warnLinkReplaced(Host& host, std::string_view path, std::string_view target) {
  warn(host, std::string(path) + " was a symbolic link to " + std::string(target) +
                 "; the new file replaces the link, not what it points to");
}

void warnEmptyColorFile(Host& host, std::string_view path) {
  warn(host, std::string(path) +
                 " is empty: it sets no colour (delete it to have it made anew with the defaults)");
}

void reportNotAConfigurationFile(Host& host, std::string_view path, std::string_view reason) {
  const std::string shown = host.files.shownPath(path);
  reportError(host,
              "\n\x1b[0;1;31m" + shown + " is not a Synchronet configuration file (" +
                  std::string(reason) + ").\n",
              {},
              "\x1b[0;32mExiting...Check the Synchronet directory on line 1 of ZANTOR.CFG, or "
              "save the file again with Synchronet's SCFG.\n");
}

void reportShortFile(Host& host, std::string_view path) {
  reportError(
      host,
      "\n\x1b[0;1;31m" + std::string(path) + " ends before the records that its counts announce.\n",
      fileTried(host, path, "the file is shorter than its counts say"),
      "\x1b[0;32mExiting...Check the file with Synchronet's SCFG.\n");
}

void reportConfigurationFileUnopened(Host& host, std::string_view path, std::string_view reason,
                                     std::string_view iniPath) {
  std::string details = fileTried(host, path, reason);
  std::string advice = "\x1b[0;32mExiting...Check your ZANTOR.CFG file.\n";
  if (!iniPath.empty()) {
    details += fileTried(host, iniPath, reason);
    advice += "Line 1 of ZANTOR.CFG, the Synchronet directory, leads to these files.\n";
  }
  reportError(host, "\n\x1b[0;1;31mFailed to open " + std::string(path) + " file.\n", details,
              advice);
}

namespace {

constexpr std::string_view defaultConfigHeadline =
    "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
    "ZANTOR.CFG.\n\a\a";

}  // namespace

void reportDefaultConfigWritten(Host& host, std::string_view path) {
  const std::string folder =
      std::filesystem::path(host.files.shownPath(path)).parent_path().string();
  const std::string whatNext = "Wrote a default ZANTOR.CFG in " + folder +
                               ": edit it (the BBS's folder on line 1, the menu folder on line "
                               "2), then run zantor again.\n";
  // A first run did what a first run does: a sysop at the screen is told so in the normal
  // colour; scripts keep the first line they know.
  if (host.consoleMode.errorsInColor) {
    reportError(host, whatNext);
  } else {
    reportError(host, defaultConfigHeadline, whatNext);
  }
}

void reportDefaultConfigFailed(Host& host, std::string_view path, std::string_view missingReason,
                               std::string_view error) {
  reportError(host,
              std::string(defaultConfigHeadline) + "\x1b[0;1;31mFAILED TO CREATE FILE!!!\a\a\a\n",
              fileTried(host, path, missingReason) + fileTried(host, path, error),
              "\x1b[0;32mCheck that the current directory can be written.\n");
}

void reportConfigMissingInCheck(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m.\n",
              fileTried(host, path, reason),
              "\x1b[0;32mRun zantor without --check to create a default ZANTOR.CFG.\n");
}

void reportConfigUnreadable(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\x1b[0;1;31mFailed to read \x1b[0;36mZANTOR.CFG\x1b[0;1;31m.\n",
              fileTried(host, path, reason),
              "\x1b[0;32mExiting...Check that the file can be read.\n");
}

void showNotice(Host& host) {
  // Shown in a quiet run too: it is all that "?" asks for.
  std::string_view notice =
      "Zantor!  Now uses the file ZANTOR.CFG instead of \n\a\a"
      "command line parameters. \n\n"
      "\n\n"
      "Zantor! " ZANTOR_VERSION
      " writes ASC and RIP menus for Synchronet bulletin board systems.\n"
      "Copyright (c) 2026 the Zantor! authors.\n"
      "Free software: use it, share it, and send your fixes back.\n";
  if (host.consoleMode.terminal) {
    host.console << onScreen(host, notice);
  } else {
    host.console << plainLines(notice, "");
  }
}

}  // namespace zantor
