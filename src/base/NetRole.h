#pragma once
// The sharing role of this workstation, read from the role word NetUserStatus
// ("Publish", "Edit", "Contribute", "Subscribe", "Network Down", empty ...),
// and what each role may do. Every routine that asks what the workstation may
// do reads the role's row of the one table here.
#include <string_view>

namespace varsen {

struct PathState;

enum class NetRole { Publisher, Editor, Contributor, Subscriber, NotSharing, NetworkDown };

// By the first three letters of the word, without regard to letter case:
// "pub", "edi", "con", "sub"; "net" or "down" for the network-down launch.
// "sta" (a user logged on at Staff level) has a subscriber's rights: its
// changes are neither kept nor sent, and it hears from the publisher.
// An empty word, or any other word (a routine may park the role under a
// placeholder while it runs), means the workstation does not share.
NetRole NetRoleOf(std::string_view netUserStatus);

// What a workstation of one role may do; the rows are in NetRole.cpp, one a
// role.
//
// Network down: the share cannot be reached, so the workstation works on its
// own copy of the records, as one that does not share. A change is written
// there, as most routines have always done; refusing it would lose the
// user's work, and nothing can be sent. The user is told that the change is
// not sent through the network (the main window's notice says as much), so
// that it can be made again where it will last.
struct NetRoleRights {
    // The workstation's own copy is where its changes live: it changes
    // records without the publisher, restores vanished students, repairs its
    // record files and owns the exceptions file.
    bool keepsChanges = false;
    // New students, biographic data, group flags, notes and staff codes are
    // kept here and go to the publisher as requests (which need a user id).
    bool sendsEntries = false;
    // So do parent contacts: a subscriber, which sends nothing else, keeps
    // the contacts it records.
    bool sendsContacts = false;
    // So do entries of a student's discipline history: infractions,
    // consequences served, direct assignments, points, restarts.
    bool sendsDiscipline = false;
    // Changes to entries already in a history go to the publisher as well.
    bool sendsHistoryEdits = false;
    // And the removal of a student's record.
    bool sendsRemovals = false;
    // A change kept here is told to the user as not sent through the network.
    bool tellsNotSent = false;
    // Entry notes are written from the notes window.
    bool writesNotes = false;
    // "Done" of the entry window leaves the batch in the shared folder, when
    // one is set, for the publisher to enter. A workstation without a role
    // word but with a shared folder takes part in simple networking, whose
    // publisher is told apart at start-up.
    bool leavesBatches = false;
    // Records this workstation enters into are marked for the publisher to
    // take back, and its entry window exports.
    bool marksForPublisher = false;
    // The network timer polls the shared folder.
    bool runsNetworkTimers = false;
    // Loads the other workstations' batches, applies their requests and
    // publishes the data.
    bool publishes = false;
};

const NetRoleRights& RightsOf(NetRole role);
inline const NetRoleRights& RightsOf(std::string_view netUserStatus) {
    return RightsOf(NetRoleOf(netUserStatus));
}

// Whether this workstation makes the school's web pages: the publisher,
// logged on or not (a simple-networking publisher keeps no role word, the
// start-up or the sharing set-up marks it in SimplePublisher), and a school
// that does not share.
// Every routine that asks whether pages are made here asks this.
bool WritesWebPages(const PathState& paths);

// How a change to a student's records is made on this workstation.
enum class ChangeRoute {
    Local,    // written here only
    Request,  // written here and sent to the publisher as a request
    // The publisher's own: written here, and sent as a request too, which
    // its data holds (noted with the change, sharing/requests/RequestsSeen.h). Its
    // own check skips it; until a publication holds it, it goes as any
    // workstation's change does to whichever workstation publishes next (a
    // bump, a take-over), which applies it once. Unmarked: the mark "X" is
    // an editor's, for a change the publisher has not applied yet.
    Own,
    Refused,  // not made; the user is told it exceeds the role
};

// Whether a change of this route makes its request.
constexpr bool SendsRequest(ChangeRoute route) {
    return route == ChangeRoute::Request || route == ChangeRoute::Own;
}

// The changes whose route differs between the roles.
enum class ChangeKind {
    Entry,           // a new student, biographic data, flags, notes, a staff code
    ParentContact,   // a parent contact put in a history
    Discipline,      // an infraction, consequence, assignment, points or restart put in a history
    HistoryEdit,     // an entry already in a history changed, and its note moved
    StudentRemoval,  // a student's record removed
    LocalOnly,       // no request carries it (the consequence mask, cleared slips, fresh starts)
};

// The route of a change of `kind`: the publisher's own where a request
// carries it and the publisher has a user id to send it under (kept here
// otherwise), kept here by another role that keeps its changes, sent by a
// role that sends that kind (refused without a user id, as the request file
// is named after the user), refused otherwise.
ChangeRoute RouteOf(NetRole role, ChangeKind kind, bool hasUserId);

// Whether a user whose level gives `role` may send the publisher a change of
// `kind`: a publisher-level user anything, every other level what its row
// sends. The publisher asks it of every request and entry batch.
bool MaySend(NetRole role, ChangeKind kind);

}  // namespace varsen
