#pragma once
// Requests to the publisher: the service that carries a request to the
// publishing workstation. The routines that decide what is sent and send it
// are in store/changes/Requests.h.
#include <string>
#include <vector>

namespace varsen {

struct Workspace;

class PublisherRequests {
public:
    virtual ~PublisherRequests() = default;
    // Hands one request (a three-letter code such as "STF", and its payload
    // fields in order) to the publisher under the sender's user id. The
    // fields are kept apart here; the request file's writer joins them. An
    // empty sender id sends nothing. Callers check the workstation's role
    // first.
    virtual void SendRequest(Workspace& ws, const std::string& code, const std::string& senderId,
                             const std::vector<std::string>& fields) = 0;
};

// A workstation that does not share has no publisher to send to.
class NoPublisherRequests final : public PublisherRequests {
public:
    void SendRequest(Workspace&, const std::string&, const std::string&,
                     const std::vector<std::string>&) override {}
};

}  // namespace varsen
