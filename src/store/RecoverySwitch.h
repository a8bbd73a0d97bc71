#pragma once
// The switch of the recovery records: while "ddrs.off" stands in the shared
// folder, no workstation posts or answers recovery records. It holds the date
// it was written; a start-up on another day removes it, so it lasts the day.
#include <filesystem>

namespace varsen {

struct Workspace;

// Writes "ddrs.off" anew into `shared` with one line, today's short date.
// False when the folder cannot be reached or the file not written.
bool WriteRecoveryOffIn(Workspace& ws, const std::filesystem::path& shared);

// The same into the shared folder the sharing file names; false on a
// workstation that does not share.
bool WriteRecoveryOff(Workspace& ws);

// Removes "ddrs.off" from `shared`; false when it is still there.
bool RemoveRecoveryOffIn(const std::filesystem::path& shared);

}  // namespace varsen
