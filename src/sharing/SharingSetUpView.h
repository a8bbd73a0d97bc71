#pragma once
// What the sharing set-up window shows when it opens: the role and the
// shared folder the sharing file names now. The window reads it; the start-up
// and the utilities open the window through an opener that main() wires.
#include <filesystem>
#include <functional>
#include <string>

namespace varsen {

struct Workspace;

inline constexpr const char* kSharingSetUpCaption = "File Sharing Set Up";
inline constexpr const char* kPathNotYetSet = "<not yet set>";

struct SharingSetUpView {
    std::string caption = kSharingSetUpCaption;
    // "Publisher" is chosen for a role word beginning "pub" (letter case
    // ignored), "Other User" for any other; neither without a sharing file.
    bool publisherChosen = false;
    bool otherUserChosen = false;
    // The shared folder as the sharing file holds it, or "<not yet set>".
    std::string pathLabel = kPathNotYetSet;
    // The folder the folder chooser starts in: the stored folder when it can
    // be reached, else empty (the chooser stays where it was).
    std::filesystem::path startFolder;
};

// The set-up window's state from the sharing file of `folder` (the data
// folder the set-up works on). A sharing file that cannot be read shows as
// none; nothing is written.
SharingSetUpView SetSharingPath(const std::filesystem::path& folder);

// Shows the sharing set-up window modally, filled by SetSharingPath. With
// `publishWhenDone` false the set-up does not publish at once when it takes
// the publisher's role (the start-up opens it so, as it restarts afterwards).
using SharingSetUpOpener = std::function<void(Workspace&, bool publishWhenDone)>;

}  // namespace varsen
