/*
 * Reads a folder's sharing file once and maps its role word and shared path onto the fields the
 * set-up window opens with.
 */
#include "sharing/SharingSetUpView.h"

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "store/formats/SharingFile.h"

namespace varsen {

SharingSetUpView SetSharingPath(const std::filesystem::path& folder) {
    SharingSetUpView view;
    const SharingFileContents sharing = ReadSharingFile(folder);
    if (sharing.error != kFileOk)
        return view;
    const bool publisher = NetRoleOf(sharing.roleWord) == NetRole::Publisher;
    view.publisherChosen = publisher;
    view.otherUserChosen = !publisher;
    view.pathLabel = sharing.sharedPath;
    // Passing ec makes is_directory return false for an unreachable share instead of throwing, so
    // the window still opens, with startFolder empty.
    std::error_code ec;
    if (!sharing.sharedPath.empty() && std::filesystem::is_directory(sharing.sharedPath, ec))
        view.startFolder = sharing.sharedPath;
    return view;
}

}  // namespace varsen
