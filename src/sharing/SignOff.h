#pragma once
// Signing the workstation off in the shared folder when the program closes.
namespace varsen {

struct Workspace;

// A workstation signs off by the role this launch took. The publisher
// publishes a last time (while its marker stands) and turns its ".pub"
// marker into the ".was" marker of the last publisher; any other
// workstation, a publisher that gave way to a running one among them,
// removes its ".act" and ".tkl" markers and is warned when requests still
// wait for a publisher. From day 76 of the school year last year's published copies
// are deleted from the shared folder. Then the program ends (EndProgram).
// No program is started on the way out.
[[noreturn]] void SignOffFromSharedFolder(Workspace& ws);

}  // namespace varsen
