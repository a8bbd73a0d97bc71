// The settings loader's photo steps: linking a photo folder found in the
// working folder, moving the photo paths to this year's folder, reading the
// link file and the ratio, and exchanging photos with the shared folder.
#include <algorithm>
#include <cstdlib>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Paths.h"
#include "base/PhotoExchange.h"
#include "store/formats/PhotoPublish.h"
#include "store/formats/SettingsLoader.h"
#include "store/formats/SettingsState.h"
#include "store/records/StoreState.h"

namespace varsen {

namespace {

// Keys under which RewriteLines replaces the photo lines. DetectPhotos sends all three,
// MoveYearFolder only the two that hold paths.
constexpr std::size_t kPhotoWordLine = 12;
constexpr std::size_t kPhotoLinkLine = 13;
constexpr std::size_t kPhotoFolderLine = 14;

}  // namespace

std::filesystem::path SettingsLoader::LinkFilePath() const {
    return PhotoLinkPath(settings_);
}

// The state keeps the folder with its trailing "/", the settings line goes without it:
// "/w/photos/" is written as "/w/photos". An empty folder stays empty.
std::string SettingsLoader::PhotoFolderLine() const {
    std::string folder = settings_.PhotoFolder;
    if (folder.ends_with('/'))
        folder.pop_back();
    return folder;
}

// Common exit of LinkPhotos and ExchangePhotos, so the message names the link file whichever step
// failed. Clearing Photos makes a later ExchangePhotos return at once; the settings lines are not
// rewritten here.
void SettingsLoader::PhotoFailed() {
    SettingsState& s = settings_;
    Tell("Unable to locate photo link file " + ShownName(s.PhotoLinkFile));
    s.Photos = false;
}

// Does nothing, and says nothing, unless the "photos" folder and the "IDlink.txt" inside it both
// exist. Photos already on are left alone, so a folder chosen earlier is not replaced.
void SettingsLoader::DetectPhotos() {
    SettingsState& s = settings_;
    if (s.Photos)
        return;
    std::error_code ec;
    std::filesystem::path folder = ResolveFileName(sources_.paths.WorkingDir, "photos");
    if (!std::filesystem::is_directory(folder, ec))
        return;
    std::filesystem::path link = ResolveFileName(folder, "IDlink.txt");
    if (!std::filesystem::is_regular_file(link, ec))
        return;

    // The names as they stand on disk, so that the paths work where letter
    // case matters.
    s.Photos = true;
    // The "/" must be added before the link path is joined on: folder "/w/photos" gives the link
    // file "/w/photos/IDlink.txt".
    s.PhotoFolder = folder.string() + "/";
    s.PhotoLinkFile = s.PhotoFolder + link.filename().string();
    RewriteLines({{kPhotoWordLine, "photos"},
                  {kPhotoLinkLine, s.PhotoLinkFile},
                  {kPhotoFolderLine, PhotoFolderLine()}},
                 "photos linked");
    Tell("Your new photos have been detected and linked to your VRS program.");
}

void SettingsLoader::MoveYearFolder() {
    SettingsState& s = settings_;
    const std::string& lastYear = sources_.dates.LastYearFolder;
    const std::string& thisYear = sources_.dates.VRSDIR;
    // Both calls run before the test; joined by || in one condition, a moved folder would leave
    // the link path in last year's folder.
    bool folderMoved = MoveYearFolderIn(s.PhotoFolder, lastYear, thisYear);
    bool linkMoved = MoveYearFolderIn(s.PhotoLinkFile, lastYear, thisYear);
    if (!folderMoved && !linkMoved)
        return;
    RewriteLines({{kPhotoLinkLine, s.PhotoLinkFile}, {kPhotoFolderLine, PhotoFolderLine()}},
                 "photo paths moved to " + thisYear);
}

void SettingsLoader::LinkPhotos() {
    SettingsState& s = settings_;
    PhotoExchange& shared = sources_.sharedPhotos;
    std::error_code ec;
    std::filesystem::path link = LinkFilePath();

    // Only a link file missing here is fetched, and only if the shared side has a counter.
    if (!std::filesystem::exists(link, ec) && !sources_.paths.SharingPath.empty() && shared.Available() &&
        shared.SharedCounterExists()) {
        std::filesystem::create_directories(s.PhotoFolder, ec);
        if (ec || shared.GetLinkFile(s.PhotoLinkFile) != kFileOk)
            return PhotoFailed();
        link = LinkFilePath();
    }

    // The ratio is optional: without the file, or with an empty one, PhotoRatio keeps its value. A
    // file that exists but cannot be read turns photos off.
    std::filesystem::path ratio = ResolveFileName(s.PhotoFolder, "ratio.txt");
    if (std::filesystem::exists(ratio, ec)) {
        auto lines = ReadTextLines(ratio);
        if (!lines)
            return PhotoFailed();
        if (!lines->empty())
            s.PhotoRatio = LeadingDecimal(lines->front());
    }

    auto linkLines = ReadTextLines(link);
    if (!linkLines || linkLines->empty())
        return PhotoFailed();
    const std::string& first = linkLines->front();
    // The first line alone sets the count, commas plus one: "12,Ann,a.jpg" has two commas, so 3
    // columns.
    s.PhotoLinkColumns = static_cast<int>(std::count(first.begin(), first.end(), ',')) + 1;
}

// Compares this workstation's photo counter with the shared one and copies from the higher side to
// the lower; equal counters copy nothing.
void SettingsLoader::ExchangePhotos() {
    SettingsState& s = settings_;
    PhotoExchange& shared = sources_.sharedPhotos;
    if (!s.Photos || sources_.paths.SharingPath.empty() || !shared.Available())
        return;

    const std::string counterName = PhotoCounterName(sources_.dates.VRSDIR);
    std::filesystem::path localCounter = ResolveFileName(sources_.paths.WorkingDir, counterName);
    std::error_code ec;
    auto sharedNumber = shared.ReadSharedCounter();
    if (!sharedNumber)
        return PhotoFailed();
    // A missing local counter starts at 1: a shared 0 then leads to publishing, a shared 1 to
    // nothing, a shared 5 to a copy down.
    if (!std::filesystem::exists(localCounter, ec) && WriteTextFileAtomic(localCounter, {"1"}) != kFileOk) {
        return PhotoFailed();
    }
    auto localLines = ReadTextLines(localCounter);
    if (!localLines)
        return PhotoFailed();
    long local = localLines->empty() ? 0 : LeadingNumber(localLines->front());

    // A counter is raised only once its side holds the photos and the link
    // file: a copy that fails leaves the counters apart, so the next start
    // tries it again.
    if (*sharedNumber < local) {
        // Published under local + 1 because a workstation already at the local number would see
        // equal counters and not fetch. With local 3 and shared 2, the set goes out as 4.
        if (PublishPhotoSet(shared, s.PhotoFolder, LinkFilePath(), localCounter, local + 1) != kFileOk)
            return PhotoFailed();
    } else if (*sharedNumber > local) {
        // The || chain stops at the first failure, so the counter is written last. It takes the
        // shared number itself: local 3 and shared 5 end at 5, and the next start finds them
        // equal.
        if (shared.SynchPhotosDown(s.PhotoFolder) != kFileOk ||
            shared.GetLinkFile(LinkFilePath()) != kFileOk ||
            WriteTextFileAtomic(localCounter, {std::to_string(*sharedNumber)}) != kFileOk) {
            return PhotoFailed();
        }
    }
}

}  // namespace varsen
