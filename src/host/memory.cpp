#include "host/memory.h"

#include <cstdlib>  // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace zantor::host {

void prepareMemory() {
#if defined(__GLIBC__)
  // glibc raises its threshold for mapping a block of its own to the largest block released so
  // far, and then keeps up to twice that in its heap: after the first area the lists of the
  // next came from the heap and stayed with the process when released. A fixed threshold (the
  // usual one) gives each list of some size its own mapping, returned when it is released.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Each thread that allocates gets an arena of its own, and each arena reserves 64 MiB of
  // address space: under a limit of the address space (ulimit -v) a run with its worker
  // threads failed for want of space it never used, and tried for it again and again, so
  // there the workers share one arena. Without a limit they keep theirs: a preview's workers
  // waited for the one arena's lock for a third of their time.
  rlimit space{};
  const bool limited = getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur != RLIM_INFINITY;
  mallopt(M_ARENA_MAX, limited ? 1 : 16);
#endif
}

}  // namespace zantor::host
