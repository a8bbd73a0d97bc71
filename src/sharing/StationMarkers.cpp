#include "sharing/StationMarkers.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/StationIdentity.h"
#include "base/Text.h"
#include "base/WorkingFolderLock.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The first field of a stamp of this version; an older version's names a
// computer there.
constexpr std::string_view kStationStamp = "station";
// The characters of the station id that tag its sign-on markers.
constexpr std::size_t kStationTagLength = 16;

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether no other program works with this workstation's working folder now:
// this one holds its lock, or nobody does.
bool NoOtherProgramHere(const Workspace& ws) {
    if (ws.folderLock.Holds(ws.paths.WorkingDir))
        return true;
    // A lock that cannot be looked at was never taken there either.
    return !WorkingFolderLockHeld(ws.paths.WorkingDir).value_or(false);
}

// The first field of a station's claim.
constexpr std::string_view kClaimMark = "run";
// How often a claim is looked at again when it changes under this program's
// hands (another program makes or takes one at the same moment).
constexpr int kClaimRounds = 4;

// A station's claim as read: the run that made it and the identity of the
// working folder's lock that run held (empty when it held none). A claim
// that reads as none has neither: it is never this run's, and never left by
// a run of this lock.
struct ClaimSeen {
    std::string run;
    std::string lock;
};

std::string LockFingerprint(const Workspace& ws) {
    const std::string identity = HeldLockIdentity(ws.folderLock, ws.paths.WorkingDir);
    return identity.empty() ? std::string() : Fingerprint(identity);
}

std::string ClaimLine(const Workspace& ws) {
    return CsvLine({std::string(kClaimMark), ws.RunId, LockFingerprint(ws)});
}

// The claim at `claim`; nullopt when there is none.
std::optional<ClaimSeen> ReadClaim(const fs::path& claim) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(claim);
    if (!lines)
        return PathExists(claim) ? std::optional(ClaimSeen{}) : std::nullopt;
    const std::vector<std::string> fields =
        lines->empty() ? std::vector<std::string>{} : ReadCsvLine(lines->front());
    if (fields.size() != 3 || fields[0] != kClaimMark || fields[1].empty())
        return ClaimSeen{};
    return ClaimSeen{fields[1], fields[2]};
}

// Whether the run that made `seen` has ended: it held the very lock this
// program holds now, or its claim went unstamped far longer than any stall
// of a program at work (a claim whose age cannot be read is taken as live).
bool ClaimEnded(const Workspace& ws, const ClaimSeen& seen, const fs::path& claim) {
    if (!seen.lock.empty() && seen.lock == LockFingerprint(ws))
        return true;
    const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(claim, FileStamp::Written);
    return age && *age > SenderGoneAge();
}

// Takes the claim `seen`, judged ended, out of the way: it is set aside
// under a name of this run's, and removed there unless it turns out to be
// another's made meanwhile, which gets its name back.
void SetAsideEndedClaim(const Workspace& ws, const fs::path& claim, const ClaimSeen& seen) {
    const fs::path aside = claim.parent_path() / (claim.stem().string() + "-" + ws.RunId +
                                                  std::string(kStationClaimAsideExtension));
    std::error_code ec;
    fs::rename(claim, aside, ec);
    if (ec)
        return;
    const std::optional<ClaimSeen> taken = ReadClaim(aside);
    if (taken && (taken->run != seen.run || taken->lock != seen.lock) &&
        RenameNoReplace(aside, claim) == kFileOk)
        return;
    RemoveFile(aside);
}

}  // namespace

std::string StationId(const Workspace& ws) {
    if (std::optional<std::string> id = StationIdOf(ws.paths.WorkingDir))
        return *id;
    // A working folder that keeps nothing (read only) is named by where it is.
    const std::string where = ThisComputer() + "\n" + ws.paths.WorkingDir.string();
    return Fingerprint(where) + Fingerprint(where + "\n");
}

std::string PublisherMarkerStamp(std::string_view stationId, std::string_view runId) {
    return CsvLine({std::string(kStationStamp), std::string(stationId), std::string(runId)});
}

std::string PublisherMarkerStamp(const Workspace& ws) {
    return PublisherMarkerStamp(StationId(ws), ws.RunId);
}

