#pragma once
// A workstation whose changes wait for a publisher that does not work: no
// publisher's marker stands in the shared folder (the publisher signed off,
// or its marker was removed), or the one that stands names a station whose
// claim has gone unrenewed (its program stopped, or no longer runs as that
// station). Its requests then wait until a publisher runs again, however
// long, and its user is told so once, in words, with what to do.
#include <filesystem>
#include <string_view>

namespace varsen {

struct Workspace;

// The claim timer's looks in a row that find no publisher at work before
// the user is told: more than the claim's gone age, so that a publisher
// started again (its claim gone for a moment) is no such spell.
inline constexpr int kLooksWithoutPublisher = 4;

inline constexpr std::string_view kNoPublisherMessage =
    "Changes made at this workstation are waiting for the publisher, but no workstation publishes now: VRS "
    "is not running at the publisher's workstation, or has stopped there. The changes are kept, and are "
    "applied once a publisher runs again.\n\nStart VRS at the publisher's workstation, or let a workstation "
    "that may publish take the role over (Utilities, Bump Publisher).";

// Whether a publisher works for `shared`: a publisher's marker stands whose
// station's claim was renewed within the claim's gone age. A marker that
// names no station (an older version's) and a claim whose age cannot be
// read count as a publisher at work: nothing tells otherwise.
bool PublisherWorks(const std::filesystem::path& shared);

// The claim timer's look on a workstation that sends requests (an editor,
// a contributor, a subscriber): while its changes wait (in its outbox, or
// its request file in the shared folder, not taken) and no publisher works
// for kLooksWithoutPublisher looks in a row, the user is told so once
// (kNoPublisherMessage), where `mayTell` (no other tick's work is under
// way), else at a later look. The spell ends when a publisher works again,
// or nothing waits any more; a shared folder out of reach is no look.
void WatchForPublisher(Workspace& ws, const std::filesystem::path& shared, bool mayTell);

}  // namespace varsen
