/*
 * Words what a run says about the menu directory's lock and hands it to complain(), warn() or
 * reportError(). Nothing here takes a lock, waits or ends the run: the caller has done the
 * locking, passes in what came of it, and acts on it after the call.
 */
#include "host/lock_messages.h"

#include <optional>
#include <string>

#include "host/host.h"
#include "host/messages.h"
#include "host/user_name.h"

namespace zantor {

namespace {

// The pid is left out where the holder is unknown, so both callers read well either way.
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
  // Names what the attempt failed on, the lock file or the directory itself; the headline below
  // names the directory in both cases.
  const std::string& what = outcome.onLockFile ? outcome.lockFile : outcome.directory;
  // The first match wins: an outcome both read-only and denied gets the mount advice alone.
  std::string advice;
  if (outcome.readOnly) {
    advice =
        "The menu directory is read-only: its file system is mounted read-only. Mount it "
        "for writing, or give line 2 of ZANTOR.CFG a menu directory that may be written.";
  } else if (outcome.denied && outcome.onLockFile && outcome.foreignLockFile) {
    // Needs all three flags, and comes before the plain denied case, which would otherwise catch
    // it.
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
    // Whatever matched nothing above ends here; outcome.problem is still printed with it.
    advice =
        "Its file system takes no locks (on NFS, mount it with local_lock=flock or run "
        "the lock service), so two runs could mix their menus there.";
  }
  // The advice follows "Exiting..." directly, so it is passed in the same last argument.
  reportError(
      host,
      "\n\x1b[0;1;31mCannot lock the menu directory " + outcome.directory + ": nothing written.\n",
      what + ": " + outcome.problem + "\n", "\x1b[0;32mExiting..." + advice + "\n");
}

}  // namespace zantor
