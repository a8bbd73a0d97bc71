/*
 * Answers six kinds of student request with one and the same refusal, reading neither the
 * workspace nor the request line, so a call changes nothing in either.
 */
#include "sharing/StudentRequestHandlers.h"

namespace varsen {

namespace {
// The handlers below share this outcome, so an edit to its text changes every refusal.
RequestOutcome NotYet() {
    return RequestOutcome::Refused("not applied by this publisher");
}
}  // namespace

RequestOutcome ReqAdd(Workspace&, const RequestLine&) {
    return NotYet();
}
RequestOutcome ReqAddEvent(Workspace&, const RequestLine&) {
    return NotYet();
}
RequestOutcome ReqEditHistory(Workspace&, const RequestLine&) {
    return NotYet();
}
RequestOutcome ReqEditBio(Workspace&, const RequestLine&) {
    return NotYet();
}
RequestOutcome ReqComments(Workspace&, const RequestLine&) {
    return NotYet();
}
RequestOutcome reqChangeID(Workspace&, const RequestLine&) {
    return NotYet();
}

}  // namespace varsen
