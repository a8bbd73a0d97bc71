#include "base/MemoryReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace varsen {

// A pass over a large school (a member list, an import, a restart marker)
// allocates and frees some megabytes: a record and a row a student, the
// records a change holds, its journal. By default glibc hands the top of its
// heap back to the system once more than a small, moving threshold of it
// lies free, and serves each block above another moving threshold from
// fresh pages mapped for it alone. Each pass then faults in again, a page
// at a time, what the pass before gave back, and whether it does flips with
// the size of the school; where a fault is slow (a virtual machine) such a
// pass costs several times its work. With the thresholds fixed, blocks up
// to 32 MB come from the heap and what is freed there stays with the
// program, up to 256 MB, for the next pass: the program keeps no more
// memory than its largest pass used.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

}  // namespace varsen
