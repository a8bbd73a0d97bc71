#pragma once
// How the memory this program frees is kept for its next use.

namespace varsen {

// Asks the C library's allocator to keep the memory the program frees for
// its next allocations, rather than give it back to the system at once.
// The program's main() calls it first, before anything allocates.
void KeepFreedMemoryForReuse();

}  // namespace varsen
