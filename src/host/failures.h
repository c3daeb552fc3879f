#pragma once

#include <string_view>

#include "host/host.h"
#include "host/messages.h"

namespace zantor {

// Failures that end a run with exit status 1, after their message (host/messages.h): the
// file as the user wrote it (the composed DOS path), as the system tried it, and the reason.

/// A file that exists could not be read: an I/O error, a directory in its place, no access.
[[noreturn]] void stopOnReadFailure(Host& host, std::string_view path, std::string_view reason);

/// A file could not be created or written: a missing directory, a full disk, no access;
/// `newName`, how it would have been named.
[[noreturn]] void stopOnWriteFailure(Host& host, std::string_view path, std::string_view reason,
                                     host::NewName newName = host::NewName::asGiven,
                                     WriteTarget target = WriteTarget::menu);

/// Puts on the disk the names that the files committed so far were given (see
/// FileSystem::syncNamedDirectories); a directory where that fails ends the run.
void syncNamedDirectoriesOrStop(Host& host);

/// A binary configuration file ends before the records that its counts announce.
[[noreturn]] void stopOnShortFile(Host& host, std::string_view path);

}  // namespace zantor
