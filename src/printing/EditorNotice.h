#pragma once
// The notice the Varsen Lists and Slip Maker buttons show on an editor
// workstation while a publisher is signed on: the counts they print may miss
// the infractions the publisher is entering at that moment.
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

inline constexpr const char* kEditorNoticeTitle = "Please note:";

// The publisher's name taken from the first "*.pub" sign-on marker of the
// shared folder (by name order), as the marker was named for it (its whole
// name, made back from its safe form), when the workstation is an editor; nullopt
// on any other role, without a shared folder or without a marker.
std::optional<std::string> SignedOnPublisher(const Workspace& ws);

// Tells the user, with an information box, that the publisher is signed on;
// shows nothing when SignedOnPublisher finds none.
void EditorNotice(Workspace& ws);

}  // namespace varsen
