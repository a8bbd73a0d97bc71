/*
 * Decides what a workstation may do with a change, from the role its status word gives. The word
 * is mapped to a role, the role picks a row of a fixed rights table, and routing combines that row
 * with the kind of change and whether a user id is known. Nothing here keeps state, so the same
 * input gives the same answer.
 */
#include "base/NetRole.h"

#include "base/Paths.h"
#include "base/Text.h"

#include <array>
#include <string>

namespace varsen {

namespace {

constexpr bool Y = true;
constexpr bool N = false;

// clang-format off
constexpr std::array<NetRoleRights, 6> kRights{{
    // keeps   sends   sends    sends   sends   sends   tells   writes  leaves  marks   network publishes
    // changes entries contacts discipl history removal unsent  notes   batches for pub timers
    {  Y,      N,      N,       N,      N,      N,      N,      Y,      N,      N,      Y,      Y },  // Publisher
    {  N,      Y,      Y,       Y,      Y,      Y,      N,      Y,      Y,      Y,      Y,      N },  // Editor
    {  N,      Y,      Y,       N,      N,      N,      N,      Y,      Y,      N,      Y,      N },  // Contributor
    {  N,      N,      Y,       N,      N,      N,      N,      N,      Y,      N,      Y,      N },  // Subscriber
    {  Y,      N,      N,       N,      N,      N,      N,      Y,      Y,      N,      N,      N },  // NotSharing
    {  Y,      N,      N,       N,      N,      N,      Y,      Y,      N,      N,      N,      N },  // NetworkDown
}};
// clang-format on
static_assert(kRights.size() == static_cast<std::size_t>(NetRole::NetworkDown) + 1);

}  // namespace

NetRole NetRoleOf(std::string_view netUserStatus) {
    std::string word = LowerAscii(netUserStatus);
    // Three letters decide, whatever follows: "Editor" and "edi" are the same role. An empty or
    // shorter word is no error; it matches nothing and ends as NotSharing. The view points into
    // `word`, which must outlive it.
    std::string_view head = std::string_view(word).substr(0, 3);
    if (head == "pub")
        return NetRole::Publisher;
    if (head == "edi")
        return NetRole::Editor;
    if (head == "con")
        return NetRole::Contributor;
    if (head == "sub" || head == "sta")
        return NetRole::Subscriber;
    if (head == "net" || word.starts_with("down"))
        return NetRole::NetworkDown;
    return NetRole::NotSharing;
}

// The role's number is the row index, so the table rows must keep the order of the enum. The
// static_assert checks their count, not their order.
const NetRoleRights& RightsOf(NetRole role) {
    return kRights[static_cast<std::size_t>(role)];
}

bool WritesWebPages(const PathState& paths) {
    const NetRole role = NetRoleOf(paths.NetUserStatus);
    if (RightsOf(role).publishes)
        return true;
    // NetworkDown gives false here although it keeps its changes as NotSharing does.
    return role == NetRole::NotSharing && (paths.SharingPath.empty() || paths.SimplePublisher);
}

ChangeRoute RouteOf(NetRole role, ChangeKind kind, bool hasUserId) {
    const NetRoleRights& rights = RightsOf(role);
    // Tested before keepsChanges, because the publisher's row sets both and would otherwise never
    // reach Own. An Entry with a user id goes Own; without one, or for LocalOnly, it stays Local.
    if (rights.publishes)
        return kind != ChangeKind::LocalOnly && hasUserId ? ChangeRoute::Own : ChangeRoute::Local;
    if (rights.keepsChanges)
        return ChangeRoute::Local;
    bool sends = false;
    switch (kind) {
        case ChangeKind::Entry:
            sends = rights.sendsEntries;
            break;
        case ChangeKind::ParentContact:
            sends = rights.sendsContacts;
            break;
        case ChangeKind::Discipline:
            sends = rights.sendsDiscipline;
            break;
        case ChangeKind::HistoryEdit:
            sends = rights.sendsHistoryEdits;
            break;
        case ChangeKind::StudentRemoval:
            sends = rights.sendsRemovals;
            break;
        case ChangeKind::LocalOnly:
            break;
    }
    // A Contributor's Entry with a user id becomes a Request, without one it is Refused. LocalOnly
    // leaves `sends` false, so roles that don't keep changes are refused it.
    return sends && hasUserId ? ChangeRoute::Request : ChangeRoute::Refused;
}

// Asks about the role alone by assuming a user id, so RouteOf may still refuse the actual change
// when there is none. A publisher gets true for every kind; a role that keeps its changes locally
// gets false.
bool MaySend(NetRole role, ChangeKind kind) {
    return RightsOf(role).publishes || RouteOf(role, kind, true) == ChangeRoute::Request;
}

}  // namespace varsen
