#pragma once
// Whether the shared folder a workstation names is the school's. A network
// share that drops out leaves its path missing, or its mount point standing
// as an empty folder; a workstation that wrote there would post its claim
// and markers, leave its requests and batches and publish where no other
// workstation looks, and take its work for delivered. So outside the
// sharing set-up (the one place that makes a shared folder and gives it its
// first files) nothing is written into a shared folder, nor a folder made
// there, unless it holds at least one of the school's files:
//   - a publication, of any year and of this or an earlier layout: a file
//     whose last extension is "vrs" and the year's digits ("maindata.CK12.vrs26",
//     "date.CK12.vrs26", "extend.vrs26"), and the publish sequence
//     "pubseq.dat" (sharing/PublishSequence.h);
//   - a publisher's, last publisher's, sign-on or bump-off marker, a notice
//     of new data (".pub", ".was", ".act", ".tkl", ".off": base/WorkFiles.h),
//     a station's claim (".stn", ".stx": sharing/StationClaim.h), a copy's
//     hold (".HLD");
//   - the user table in any of its forms, the files of its lock and the
//     copies of it the workstations post: every name beginning "cntrl"
//     (sharing/UserTable.h, UserTableCopies.h);
//   - request files and their answers (".req", ".rex", ".rxx", ".rxa",
//     ".rxp", ".ack", ".acx", ".axx"), recovery records and the questions
//     about them (".s0s", ".pgg": sharing/SharedFolderFiles.h).
// Folders do not count (a mount point may hold the batch or notes folders
// a window made there while the share was out), nor does the probe a
// reading of the folder's clock leaves in any folder it reads.
//
// A shared folder found out of reach begins a spell: the event log notes
// it, and the user is told once, in plain words, that the shared folder
// cannot be reached and that the work waits on this workstation. The spell
// ends when the folder is found in reach again, and the event log says so.
#include <filesystem>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// What the user is told at the start of a spell, the folder named, under
// the title kNetworkSharingTitle.
std::string SharedFolderOutOfReachText(std::string_view folder);

// The judgement alone: `folder` is a folder, and one listing of it finds one
// of the school's files. A folder that cannot be listed is not.
bool IsSchoolSharedFolder(const std::filesystem::path& folder);

// Who hears that the shared folder is out of reach.
enum class ReachTold {
    User,          // a road of the user's work: the user is told, once in the spell
    EventLogOnly,  // a timer's upkeep, or a road that tells in words of its own
};

// Whether `shared` may be written as the school's shared folder now
// (IsSchoolSharedFolder). Out of reach, a spell begins or goes on (above);
// in reach, a spell ends.
bool SharedFolderInReach(Workspace& ws, const std::filesystem::path& shared, ReachTold told);

// A publication waits while the shared folder is out of reach: nothing is
// published, moved or posted, the "not published" mark and the waiting
// changes stay, the user is told (once in the spell), and the data count as
// changed (Workspace::DataChanged), so that the network timer's next tick
// arms the publication again: once the folder is back, what waits is
// published without another change to prompt it. True when it waits.
bool PublicationWaitsForSharedFolder(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
