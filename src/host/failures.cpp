/*
 * Prints the matching report and only then calls stopRun with status 1, which throws RunStop; the
 * order matters because nothing after stopRun runs.
 */
#include "host/failures.h"

#include "host/messages.h"
#include "host/run_stop.h"

namespace zantor {

void stopOnReadFailure(Host& host, std::string_view path, std::string_view reason) {
  reportReadFailure(host, path, reason);
  stopRun(1);
}

void stopOnWriteFailure(Host& host, std::string_view path, std::string_view reason,
                        host::NewName newName, WriteTarget target) {
  reportWriteFailure(host, path, reason, newName, target);
  stopRun(1);
}

void syncNamedDirectoriesOrStop(Host& host) {
  std::filesystem::path failed;
  host::DiskError failure = host.files.syncNamedDirectories(failed);
  // An empty DiskError means success, the one path that returns to the caller; failed is set only
  // when a directory could not be synced.
  if (!failure) return;
  reportDirectoryNotSynced(host, host::narrowName(failed).value_or(failed.string()),
                           failure.reason);
  stopRun(1);
}

void stopOnShortFile(Host& host, std::string_view path) {
  reportShortFile(host, path);
  stopRun(1);
}

}  // namespace zantor
