#pragma once
// Requests to the publisher: the service that carries requests to the
// publishing workstation. The routines that decide what is sent, and the
// outbox every request waits in until it is sent, are in
// store/changes/Requests.h and store/RequestOutbox.h.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
class JournalledChange;

// The title of what the user is told of sharing and of the requests.
inline constexpr std::string_view kNetworkSharingTitle = "Network Sharing";

// One request as this workstation made it.
struct PublisherRequest {
    // Names the request among every other this school's workstations make:
    // the token of the run that made it, "-", and its number in that run
    // ("3f9a1c2b7d4e5f60-17"). A request sent again after a stop carries the
    // same identity, by which the publisher applies it once.
    std::string id;
    std::string date;  // when it was made, as the system writes the date
    std::string time;  // and the time of day
    std::string code;  // "STF", "EVE", ...
    std::string senderId;
    std::vector<std::string> fields;  // the payload, kept apart; the request file's writer joins them
};

// A request's identity as every reader takes it (the outbox, the request
// file, the memory of the changes a data set holds): the run, letters and
// digits, then "-" and its number in the run, from 1 up to
// kHighestRequestNumber. Text that is not of this form is no identity: a line
// carrying it is damage, never a request to apply again at each look.
struct RequestIdentity {
    std::string_view run;
    long number = 0;
};
// No run of the program makes more requests than this; a number above it is
// damage, and arithmetic on numbers stays far from overflow.
inline constexpr long kHighestRequestNumber = 1'000'000'000L;
std::optional<RequestIdentity> ReadRequestIdentity(std::string_view id);

// What became of requests handed to the publisher's side.
struct Delivery {
    enum class Outcome {
        // In the sender's request file for the publisher, or kept in it for
        // the next append (the user told when that is so): sent.
        Sent,
        // Not in the request file (the shared folder failed, or none is
        // set): to be sent again, as they are.
        Waits,
        // Not sent, and none is to be: there is no publisher to send to
        // (a workstation that does not share), or every one was refused.
        Dropped,
    };
    Outcome outcome = Outcome::Sent;
    std::string why;  // for Waits: what failed, as the user and the event log are told
    // A request that can never reach the publisher, by its identity, and why.
    struct Refusal {
        std::string id;
        std::string why;
    };
    // The requests of the batch that were refused whatever became of the
    // others: not sent, never to be sent as they are. The caller keeps them
    // and tells the user; `outcome` speaks of the others.
    std::vector<Refusal> refused = {};
};

class PublisherRequests {
public:
    virtual ~PublisherRequests() = default;
    // Hands requests of one sender to the publisher, in order, together. A
    // request a request file cannot carry (a code outside the ten, a payload
    // of the wrong count, a field holding a line end, an identity of other
    // characters than letters, digits and "-", an empty sender or one that
    // names no file) is sent as none and named in the delivery's `refused`,
    // for the caller to keep and tell; the others go. Callers check the
    // workstation's role first.
    virtual Delivery Deliver(Workspace& ws, const std::vector<PublisherRequest>& requests) = 0;
    // A change this workstation's user made, as it is written: `change`
    // notes in the memory beside the data (sharing/requests/RequestsSeen.h) the
    // identities of `requests`, the requests the change made (its data holds
    // them from now on, and whichever workstation publishes next applies
    // each once); at the publisher it also makes the next publication come,
    // and notes `what` where no request carries the change. A workstation
    // that does not share keeps no such memory.
    virtual void NoteOwnChange(Workspace&, JournalledChange&, const std::vector<PublisherRequest>&,
                               std::string_view /*what*/) {}
};

// A workstation that does not share has no publisher to send to.
class NoPublisherRequests final : public PublisherRequests {
public:
    Delivery Deliver(Workspace&, const std::vector<PublisherRequest>&) override {
        return {Delivery::Outcome::Dropped, {}};
    }
};

}  // namespace varsen
