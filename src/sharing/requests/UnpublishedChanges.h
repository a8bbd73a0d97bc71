#pragma once
// The publisher's own changes until a publication holds them. A change that
// makes requests goes, as any workstation's does, through its outbox and
// request file to whichever workstation publishes next, which applies what
// its data lacks (sharing/requests/RequestsSeen.h). A change no request carries (the
// entries of a batch, a fresh start, the site's settings) lives in the
// publisher's data alone until it is published: it is noted in words in
// kUnpublishedChangesFile with the change, and where this data is replaced
// before a publication held it (the publisher was bumped off, or another
// workstation took the role over while this one was stopped), the user is
// told which changes were lost and how to enter them again.
//
// Each such change has an identity, as a request has, noted in the memory
// of the data (sharing/requests/RequestsSeen.h) in the change that makes it,
// under the sender kUnpublishedChangeSender that no request file bears.
// So whether a publication holds a change noted here is asked of that
// publication's memory: a change the data that replaces this one holds (a
// publication sealed before the note was forgotten, by this workstation
// stopped between the two or by a later publisher whose data descends from
// it) is never told as lost.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/PublisherRequests.h"

namespace varsen {

struct Workspace;
class JournalledChange;
class RequestsSeen;

// The sender under which the memory names the changes no request carries.
inline constexpr std::string_view kUnpublishedChangeSender = "*publisher";

// The note beside a change of this workstation's user (PublisherRequests::
// NoteOwnChange): the identities of its requests in the memory of the data;
// at the publisher, the mark that the data holds what is not published (the
// next start publishes while it stands), the web timer armed, and the
// change in words where no request carries it.
void NoteOwnChangeInMemory(Workspace& ws, JournalledChange& change,
                           const std::vector<PublisherRequest>& requests, std::string_view what);

// A publication of this data was sealed (every change noted is in it), or
// the user was told of them: the note goes.
void ForgetUnpublishedChanges(Workspace& ws);

// What the user of a publisher that was bumped off is told beside it: the
// changes made here that no request carries and the latest publication of
// `shared` does not hold, and that its outbox still holds changes for the
// next publisher. Empty when there is nothing to tell. The caller tells it,
// then forgets them.
std::string UnpublishedChangesAtBump(const Workspace& ws, const std::filesystem::path& shared);

// This data was just replaced by a download: changes noted as not
// published that the new data does not hold are not in it, and the user is
// told which, once.
void TellUnpublishedChangesLost(Workspace& ws);

// The changes the note names, in words, each once and in the order they were
// made, but those `held` holds (nullptr: all of them).
std::vector<std::string> NotedChanges(const Workspace& ws, const RequestsSeen* held);

}  // namespace varsen
