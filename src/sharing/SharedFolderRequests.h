#pragma once
// The requests of this workstation to the publisher, written as lines of its
// request file in the shared folder.
#include "base/PublisherRequests.h"

namespace varsen {

class SharedFolderRequests final : public PublisherRequests {
public:
    // Appends one line to the sender's request file. A code outside the ten
    // writes nothing. A request that cannot be written (a payload of the
    // wrong count, a failing write or rename) goes to the event log and the
    // user is told that the change stays on this workstation; without a
    // shared folder only the event log keeps it (the network-down start told
    // the user already). A request that waits behind the sender's file being
    // taken is kept for the next one.
    void SendRequest(Workspace& ws, const std::string& code, const std::string& senderId,
                     const std::vector<std::string>& fields) override;
};

}  // namespace varsen
