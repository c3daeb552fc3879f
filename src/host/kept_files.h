#pragma once

// Files that a replacement keeps: one that the program did not write is kept beside under
// <name>.orig before the new file is moved over it (see FileSystem::createReplacing).

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor::host {

/// How much of a file's end is searched for the mark of the program's own files.
inline constexpr std::size_t ownMarkReach = 1024;

/// The `n`th name a file named `target` is kept under: <target>.orig, then <target>.orig.2,
/// <target>.orig.3, ...
std::string keptName(std::string_view target, int n);

/// Whether `tail`, the last bytes of a file, hold `mark`, without regard to ASCII case.
bool holdsOwnMark(std::string_view tail, std::string_view mark);

}  // namespace zantor::host
