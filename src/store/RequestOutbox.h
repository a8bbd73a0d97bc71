#pragma once
// The outbox of requests to the publisher. Every request this workstation
// makes waits in the outbox (kRequestOutboxFile, a text file of the working
// folder) until it stands in its sender's request file in the shared
// folder, and is taken out of the outbox only then. A request made during a
// journalled change goes into the outbox with the change's records (the
// change journal holds it), so that a change and its requests reach the
// disk together or not at all; they are sent once the change is written.
// What a stop (a kill, the power gone) or a failing shared folder leaves in
// the outbox is sent by the next start, network tick or change.
//
// A request stopped after it reached the shared folder and before it left
// the outbox is sent again. Each request carries an identity, the token of
// the run of the program that made it and its number in that run, by which
// the publisher applies a request that comes twice only once; and the
// requests of one run reach the shared folder in the order they were made.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/PublisherRequests.h"

namespace varsen {

struct Workspace;

// The identity of the next request of this run: the run's token, "-" and
// the request's number in the run, from 1. A process of its own is a run of
// its own, also when it began as a copy of another (a fork).
std::string NextRequestId(Workspace& ws);

// The program begins its work on the working folder: this run's token is
// kept in kRequestRunsFile with the clock's date and time, once a run, so
// that the changes of the runs listed there are known as this
// workstation's own.
void BeginRequestRun(Workspace& ws);

// A run of this workstation, as kRequestRunsFile keeps it.
struct OwnRequestRun {
    std::string token;
    std::string began;  // the date and time of its first request
};
// The runs kRequestRunsFile lists, oldest first (the latest kRequestRunsKept);
// a line that reads as none is passed over.
std::vector<OwnRequestRun> OwnRequestRuns(const Workspace& ws);
inline constexpr std::size_t kRequestRunsKept = 2000;

// The requests this workstation sent to its request file, oldest first, as
// kRequestsSentFile keeps them (the latest kRequestsSentKept, each with its
// identity and payload: the words of a change no publisher applied).
std::vector<PublisherRequest> SentRequests(const Workspace& ws);
inline constexpr std::size_t kRequestsSentKept = 5000;

// Tells the user, and the event log, that the request `code` made with a
// change on this workstation could not be sent, and why.
void TellRequestNotSent(Workspace& ws, const std::string& code, const std::string& why);

// When a request made outside a change is sent.
enum class Sending {
    Now,
    // Once the caller has made the change it belongs to, a change no journal
    // holds (a note in the shared folder): the request is in the outbox
    // first, so that a stop in between leaves it to be sent, and the caller
    // sends it (SendWaitingRequests). Its handler at the publisher finds
    // nothing to do where the change was never made.
    AfterTheChange,
};

// Makes a request to the publisher now, under the next identity and the
// clock's date and time. During a journalled change (ws.store.openChange)
// it goes into the outbox with the change's writes and is sent once the
// change is written (a change that is dropped drops it); otherwise it goes
// into the outbox at once and is sent as `sending` says. When the outbox
// cannot be written the request is sent at once as it is, and the event log
// says so; one that cannot be sent then is kept beside the outbox, or told.
void QueueRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                  std::vector<std::string> fields, Sending sending = Sending::Now);

// The requests that wait in the outbox, oldest first (a line that reads as
// no request is left out).
std::vector<PublisherRequest> WaitingRequests(const Workspace& ws);

// What the user is told of requests that could not be sent and wait.
enum class WaitingTold {
    ChangeMade,  // the user just made the change they belong to
    HowMany,     // the program starts or closes: how many wait
    Silently,    // a network tick tries again: nothing is told
};

struct OutboxSend {
    std::size_t sent = 0;     // requests that reached the shared folder (or were dropped: no publisher)
    std::size_t waiting = 0;  // requests still in the outbox
};

// Sends the requests that wait in the outbox, oldest first, the
// consecutive ones of one sender together. A sending that fails leaves
// that request and every later one in the outbox, in order, for the next
// try; the user is told as `told` says, and the event log keeps it. A line
// of the outbox that can never be sent (it reads as no request, or the
// publisher's side refused the request it holds) is set aside: kept in the
// file under the outbox's name and ".bad", told once and logged; where it
// cannot be kept there it stays in the outbox. Lines end in CRLF, LF or a
// CR alone. Nothing is sent while a change is open: its commit sends.
OutboxSend SendWaitingRequests(Workspace& ws, WaitingTold told);

}  // namespace varsen
