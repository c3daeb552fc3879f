#pragma once

// The user the program runs as, named in the advice of a write that is refused.

#include <string>

namespace zantor::host {

/// The name of the user the program runs as (its effective user), as a sysop would give it
/// to chown or to the file's properties; the user's number where the system has no name for it.
std::string runningUserName();

}  // namespace zantor::host
