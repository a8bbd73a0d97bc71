#pragma once
// The shared notes kept in step between the shared folder and the
// publisher's own copy of them.
namespace varsen {

struct Workspace;

// Merges the shared notes folders with the publisher's local copy. Not built
// yet: it copies nothing, so every note stays where it is; the start-up, the
// log-on and the sharing tools call it already.
void SynchComments(Workspace& ws);

}  // namespace varsen
