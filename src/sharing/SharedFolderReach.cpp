/*
 * Judges from one listing of a folder whether it is the school's shared folder, and keeps the
 * workspace's record of the spells when it is not. A file name is lowercased once and tested
 * against a prefix, one whole name, the published form and a table of endings; the first match
 * settles the listing. That verdict drives two flags in the workspace's paths, so that repeated
 * checks log and tell only at a change. The publication check builds on the same path and marks
 * the data as changed when it must wait.
 */
#include "sharing/SharedFolderReach.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "base/FileSystem.h"
#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/AckFile.h"
#include "sharing/CopyHolds.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationNotices.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// Every name of the user table, its lock and its posted copies begins so.
constexpr std::string_view kUserTablePrefix = "cntrl";
// The last extension of a published file: "vrs" and the year's digits.
constexpr std::string_view kPublishedYearMark = ".vrs";

// The size must equal the number of entries: a larger one would leave empty endings, which match
// every name and make any file pass for a school file.
constexpr std::array<std::string_view, 19> kSchoolExtensions{
    kPublisherMarkerExtension,   kLastPublisherExtension,
    kSignedOnExtension,          kTickleExtension,
    kBumpOffExtension,           kStationClaimExtension,
    kStationClaimAsideExtension, kHoldExtension,
    kRequestExtension,           kRequestAppendExtension,
    kRequestTakenExtension,      kRequestAppliedExtension,
    kProgressExtension,          kAckExtension,
    kAckAppendExtension,         kAckReadingExtension,
    kRecoveryRecordExtension,    kSequenceRequestExtension,
    kOldRecoveryRecordExtension};

// Expects a lowercased name. For "maindata.ck12.vrs26" the last dot starts ".vrs26", the mark
// matches and "26" is left as digits; "extend.vrs" has no digits and ".vrs26" nothing before the
// dot, so both fail.
bool IsPublishedName(std::string_view lower) {
    const std::size_t dot = lower.rfind('.');
    if (dot == std::string_view::npos || dot == 0 ||
        lower.substr(dot, kPublishedYearMark.size()) != kPublishedYearMark)
        return false;
    const std::string_view digits = lower.substr(dot + kPublishedYearMark.size());
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsSchoolFileName(const std::string& name) {
    const std::string lower = LowerAscii(name);
    if (lower.starts_with(kUserTablePrefix) || lower == kPublishSequenceFile || IsPublishedName(lower))
        return true;
    return std::any_of(kSchoolExtensions.begin(), kSchoolExtensions.end(), [&lower](std::string_view ending) {
        // A name that is only an ending, such as ".req", does not count. The endings are
        // lowercased too, since a constant may hold capitals.
        return lower.size() > ending.size() && lower.ends_with(LowerAscii(ending));
    });
}

}  // namespace

std::string SharedFolderOutOfReachText(std::string_view folder) {
    return "The shared folder " + std::string(folder) +
           " cannot be reached: it is missing, or it holds none of the school's files, as a network drive "
           "that dropped out leaves it. Nothing is written there until it can be reached again; your changes "
           "wait on this workstation and go to the shared folder once it is back.";
}

bool IsSchoolSharedFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one entry whose kind cannot be read does not end the
        // listing; such an entry is still judged by its name.
        std::error_code kind;
        if (!it->is_directory(kind) && IsSchoolFileName(it->path().filename().string()))
            return true;
    }
    return false;
}

bool SharedFolderInReach(Workspace& ws, const fs::path& shared, ReachTold told) {
    PathState& paths = ws.paths;
    if (IsSchoolSharedFolder(shared)) {
        // The exchange yields the old flag, so only the first check after a spell logs the return.
        if (std::exchange(paths.SharedFolderOutOfReach, false)) {
            paths.SharedFolderOutOfReachTold = false;
            AppendEvent(ws, "The shared folder " + FolderText(shared) + " can be reached again");
        }
        return true;
    }
    if (!std::exchange(paths.SharedFolderOutOfReach, true))
        AppendEvent(ws, "The shared folder " + FolderText(shared) +
                            " cannot be reached (missing, or none of the school's files in it): nothing is "
                            "written there");
    // The order matters: a check for the event log alone leaves the told flag unset, so a spell
    // begun by a timer still tells the user at the first check made for them.
    if (told == ReachTold::User && !std::exchange(paths.SharedFolderOutOfReachTold, true))
        Tell(ws.platform, SharedFolderOutOfReachText(FolderText(shared)), std::string(kNetworkSharingTitle),
             MsgIcon::Exclamation);
    return false;
}

bool PublicationWaitsForSharedFolder(Workspace& ws, const fs::path& shared) {
    if (SharedFolderInReach(ws, shared, ReachTold::User))
        return false;
    ws.DataChanged = true;
    return true;
}

}  // namespace varsen
