#pragma once

#include <ostream>

#include "host/file_system.h"

namespace zantor {

/// What the operations of a run reach the machine through: its files and its console.
/// The console takes bytes exactly as given, ANSI sequences included.
struct Host {
  host::FileSystem& files;
  std::ostream& console;
};

}  // namespace zantor
