#pragma once
// The notice an editor workstation gives before the Varsen lists and the
// award slips: a publisher signed on may still be entering infractions, so
// the levels read here may not be up to date.
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

// The publisher's name when this is an editor workstation and the shared
// folder holds a "*.pub" marker (the first by name); nullopt otherwise.
std::optional<std::string> SignedOnPublisher(const Workspace& ws);
// Shows the notice when SignedOnPublisher gives a name; true when shown.
bool ShowEditorNotice(Workspace& ws);

}  // namespace varsen
