#pragma once
// The requests of this workstation to the publisher, written as lines of its
// request file in the shared folder.
#include <filesystem>
#include <string_view>

#include "base/PublisherRequests.h"

namespace varsen {

class SharedFolderRequests final : public PublisherRequests {
public:
    // Appends the requests, one line each with its identity, to the
    // sender's request file in one append. A request of the wrong shape (a
    // code outside the ten, a payload of the wrong count, a field holding a
    // line end) or of a sender whose id names no file goes to the event log
    // and the user is told that the change stays on this workstation; it is
    // dropped. Requests that could not be written (no shared folder, one out
    // of reach (sharing/SharedFolderReach.h), a failing write or rename)
    // wait, and the caller sends them again. Lines
    // that stand whole in the file after a failure, or wait behind the
    // sender's file being taken, go with the next append: they are sent.
    Delivery Deliver(Workspace& ws, const std::vector<PublisherRequest>& requests) override;
    // The change's requests noted in the memory of the data, and at the
    // publisher what it has not published (sharing/requests/UnpublishedChanges.h).
    void NoteOwnChange(Workspace& ws, JournalledChange& change, const std::vector<PublisherRequest>& requests,
                       std::string_view what) override;
};

// Whether requests of user `userId` wait in `shared` for the publisher:
// under the waiting name, or left under the name of an append that was cut
// short (they reach the publisher all the same: their sender finishes them,
// or the publisher once the sender is gone).
bool RequestsWait(const std::filesystem::path& shared, std::string_view userId);

// The publisher's side of an append cut short: every request file left
// under the append's name by a sender that is known gone is given back
// under the waiting name, its whole lines only, once it has stood so for
// the stale age (PutBackLeftAppend); the event log says so. A sender is
// gone when no workstation of its user id has a sign-on marker in the
// shared folder, or every such marker has gone unstamped for
// SenderGoneAge (each send stamps it first). A sender stalled in its
// append (a share that reconnects) finishes the file itself.
void PutBackLeftRequests(Workspace& ws, const std::filesystem::path& shared);

// The sender's side, at its start: its own request file left under the
// append's name by an earlier run cut short is given back under the
// waiting name once it has stood so for the stale age.
void PutBackOwnLeftRequests(Workspace& ws, const std::filesystem::path& shared, std::string_view userId);

}  // namespace varsen
