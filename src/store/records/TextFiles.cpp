/*
 * Carries out small jobs on whole text files and on the desktop. Copying and sorting both read all
 * the lines into memory and then hand them to the atomic writer, so a source that cannot be read
 * ends the call before anything is written. Opening the guide tries the local document first, then
 * asks the user, then turns to the browser.
 */
#include "store/records/TextFiles.h"

#include <algorithm>
#include <utility>

#include "base/FileSystem.h"
#include "base/Paths.h"
#include "platform/Platform.h"
#include "store/records/StoreState.h"

namespace varsen {

void DoubleBeep(const Platform& platform) {
    platform.prompter->Beep();
    platform.prompter->Beep();
}

void SwapStrings(std::string& a, std::string& b) {
    std::swap(a, b);
}

int CopyTextFile(StoreState& store, const std::filesystem::path& source,
                 const std::filesystem::path& destination, Flush flush) {
    // Closed before the source is read, so both stay closed even when the call returns
    // kFileNotFound.
    store.students.Close();
    store.extensions.Close();
    auto lines = ReadTextLines(source);
    if (!lines)
        return kFileNotFound;
    return WriteTextFileAtomic(destination, *lines, flush);
}

bool SortTextLess(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort after the ASCII letters; a signed char could be
        // negative and come first.
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb)
            return ca < cb;
    }
    // Reached when one line begins the other: "Ab" comes before "abc".
    return a.size() < b.size();
}

int SortTextFile(const std::filesystem::path& path) {
    auto lines = ReadTextLines(path);
    if (!lines)
        return kFileNotFound;
    // "Smith" and "SMITH" compare as equal, so only a stable sort keeps them in file order.
    std::stable_sort(lines->begin(), lines->end(), SortTextLess);
    return WriteTextFileAtomic(path, *lines);
}

void OpenOperatorsGuide(const Platform& platform, const PathState& paths) {
    Launcher* launcher = platform.launcher;
    if (!launcher)
        return;
    std::filesystem::path guide = ResolveFileName(paths.GuideFolder, kOperatorsGuideName);
    // With an error code, a failed check counts as not installed and leads to the offer below
    // instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(guide, ec)) {
        // The desktop's document program takes it from here; as before, a
        // failure to open an installed guide is passed over silently.
        launcher->OpenDocument(guide.string());
        return;
    }
    const MessageRequest offer{
        "This guide is not on your computer.\n\nIf you would like it installed, click OK and a web page will "
        "load where you can obtain it free.",
        "Operator's Guide to VRS", MsgButtons::OkCancel, MsgIcon::None, 0};
    if (Ask(platform, offer) != MsgAnswer::Ok)
        return;
    if (!launcher->OpenUrl(paths.GuidePage)) {
        Tell(platform, "VRS was not able to launch your web browser. Please got to " + paths.GuidePage +
                           " to load your manual.");
    }
}

}  // namespace varsen
