#pragma once

#include <optional>
#include <string_view>

#include "host/directory_lock.h"

namespace zantor {

struct Host;

// What a run says of the lock of the menu directory.

/// Another run holds the lock of the menu directory (see host/directory_lock.h): "zantor:
/// waiting for another zantor run (pid 4242) writing /sbbs/text/menu", once.
void showWaitingForLock(Host& host, std::optional<long> holder, std::string_view directory);
/// What stands at the lock file's name (`path`, this machine's) is not a regular file: it is
/// left alone, once told, and the lock is the menu directory's own.
void warnLockFileLeftAlone(Host& host, std::string_view path, host::PlantedLockFile planted);
/// No lock of the menu directory could be had at all (see host::LockOutcome): the run writes
/// nothing; the advice fits the reason (read-only, a user who may not, no locks there).
void reportNoLock(Host& host, const host::LockOutcome& outcome);
/// It held the lock for the whole wait: the run writes nothing and stops.
void reportLockTimedOut(Host& host, std::optional<long> holder, std::string_view directory,
                        long seconds);

}  // namespace zantor
