/*
 * Builds the text of a BIO or FLG request from a student record and passes it to SendRequest under
 * the user id; SendBioChange works out the route itself, SendFlagChange does not.
 */
#include "store/changes/StudentRequests.h"

#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"

namespace varsen {

void SendBioChange(Workspace& ws, StudentRecord& student, char letter, std::string_view value) {
    const ChangeKind kind = letter == kBioRemoved ? ChangeKind::StudentRemoval : ChangeKind::Entry;
    const ChangeRoute route = RouteOfChange(ws, kind);
    if (!SendsRequest(route))
        return;
    // find_first_not_of gives npos for an empty or all-blank value, and substr would throw on it.
    const std::size_t start = value.find_first_not_of(' ');
    const std::string_view trimmed =
        start == std::string_view::npos ? std::string_view() : value.substr(start);
    SendRequest(ws, kBioRequestCode, ws.paths.UserId,
                {std::string(1, letter) + StudentIdent(student) + std::string(trimmed)});
    // Other sending routes leave the mark alone.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
}

void SendFlagChange(Workspace& ws, const StudentRecord& known, std::string_view flags) {
    SendRequest(ws, kFlagRequestCode, ws.paths.UserId, {">" + StudentIdent(known) + std::string(flags)});
}

}  // namespace varsen
