#pragma once
// The publisher's handlers of the requests that change students: each takes
// one request line whose payload has its code's field count (the caller
// checks it) and applies it to the publisher's own files, marking every
// record it changes "W". None of them uses the common fields. A handler that
// cannot apply its request changes nothing and says why.
#include "sharing/requests/RequestLine.h"

namespace varsen {

struct Workspace;

// "ADD": a new student at the end of the student file.
RequestOutcome ReqAdd(Workspace& ws, const RequestLine& request);
// "EVE": a new first history entry of the student the payload names.
RequestOutcome ReqAddEvent(Workspace& ws, const RequestLine& request);
// "EDI": one history entry replaced, removed or restored.
RequestOutcome ReqEditHistory(Workspace& ws, const RequestLine& request);
// "BIO": one biographical field, a new name or the student removed, in one
// change. Run by itself, it hands the exceptions file on to the shared
// folder once written; inside the publisher's change of its line the check
// does (HandOnExceptions).
RequestOutcome ReqEditBio(Workspace& ws, const RequestLine& request);
// "CMT": a note file copied from the shared notes, or removed.
RequestOutcome ReqComments(Workspace& ws, const RequestLine& request);
// "CID": a student's notes folder renamed for a new student number.
RequestOutcome reqChangeID(Workspace& ws, const RequestLine& request);

// Hands the exceptions file to the shared folder, where every workstation
// reads which students were renamed or removed, when the copy there is not
// the same. A copy that fails leaves the change made (the event log says
// so); the sign-off copies the file again. A handler that changes it calls
// it once its own change is written; a caller whose change holds the
// handler's writes until it is written calls it once it is.
void HandOnExceptions(Workspace& ws);

}  // namespace varsen
