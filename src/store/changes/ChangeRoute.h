#pragma once
// How a change to one student's record may be made on this workstation: kept
// here, sent to the publisher as a request, or refused, by the role table
// (RouteOf in base/NetRole.h).
#include "base/NetRole.h"

namespace varsen {

struct Workspace;

// The route of a change of `kind` by this workstation's role. An editor or
// contributor without a user id could not send the request, so its change is
// refused rather than kept here alone.
ChangeRoute RouteOfChange(const Workspace& ws, ChangeKind kind = ChangeKind::Entry);
// The route; a refused change is told to the user (the privilege warning)
// and nothing is to be written. A change kept on a workstation whose role
// tells so (network down) is told the same way, and is written.
ChangeRoute CheckChangeAllowed(Workspace& ws, ChangeKind kind = ChangeKind::Entry);

}  // namespace varsen
