#pragma once
// The publisher's side of the request protocol: the notices and recovery
// records other workstations left in the shared folder, then every waiting
// request file, applied once and answered when refused.
#include <string>

namespace varsen {

struct Workspace;

// What the publisher's main window says while request files of other
// workstations wait in the shared folder: they are applied once the program
// has been left alone for a while (or a record window closes). Empty off the
// publisher and when none wait.
std::string RequestsWaitingNotice(const Workspace& ws);

// Does the whole check once: a bump-off notice (which may end the program),
// the recovery records, each request file taken, its sender checked and each
// of its lines applied or refused (an acknowledgement "REJ" and an event-log
// line), then one republication when anything was taken. Nothing is done
// without a user id, off the publisher, while a student record is open, or
// while the shared folder is out of reach (sharing/SharedFolderReach.h).
// The timers are stopped and left stopped for the caller to restart, except
// when sequence requests still wait for their answers.
void PublisherCheckForRequests(Workspace& ws);

}  // namespace varsen
