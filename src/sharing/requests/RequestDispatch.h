#pragma once
// Which handler applies a request of each code on the publisher.
#include "sharing/requests/RequestLine.h"

namespace varsen {

struct Workspace;

// Applies one request whose payload has its code's field count. A code
// without a handler on this publisher is refused, never passed over.
RequestOutcome DispatchRequest(Workspace& ws, const RequestLine& request);

}  // namespace varsen
