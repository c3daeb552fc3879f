#pragma once

#include <cstddef>
#include <string_view>

#include "host/file_system.h"
#include "host/host.h"

namespace zantor {

/// Size of the block in which a header or background file is copied.
constexpr std::size_t menuHeadBlockSize = 250;

/// Writes the heads of a menu pair: <headBase>.ASC and <headBase>.RIP from the current
/// directory copied as DOS text (up to their first Ctrl-Z), or, where a file does not exist,
/// the clear-screen code and the default RIP scene. A file that exists but cannot be read
/// ends the run.
void writeMenuHead(std::string_view headBase, host::ReplacementFile& ascFile,
                   host::ReplacementFile& ripFile, Host& host);

/// The RIP scene of a menu without a background file, with '\n' line ends.
std::string_view defaultRipScene();

}  // namespace zantor
