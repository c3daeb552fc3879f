/*
 * Turns a failure's path and reason into the text a sysop reads. Most functions assemble up to
 * three parts for reportError: a headline carrying ANSI colour codes, a detail line that fileTried
 * makes from path and reason, and advice on what to do next. The two warn functions hand a single
 * sentence to warn instead, and noMemoryForLaterTextFile only returns its text. Nothing here calls
 * stopRun: ending the run is left to callers such as the stopOn functions, which report first and
 * stop afterwards.
 */
#include "host/failure_messages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/host.h"
#include "host/messages.h"
#include "host/user_name.h"

namespace zantor {

// Only builds the text; printing it is up to the caller. The path goes in as given, in the middle
// of the sentence, so it needs no line of its own.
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

// In plain mode, the headline's leading newline and colour codes do not show: a missing
// C:\CTRL\MSGS.CNF prints "Failed to read C:\CTRL\MSGS.CNF file.", then the path tried with "No
// such file or directory", then the advice.
void reportReadFailure(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;31mFailed to read " + std::string(path) + " file.\n",
              fileTried(host, path, reason), "\x1b[0;32mExiting...Check the file and the disk.\n");
}

namespace {

// What to do about a file that could not be written, as its reason (the C library's text of
// the error number) tells it.
std::string writeFailureAdvice(std::string_view reason, WriteTarget target) {
  // Only the read-only branch uses this phrase; the other branches speak of the file itself or of
  // the disk.
  const std::string where =
      target == WriteTarget::preview ? "the preview folder" : "the menu directory";
  // The error number is gone by now, so its text is compared, by content, with what strerror gives
  // here. A match therefore needs the reason to be worded by the same C library in the same
  // locale; a reworded or prefixed reason drops through to the general advice at the end. Each
  // strerror result is used before the next call, which may reuse its buffer.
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
  // This reason is the host's own constant, not an errno text, so it is compared without strerror.
  if (reason == host::notARegularFile) {
    return "\x1b[0;32mExiting...A FIFO or a device stands at this file's name: remove it (whoever "
           "made it may be waiting on it), then run zantor again.\n";
  }
  // Reached when no reason above matched, for instance "Input/output error": the advice can then
  // only name the place to look, which depends on the target.
  if (target == WriteTarget::preview) {
    return "\x1b[0;32mExiting...Check the folder given to --preview.\n";
  }
  return "\x1b[0;32mExiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n";
}

}  // namespace

// newName affects only the detail line, target only the advice; the headline keeps the path
// exactly as passed in.
void reportWriteFailure(Host& host, std::string_view path, std::string_view reason,
                        host::NewName newName, WriteTarget target) {
  reportError(host, "\n\x1b[0;1;31mFailed to write " + std::string(path) + " file.\n",
              fileTried(host, path, reason, newName), writeFailureAdvice(reason, target));
}

// The directory is already this machine's path, so the detail line is joined by hand rather than
// by fileTried, for example "/work/menu: Input/output error".
void reportDirectoryNotSynced(Host& host, std::string_view directory, std::string_view reason) {
  reportError(host, "\n\x1b[0;1;31mFailed to write " + std::string(directory) + " to the disk.\n",
              std::string(directory) + ": " + std::string(reason) + "\n",
              "\x1b[0;32mExiting...Check the disk: the files named there may not be on it.\n");
}
void warnLinkReplaced(Host& host, std::string_view path, std::string_view target) {
  warn(host, std::string(path) + " was a symbolic link to " + std::string(target) +
                 "; the new file replaces the link, not what it points to");
}

void warnEmptyColorFile(Host& host, std::string_view path) {
  warn(host, std::string(path) +
                 " is empty: it sets no colour (delete it to have it made anew with the defaults)");
}

// The headline itself carries the path from shownPath and the reason in brackets, so the details
// stay empty.
void reportNotAConfigurationFile(Host& host, std::string_view path, std::string_view reason) {
  const std::string shown = host.files.shownPath(path);
  reportError(host,
              "\n\x1b[0;1;31m" + shown + " is not a Synchronet configuration file (" +
                  std::string(reason) + ").\n",
              {},
              "\x1b[0;32mExiting...Check the Synchronet directory on line 1 of ZANTOR.CFG, or "
              "save the file again with Synchronet's SCFG.\n");
}

// Running out of records sets no system error, so the reason is fixed text instead of a parameter.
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
  // An empty iniPath means that there is no second form to name. Otherwise the same reason serves
  // both detail lines, so it must hold for both files.
  if (!iniPath.empty()) {
    details += fileTried(host, iniPath, reason);
    advice += "Line 1 of ZANTOR.CFG, the Synchronet directory, leads to these files.\n";
  }
  reportError(host, "\n\x1b[0;1;31mFailed to open " + std::string(path) + " file.\n", details,
              advice);
}

namespace {

// Shared by the success and failure reports. It ends in a newline and two bells, so text appended
// to it starts on a new line.
constexpr std::string_view defaultConfigHeadline =
    "\x1b[0;1;31mFailed to open \x1b[0;36mZANTOR.CFG\x1b[0;1;31m creating default "
    "ZANTOR.CFG.\n\a\a";

}  // namespace

void reportDefaultConfigWritten(Host& host, std::string_view path) {
  const std::string folder =
      std::filesystem::path(host.files.shownPath(path)).parent_path().string();
  // One sentence with two roles: the whole message in the colour branch below, the detail under
  // the known first line in the other.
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

// The same path gets two detail lines, in the order things happened: why the file could not be
// opened, then why the default could not be created. The headline is copied into a std::string
// first because a string_view cannot be joined to a literal with +.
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

// The headline names ZANTOR.CFG without its folder; the detail line is what tells the sysop which
// file was tried.
void reportConfigUnreadable(Host& host, std::string_view path, std::string_view reason) {
  reportError(host, "\x1b[0;1;31mFailed to read \x1b[0;36mZANTOR.CFG\x1b[0;1;31m.\n",
              fileTried(host, path, reason),
              "\x1b[0;32mExiting...Check that the file can be read.\n");
}

}  // namespace zantor