int PostPublisherMarker(const Workspace& ws, const fs::path& marker) {
    return WriteTextFileAtomic(marker, {PublisherMarkerStamp(ws)});
}

bool OwnPublisherMarker(const Workspace& ws, const fs::path& marker) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(marker);
    if (!lines || lines->empty())
        return false;
    const std::vector<std::string> fields = ReadCsvLine(lines->front());
    if (fields.size() != 3)
        return false;
    if (fields[0] == kStationStamp) {
        if (fields[1] != StationId(ws))
            return false;
        return fields[2] == ws.RunId || NoOtherProgramHere(ws);
    }
    // An older version's stamp: the computer, the working folder, a process id.
    if (!AllDigits(fields[2]) || fields[0] != ThisComputer() || fields[1].empty() ||
        !SameFolder(fs::path(fields[1]), ws.paths.WorkingDir))
        return false;
    return NoOtherProgramHere(ws);
}

StationClaim ClaimStation(Workspace& ws, const fs::path& shared) {
    if (shared.empty())
        return StationClaim::NotClaimed;
    bool tookNewId = false;
    const auto told = [&ws, &tookNewId](StationClaim claim) {
        if (tookNewId)
            Tell(ws.platform, std::string(kStationTakenMessage), std::string(kStationTakenTitle),
                 MsgIcon::Exclamation);
        return claim == StationClaim::Held && tookNewId ? StationClaim::TookNewId : claim;
    };
    for (int round = 0; round < kClaimRounds; ++round) {
        const std::string id = StationId(ws);
        const fs::path claim = ResolveFileName(shared, id + std::string(kStationClaimExtension));
        const std::optional<ClaimSeen> seen = ReadClaim(claim);
        if (!seen) {
            const int written = WriteNewTextFile(claim, {ClaimLine(ws)});
            if (written == kFileOk)
                return told(StationClaim::Held);
            if (written != kFileAlreadyExists) {
                AppendEvent(ws, "The station's claim " + claim.filename().string() +
                                    " could not be posted (" + FileErrorText(written) + ")");
                return told(StationClaim::NotClaimed);
            }
        } else if (seen->run == ws.RunId) {
            RenewStamp(claim);
            return told(StationClaim::Held);
        } else if (ClaimEnded(ws, *seen, claim)) {
            SetAsideEndedClaim(ws, claim, *seen);
        } else if (!ws.folderLock.Holds(ws.paths.WorkingDir)) {
            // The id is the folder's, and without its lock this program may
            // share the folder with the one that claimed it: the folder's id
            // is not changed under that program's hands.
            AppendEvent(ws, "The station id " + id +
                                " is claimed by another run; this program holds no lock "
                                "of its working folder and leaves the id as it is");
            return told(StationClaim::NotClaimed);
        } else if (TakeNewStationId(ws.paths.WorkingDir)) {
            // Another program runs as this station now: this one becomes a
            // station of its own, under an id nobody holds.
            AppendEvent(ws, "The station id " + id + " is claimed by another run; a new id is taken");
            tookNewId = true;
        } else {
            AppendEvent(ws, "The station id " + id + " is claimed by another run; no new id could be kept");
            return told(StationClaim::NotClaimed);
        }
    }
    return told(StationClaim::NotClaimed);
}

void ReleaseStationClaim(const Workspace& ws, const fs::path& shared) {
    if (shared.empty())
        return;
    const fs::path claim = ResolveFileName(shared, StationId(ws) + std::string(kStationClaimExtension));
    const std::optional<ClaimSeen> seen = ReadClaim(claim);
    if (seen && seen->run == ws.RunId)
        RemoveFile(claim);
}

std::optional<std::string> StationMarkerName(const Workspace& ws) {
    const std::optional<std::string> id = SafeName(ws.paths.UserId);
    if (!id)
        return std::nullopt;
    return *id + "@" + StationId(ws).substr(0, kStationTagLength);
}

std::optional<fs::path> StationFile(const Workspace& ws, const fs::path& shared, std::string_view extension) {
    const std::optional<std::string> name = StationMarkerName(ws);
    if (!name || shared.empty())
        return std::nullopt;
    return ResolveFileName(shared, *name + std::string(extension));
}

}  // namespace varsen
