#pragma once

// Files that a replacement keeps: one that the program did not write is kept beside under
// <name>.orig before the new file is moved over it (see FileSystem::createReplacing).

#include <cstddef>
#include <string>
#include <string_view>

namespace zantor::host {

/// The `n`th name a file named `target` is kept under: <target>.orig, then <target>.orig.2,
/// <target>.orig.3, ...
std::string keptName(std::string_view target, int n);

}  // namespace zantor::host
