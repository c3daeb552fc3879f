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
  // Each thread that allocates would otherwise get an arena of its own, and each arena
  // reserves 64 MiB of address space: under a limit of the address space (ulimit -v) a run
  // with its worker threads failed for want of space it never used. The workers share the
  // one arena; what they allocate is small and short-lived.
  mallopt(M_ARENA_MAX, 16);
#endif
}

}  // namespace zantor::host
