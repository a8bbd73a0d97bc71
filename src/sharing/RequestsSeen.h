#pragma once
// The publisher's memory of the requests it has applied or refused, by
// their identity (base/PublisherRequests.h): the run of the sender's
// program that made each and its number in that run. A workstation sends
// the requests of one run in the order it made them, each into the request
// file of its sender, and sends again, after a stop, only requests it made
// before, in the same order; the publisher applies each file's lines in
// order. So a request whose number is not above the highest seen of its run
// in its sender's file was seen. The memory is kRequestsSeenFile in the
// working folder, one line "<run> <number> <sender>" each (the sender as
// its request file is named, in small letters), the highest of a run and
// sender counting; its lines are written within the same journalled change
// that applies the requests they name.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
class JournalledChange;

class RequestsSeen {
public:
    // The memory as the working folder holds it; lines that read as none
    // are passed over.
    static RequestsSeen Read(const Workspace& ws);

    // Whether the request of identity `id` from the request file of
    // `sender` (its stem) was seen; never one without an identity.
    bool Seen(std::string_view sender, std::string_view id) const;
    // That request is seen from now on (nothing for an empty or malformed
    // identity).
    void Note(std::string_view sender, std::string_view id);

    // What was noted since the memory was read or last written goes into
    // `change`: its lines appended to the file, or, once the file holds many
    // lines more than runs, the file rewritten with one line a run.
    void WriteInto(JournalledChange& change);
    // The same, written at once (for a request applied outside a change).
    // Returns 0 or a file error.
    int WriteNow(Workspace& ws);

private:
    std::vector<std::string> NewLines();
    bool WantsCompacting() const;
    std::vector<std::string> AllLines() const;

    std::map<std::string, long, std::less<>> highest_;
    std::map<std::string, long, std::less<>> noted_;  // noted since the last write
    std::size_t lines_ = 0;                           // the lines the file holds
};

}  // namespace varsen
