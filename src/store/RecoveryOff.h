#pragma once
// The switch in the shared folder that stops the recovery of students
// (kRecoveryOffFile, "ddrs.off"): while it stands there no workstation posts
// the students the publisher's list lacks, and the publisher deletes the
// recovery records it finds unread.

namespace varsen {

struct Workspace;

// Writes today's date as the only line of "ddrs.off" in the shared folder
// that "sharing.txt" names, so that a workstation that still holds removed
// students does not post them again before it has fetched the new data.
// False when the workstation does not share, the shared folder is not found
// or the file cannot be written.
bool WriteRecoveryOff(Workspace& ws);

}  // namespace varsen
