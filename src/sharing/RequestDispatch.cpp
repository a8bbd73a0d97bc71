/*
 * Routes one request line to the function that applies it, looking its code up in a fixed table; a
 * code that is absent, or listed without a handler, comes back as a refusal that gives the reason.
 */
#include "sharing/RequestDispatch.h"

#include <array>
#include <string_view>

#include "sharing/StudentRequestHandlers.h"

namespace varsen {

namespace {

using RequestHandler = RequestOutcome (*)(Workspace&, const RequestLine&);

struct HandledCode {
    std::string_view code;
    RequestHandler handler;  // null: not applied by this publisher yet
};

// The size is written out, so a code added here needs the count raised too.
constexpr std::array<HandledCode, 10> kHandlers{{
    {"LOG", nullptr},
    {"ADD", ReqAdd},
    {"STF", nullptr},
    {"FLG", nullptr},
    {"TKL", nullptr},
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
        if (!handled.handler)
            return RequestOutcome::Refused("this publisher does not apply " + request.code + " requests yet");
        return handled.handler(ws, request);
    }
    return RequestOutcome::Refused("the request code is unknown");
}

}  // namespace varsen
