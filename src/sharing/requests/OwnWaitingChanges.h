#pragma once
// A download into the working folder replaces this workstation's data with
// the latest publication, whatever changes of its own that data holds: a
// workstation that does not publish takes every newer publication. Its own
// changes are not lost by it:
// - the request lines of the changes its data held (the memory beside it
//   names them, sharing/requests/RequestsSeen.h) that the publication's
//   memory lacks are found where they wait for the publisher (the outbox,
//   then the request files of the shared folder in the order a line moves
//   through them: ".rex", ".req", ".rxx", ".rxx.old", ".rxa") and applied
//   again on top of the publication, each once, in the order they were
//   made, each in a journalled change that notes its identity in the memory
//   (so that the memory still names exactly the changes the data holds).
//   Only the requests that change the data set are applied again here (a
//   new student, an entry, an edited entry, biographical data, group flags
//   and new groups, a staff code, added without asking); the others (a
//   note's copy, a notes folder's move) are the publisher's alone. The
//   publisher's own check applies what its data lacks: it applies nothing
//   again here;
// - a change of this workstation's own runs (store/RequestOutbox.h) that
//   its data held, the publication lacks and no line carries any more (a
//   line lost, a request file removed before the publisher took it, a
//   change a roll back at the publisher undid) is told to its user once,
//   in words where the requests it sent are still kept
//   (kRequestsSentFile), and by when and how many where not. A line set
//   aside at the sender (kRequestOutboxFile + ".bad") was told when it was
//   set aside, and a line the publisher refused is in the publication's
//   memory: neither is told again.
// Both are decided before the download's switch and staged with the set
// (kChangesAgainFile), so that the data and what is applied again on it are
// one promise: a stop at any write after the switch is finished by the
// next download (each line once, by the memory) and what is to be told is
// marked told before its box is shown, never shown twice.
#include <optional>
#include <string>
#include <vector>

#include "sharing/requests/RequestsSeen.h"

namespace varsen {

struct Workspace;

// The first line of kChangesAgainFile.
inline constexpr std::string_view kChangesAgainHeader = "VRS changes again 1";

// The lines of kChangesAgainFile that a download into the working folder
// stages with the set whose memory `published` places: the request lines to
// apply again (those a file left by an earlier download did not apply yet
// among them) and what is to be told (with what it did not tell yet).
// nullopt when there is nothing to stage: the working folder holds no such
// file, and nothing is to be applied again or told (or the publication
// carries no memory to compare with, or either memory is damaged).
std::optional<std::vector<std::string>> ChangesAgainOfDownload(const Workspace& ws,
                                                               const RequestsSeen::PathOf& published);

// Applies the lines of kChangesAgainFile whose identities the memory does
// not hold yet, the record files opened for it (and closed again where they
// were closed); then, with `tell`, tells what it holds to be told and
// removes it (the file goes before the box is shown), or, without, keeps
// only that for the next download to tell. A line that cannot be applied on
// this data (its student was removed meanwhile) is passed over (the event
// log says why; the publisher refuses it too and tells its sender). A
// change that cannot be written leaves the file for the next download.
void WorkOffChangesAgain(Workspace& ws, bool tell);

}  // namespace varsen
