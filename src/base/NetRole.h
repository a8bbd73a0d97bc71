#pragma once
// The sharing role of this workstation, read from the role word NetUserStatus
// ("Publish", "Edit", "Contribute", "Subscribe", "Network Down", empty ...).
// Every routine that asks what the workstation may do asks here.
#include <string_view>

namespace varsen {

enum class NetRole { Publisher, Editor, Contributor, Subscriber, NotSharing, NetworkDown };

// By the first three letters of the word, without regard to letter case:
// "pub", "edi", "con", "sub"; "net" or "down" for the network-down launch.
// An empty word, or any other word (a routine may park the role under a
// placeholder while it runs), means the workstation does not share.
NetRole NetRoleOf(std::string_view netUserStatus);

}  // namespace varsen
