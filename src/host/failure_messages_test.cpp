/*
 * Checks the wording of failure messages in plain mode, where lines start with "zantor: " and
 * carry no colour codes. One test feeds reasons straight to reportWriteFailure, and a hand-filled
 * outcome to reportNoLock, to check the advice. The other provokes real or injected file errors in
 * a scratch directory, passes the resulting text to the stopOn functions and compares the whole
 * output. Each case gets its own console, so its error stream holds that case's output alone.
 */
#include "host/failure_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/failures.h"
#include "host/host.h"
#include "host/lock_messages.h"
#include "host/run_stop.h"
#include "host/user_name.h"
#include "support/message_console.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace zantor {
namespace {

namespace fs = std::filesystem;

using Console = testing::MessageConsole;

// The advice after a menu that could not be written fits the reason.
TEST(Messages, AFailedWriteSaysWhatToDoAboutItsReason) {
  // Asked of the same function that the advice uses, so the expected text holds for whichever user
  // runs the tests.
  const std::string user = host::runningUserName();
  struct Case {
    const char* reason;
    std::string advice;
  };
  // Shared by two rows, since EACCES and EPERM lead to the same advice.
  const std::string refused = "zantor: Exiting...zantor runs as user " + user +
                              ", who may not write this file or the directory it is in.\n"
                              "zantor: Let that user write there, or run zantor as a user who "
                              "may.\n";
  // The reasons are spelled out as the C library words them in English. The advice is chosen by
  // comparing with strerror, so under another wording these rows would get the general advice. The
  // last row, an I/O error, has no advice of its own and shows that fallback.
  const Case cases[] = {
      {"Permission denied", refused},
      {"Operation not permitted", refused},
      {"No space left on device",
       "zantor: Exiting...The disk is full: make room on it, then run zantor again.\n"},
      {"Read-only file system",
       "zantor: Exiting...the menu directory is read-only: its file system is mounted read-only. "
       "Mount it for writing, then run zantor again.\n"},
      {"File too large",
       "zantor: Exiting...The file would be larger than this run may write (its file size limit, "
       "ulimit -f): raise the limit, then run zantor again.\n"},
      {"Is a directory",
       "zantor: Exiting...A directory stands at this file's name: move it out of the way, then "
       "run zantor again.\n"},
      {host::notARegularFile,
       "zantor: Exiting...A FIFO or a device stands at this file's name: remove it (whoever made "
       "it may be waiting on it), then run zantor again.\n"},
      {"Input/output error",
       "zantor: Exiting...Check the menu directory in your ZANTOR.CFG file (line 2).\n"},
  };
  for (const Case& c : cases) {
    Console console(false);
    reportWriteFailure(console.host, "C:\\MENU\\GRPS.ASC", c.reason);
    const std::string said = console.errors.str();
    // Only the end is compared: reason, newline, advice. What comes before holds the path tried,
    // which changes with the scratch directory.
    EXPECT_TRUE(said.ends_with(c.reason + std::string("\n") + c.advice)) << said;
  }
  // A page of a preview: its folder, not the menu directory, is the one to check.
  Console console(false);
  reportWriteFailure(console.host, "preview\\index.html", "Input/output error",
                     host::NewName::asGiven, WriteTarget::preview);
  EXPECT_TRUE(console.errors.str().ends_with("Exiting...Check the folder given to --preview.\n"))
      << console.errors.str();
  // No lock on a read-only file system: said so.
  Console locking(false);
  // No lock is attempted: the outcome is filled in by hand. Both denied and readOnly are set, and
  // the expected advice is the read-only one, so that must win over advice about access rights.
  host::LockOutcome outcome;
  outcome.state = host::LockOutcome::State::notLockable;
  outcome.directory = "/ro/menu";
  outcome.lockFile = "/ro/menu/.zantor.lock";
  outcome.onLockFile = true;
  outcome.problem = "Read-only file system";
  outcome.denied = outcome.readOnly = true;
  reportNoLock(locking.host, outcome);
  EXPECT_EQ(locking.errors.str(),
            "zantor: Cannot lock the menu directory /ro/menu: nothing written.\n"
            "zantor: /ro/menu/.zantor.lock: Read-only file system\n"
            "zantor: Exiting...The menu directory is read-only: its file system is mounted "
            "read-only. Mount it for writing, or give line 2 of ZANTOR.CFG a menu directory that "
            "may be written.\n");
}

// Each error form a sysop meets, as it prints in plain mode: the file as the system tried it
// and the reason it gave.
TEST(Messages, ErrorFormsNameTheFileAndTheReason) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they need
    // comes in through the two parameters.
    void (*prepare)(const fs::path& dir, host::FileSystem& files);
    bool write;
    std::string reason;
    // The spelling the message must show. Parts that exist take their name on the disk, the rest
    // stay as in the DOS path: with only "ctrl" present, C:\CTRL\MSGS.CNF becomes ctrl/MSGS.CNF.
    const char* tried;  // under the scratch directory
  };
  const Case cases[] = {
    {"missing", [](const fs::path&, host::FileSystem&) {}, false, "No such file or directory",
     "CTRL/MSGS.CNF"},
    {"a directory",
     [](const fs::path& dir, host::FileSystem&) {
       fs::create_directories(dir / "ctrl" / "msgs.cnf");
     },
     false, "Is a directory", "ctrl/msgs.cnf"},
    {"disk full",
     [](const fs::path& dir, host::FileSystem& files) {
       fs::create_directories(dir / "ctrl");
       // Only writes fail, so the file can still be created and the error arises while its bytes
       // are written.
       files.setFaultHook([](host::IoOp op) { return op == host::IoOp::write; });
     },
     true, "No space left on device", "ctrl/MSGS.CNF"},
#if !defined(_WIN32)
    {"no access",
     [](const fs::path& dir, host::FileSystem&) {
       testing::writeFile(dir / "ctrl" / "msgs.cnf", "x");
       fs::permissions(dir / "ctrl" / "msgs.cnf", fs::perms::none);
     },
     false, "Permission denied", "ctrl/msgs.cnf"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
#if !defined(_WIN32)
    // Skipped for root, because permission bits would not stop it from opening the file and no
    // error would arise.
    if (c.reason == "Permission denied" && geteuid() == 0) continue;  // root reads anything
#endif
    Console console(false);
    c.prepare(console.dir.path(), console.files);
    const std::string dosPath = "C:\\CTRL\\MSGS.CNF";
    std::string error;
    if (c.write) {
      host::ReplacementFile file = console.files.createReplacing(dosPath);
      file.write(std::string(200000, 'x'));
      // The error is read after the commit, so a failure from either the write or the commit is
      // seen.
      EXPECT_FALSE(file.commit());
      error = file.error();
    } else {
      error = console.files.openForReading(dosPath).error();
    }
    EXPECT_EQ(error, c.reason);
    try {
      // Both functions end by throwing RunStop and do not return, so the read form on the next
      // line runs only for cases that do not write.
      if (c.write) stopOnWriteFailure(console.host, dosPath, error);
      stopOnReadFailure(console.host, dosPath, error);
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.exitStatus, 1);
    }
    // make_preferred turns the table's forward slashes into the platform's separator, as the
    // message prints them.
    const std::string tried = (console.dir / c.tried).make_preferred().string();
    // The disk-full advice can be fixed here because that is the only case that writes; another
    // writing case would need its own advice.
    const std::string expected =
        c.write ? "zantor: Failed to write C:\\CTRL\\MSGS.CNF file.\nzantor: " + tried + ": " +
                      c.reason +
                      "\nzantor: Exiting...The disk is full: make room on it, then run zantor "
                      "again.\n"
                : "zantor: Failed to read C:\\CTRL\\MSGS.CNF file.\nzantor: " + tried + ": " +
                      c.reason + "\nzantor: Exiting...Check the file and the disk.\n";
    EXPECT_EQ(console.errors.str(), expected);
    // Gives the owner access again after the "no access" case removed it. The "a directory" case
    // passes here too, with a directory at that name.
    if (fs::exists(console.dir / "ctrl" / "msgs.cnf")) {
      fs::permissions(console.dir / "ctrl" / "msgs.cnf", fs::perms::owner_all);
    }
  }
}

}  // namespace
}  // namespace zantor
