/*
 * Names the photo link file and counter, and publishes a photo set in steps that stop at the first
 * error.
 */
#include "store/formats/PhotoPublish.h"

#include "base/FileSystem.h"
#include "base/PhotoExchange.h"

namespace varsen {

std::filesystem::path PhotoLinkPath(const SettingsState& settings) {
    const std::filesystem::path link(settings.PhotoLinkFile);
    // Folder and file name are handed over separately, as ResolveFileName looks a name up within a
    // folder.
    return ResolveFileName(link.parent_path(), link.filename().string());
}

std::string PhotoCounterName(const std::string& yearFolder) {
    return "Photos" + yearFolder;
}

int PublishPhotoSet(PhotoExchange& shared, const std::filesystem::path& photoFolder,
                    const std::filesystem::path& linkFile, const std::filesystem::path& localCounter,
                    long number) {
    if (const int error = shared.SynchPhotosUp(photoFolder); error != kFileOk)
        return error;
    if (const int error = shared.PutLinkFile(linkFile); error != kFileOk)
        return error;
    if (const int error = shared.WriteSharedCounter(number); error != kFileOk)
        return error;
    // Written last, so the local counter never takes the number before the shared one has.
    return WriteTextFileAtomic(localCounter, {std::to_string(number)});
}

}  // namespace varsen
