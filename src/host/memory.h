#pragma once

namespace zantor::host {

/// Readies the allocator for the run's pattern: each area's lists are allocated, written from
/// and released in turn, and released memory should go back to the system, not stay with the
/// process; and under a limit of the address space, the worker threads take none of their own
/// for it.
void prepareMemory();

}  // namespace zantor::host
