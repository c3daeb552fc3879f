#pragma once

namespace zantor {

/// Ends the run: thrown where a fatal condition is met, after its message is on the console,
/// and caught once at the entry point, which returns `exitStatus`.
struct RunStop {
  int exitStatus = 1;
};

[[noreturn]] inline void stopRun(int exitStatus = 1) { throw RunStop{exitStatus}; }

}  // namespace zantor
