#pragma once
// After the settings are loaded, an editor workstation marks again the
// records whose changes the publisher has not yet applied.
#include <cstddef>

namespace varsen {

struct Workspace;

// On an editor workstation whose batch still waits in the shared folder,
// gives the edit mark "E" to the first record of each student number in the
// work list "MyWork.txt"; once the publisher has taken the batch, the work
// list goes. Returns how many records were marked.
std::size_t ReMarkEditorWork(Workspace& ws);

}  // namespace varsen
