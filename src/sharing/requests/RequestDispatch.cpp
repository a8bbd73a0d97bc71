/*
 * Looks up a request's code in a fixed table and passes the workspace and request to the handler
 * beside it, whose outcome goes back unchanged.
 */
#include "sharing/requests/RequestDispatch.h"

#include <array>
#include <string_view>

#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "sharing/requests/StudentRequestHandlers.h"

namespace varsen {

namespace {

using RequestHandler = RequestOutcome (*)(Workspace&, const RequestLine&);

struct HandledCode {
    std::string_view code;
    RequestHandler handler;
};

// The codes are the ten PayloadFieldCount knows; a new one belongs in both, since ReadRequestLine
// refuses a code without a count.
constexpr std::array<HandledCode, 10> kHandlers{{
    {"LOG", ReqLog},
    {"ADD", ReqAdd},
    {"STF", ReqStf},
    {"FLG", ReqFlg},
    {"TKL", ReqTKL},
    {"EVE", ReqAddEvent},
    {"EDI", ReqEditHistory},
    {"BIO", ReqEditBio},
    {"CMT", ReqComments},
    {"CID", reqChangeID},
}};

}  // namespace

RequestOutcome DispatchRequest(Workspace& ws, const RequestLine& request) {
    for (const HandledCode& handled : kHandlers) {
        if (handled.code != request.code)
            continue;
        return handled.handler(ws, request);
    }
    return RequestOutcome::Refused("the request code is unknown");
}

}  // namespace varsen
