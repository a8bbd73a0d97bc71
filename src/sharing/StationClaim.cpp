#include "sharing/StationClaim.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/FileSystem.h"
#include "base/StationIdentity.h"
#include "base/Text.h"
#include "base/WorkingFolderLock.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/SharedTemporaries.h"
#include "sharing/StationMarkers.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The first field of a station's claim.
constexpr std::string_view kClaimMark = "run";
// The fields of a claim of this version; an earlier version's has the
// first three.
constexpr std::size_t kClaimFields = 7;
constexpr std::size_t kEarlierClaimFields = 3;
// How often a claim is looked at again when it changes under this program's
// hands (another program makes or takes one at the same moment).
constexpr int kClaimRounds = 4;
// Between two looks at a claim that is watched at the start.
constexpr std::chrono::milliseconds kClaimLookPause{250};

// A station's claim as read. A claim that reads as none (empty, cut,
// damaged) has no run: it is never this run's, and never left by a run of
// this lock.
struct ClaimSeen {
    std::string run;
    std::string lock;      // the identity of the working folder's lock its run held
    std::string computer;  // the computer, the working folder and the boot it was made on
    std::string folder;
    std::string boot;
    std::string from;  // the run whose claim it took over

    bool Readable() const { return !run.empty(); }
};

// A claim as one look found it: what it says, and what tells this file from
// a later one, or from itself renewed (its node and its stamp).
struct ClaimLook {
    std::optional<ClaimSeen> seen;  // nullopt: there is none
    std::string stamp;
    std::string bytes;  // as read; empty where it could not be read
};

// Where this run is, as a claim says it.
struct Whereabouts {
    std::string lock;
    std::string computer;
    std::string folder;
    std::string boot;
};

std::string FingerprintOf(const std::string& identity) {
    return identity.empty() ? std::string() : Fingerprint(identity);
}

Whereabouts Here(const Workspace& ws) {
    return {FingerprintOf(HeldLockIdentity(ws.folderLock, ws.paths.WorkingDir)),
            FingerprintOf(ComputerIdentity()), FingerprintOf(FolderIdentity(ws.paths.WorkingDir)),
            FingerprintOf(ThisBoot())};
}

std::string ClaimLine(const Workspace& ws, const std::string& from) {
    const Whereabouts here = Here(ws);
    return CsvLine(
        {std::string(kClaimMark), ws.RunId, here.lock, here.computer, here.folder, here.boot, from});
}

ClaimSeen ParseClaim(std::string_view bytes) {
    const std::vector<std::string> lines = TextFileLines(bytes);
    const std::vector<std::string> fields =
        lines.empty() ? std::vector<std::string>{} : ReadCsvLine(lines.front());
    if ((fields.size() != kClaimFields && fields.size() != kEarlierClaimFields) || fields[0] != kClaimMark ||
        fields[1].empty())
        return {};
    ClaimSeen seen{fields[1], fields[2], {}, {}, {}, {}};
    if (fields.size() == kClaimFields) {
        seen.computer = fields[3];
        seen.folder = fields[4];
        seen.boot = fields[5];
        seen.from = fields[6];
    }
    return seen;
}

ClaimLook LookAt(const fs::path& claim) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(claim, error);
    struct stat info {};
    ClaimLook look;
    if (::lstat(claim.c_str(), &info) == 0)
        look.stamp = std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                     std::to_string(info.st_mtim.tv_nsec);
    if (bytes) {
        look.seen = ParseClaim(*bytes);
        look.bytes = *bytes;
    } else if (error != kFileNotFound || !look.stamp.empty()) {
        look.seen = ClaimSeen{};
    }
    return look;
}

fs::path ClaimPath(const fs::path& shared, const std::string& id) {
    return ResolveFileName(shared, id + std::string(kStationClaimExtension));
}

bool HoldsOwnFolder(const Workspace& ws) {
    return ws.folderLock.Holds(ws.paths.WorkingDir);
}

enum class Verdict { Ended, Undecided };

// Whether the run that made `seen` has ended, as far as one look tells.
Verdict FirstVerdict(const Workspace& ws, const ClaimSeen& seen, const fs::path& claim) {
    // Written part way by a program that stopped: no running program holds
    // a claim it cannot read, and this one holds the folder.
    if (!seen.Readable() && HoldsOwnFolder(ws))
        return Verdict::Ended;
    const Whereabouts here = Here(ws);
    if (!seen.lock.empty() && seen.lock == here.lock)
        return Verdict::Ended;
    const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(claim, FileStamp::Written);
    if (age && *age > kClaimGoneAge)
        return Verdict::Ended;
    if (!seen.computer.empty() && seen.computer == here.computer && !seen.folder.empty() &&
        seen.folder == here.folder) {
        // This very folder, in this run of this computer: only one program
        // at a time holds its lock, and this one does.
        if (seen.boot == here.boot)
            return HoldsOwnFolder(ws) ? Verdict::Ended : Verdict::Undecided;
        // Last renewed before the computer started: a restart ended the
        // program that made it.
        const std::optional<std::chrono::milliseconds> uptime = ThisBootUptime();
        if (age && uptime && *age >= *uptime)
            return Verdict::Ended;
    }
    return Verdict::Undecided;
}

enum class Watched { Renewed, Ended, Changed };

// Watches the claim `first` until it is seen renewed, goes unrenewed for
// the gone age, or another claim stands in its place; the wait window says
// what is being checked.
Watched WatchClaim(Workspace& ws, const fs::path& claim, const ClaimLook& first) {
    Progress* const progress = ws.platform.progress;
    const int most = static_cast<int>(kClaimGoneAge.count());
    if (progress) {
        progress->Show(std::string(kClaimCheckCaption), most);
        progress->ScreenCatchUp();
    }
    const auto started = std::chrono::steady_clock::now();
    Watched watched = Watched::Ended;
    for (;;) {
        const ClaimLook now = LookAt(claim);
        if (!now.seen || now.seen->run != first.seen->run) {
            watched = Watched::Changed;
            break;
        }
        if (now.stamp != first.stamp) {
            watched = Watched::Renewed;
            break;
        }
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(claim, FileStamp::Written);
        const auto waited = std::chrono::steady_clock::now() - started;
        if (age ? *age > kClaimGoneAge : waited > kClaimGoneAge)
            break;
        if (progress) {
            progress->SetValue(
                std::min(most, static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    age.value_or(std::chrono::milliseconds(0)))
                                                    .count())));
            progress->ScreenCatchUp();
        }
        std::this_thread::sleep_for(kClaimLookPause);
    }
    if (progress)
        progress->Hide();
    return watched;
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
    const ClaimLook taken = LookAt(aside);
    if (taken.seen && (taken.seen->run != seen.run || taken.seen->lock != seen.lock) &&
        RenameNoReplace(aside, claim) == kFileOk)
        return;
    RemoveFile(aside);
}

// The temporary files of claims of `id` that a program stopped while it
// wrote them, once they are as old as a stale hold.
void ClearLeftClaimWrites(const fs::path& shared, const std::string& id) {
    const std::string name = LowerAscii(id + std::string(kStationClaimExtension));
    for (const fs::path& temp : AtomicWriteTempFiles(shared)) {
        if (LowerAscii(AtomicWriteTargetName(temp.filename().string())) != name)
            continue;
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(temp, FileStamp::Written);
        if (age && *age > StaleHoldAge())
            RemoveFile(temp);
    }
}

// This run holds `claim` from now on.
void Hold(Workspace& ws, const fs::path& shared, const fs::path& claim, const std::string& from) {
    ws.stationClaim.file = claim;
    ws.stationClaim.from = from;
    ws.stationClaim.renewedAt = FolderClockNow(shared);
    ws.stationClaim.otherSeen.clear();
}

// Writes this run's claim where none stands. 0, kFileAlreadyExists, or
// another file error.
int PostClaim(Workspace& ws, const fs::path& shared, const fs::path& claim, const std::string& from) {
    const int written = WriteNewFileAtomic(claim, ClaimLine(ws, from) + "\r\n");
    if (written == kFileOk)
        Hold(ws, shared, claim, from);
    else if (written != kFileAlreadyExists)
        AppendEvent(ws, "The station's claim " + claim.filename().string() + " could not be posted (" +
                            FileErrorText(written) + ")");
    return written;
}

// The whole of this run's claim, as it writes it.
std::string OwnClaimBytes(const Workspace& ws) {
    return ClaimLine(ws, ws.stationClaim.from) + "\r\n";
}

// Renews `claim` where it is this run's, whole: a claim cut or changed since
// it was written is written anew (RewriteClaim), not stamped.
bool RenewOwnClaim(Workspace& ws, const fs::path& claim) {
    const std::string own = OwnClaimBytes(ws);
    const std::optional<std::chrono::nanoseconds> at =
        RenewStampIf(claim, [&own](std::string_view bytes) { return bytes == own; });
    if (at) {
        ws.stationClaim.renewedAt = at;
        ws.stationClaim.damageLogged = false;
    }
    return at.has_value();
}

// The claim at this run's name is damage, not another program's: emptied,
// cut, overwritten, a folder or a link in its place, or unreadable (a sync
// program, an antivirus, a person tidying the share). Every claim is written
// whole under its name, so no running program holds one that does not read
// as its own. It is set aside and this run's claim written anew, keeping the
// id and the run it took over; the event log says so once for each damage,
// and once for a spell in which it cannot be written anew (tried again at
// each renewal). Nothing is written into what stood there.
void RewriteClaim(Workspace& ws, const fs::path& shared, const fs::path& claim, const ClaimSeen& seen) {
    StationClaimState& state = ws.stationClaim;
    SetAsideEndedClaim(ws, claim, seen);
    const int written = PostClaim(ws, shared, claim, state.from);
    if (written == kFileOk) {
        AppendEvent(ws, "The station's claim " + claim.filename().string() +
                            " could not be read as this program's; written anew");
        state.damageLogged = false;
    } else if (!state.damageLogged) {
        AppendEvent(ws, "The station's claim " + claim.filename().string() +
                            " could not be read as this program's, nor written anew (" +
                            FileErrorText(written) + "); it is tried again at each renewal");
        state.damageLogged = true;
    }
}

void TellNewId(Workspace& ws) {
    Tell(ws.platform, std::string(kStationTakenMessage), std::string(kStationTakenTitle),
         MsgIcon::Exclamation);
}

// Another running program holds the station id `id`: this one takes a new
// one, where it holds its folder's lock. False where it cannot.
bool TakeNewId(Workspace& ws, const std::string& id) {
    if (!HoldsOwnFolder(ws)) {
        // The id is the folder's, and without its lock this program may
        // share the folder with the one that claimed it: the folder's id
        // is not changed under that program's hands.
        AppendEvent(ws, "The station id " + id +
                            " is claimed by another run; this program holds no lock "
                            "of its working folder and leaves the id as it is");
        return false;
    }
    if (!TakeNewStationId(ws.paths.WorkingDir)) {
        AppendEvent(ws, "The station id " + id + " is claimed by another run; no new id could be kept");
        return false;
    }
    AppendEvent(ws, "The station id " + id + " is claimed by another running program; a new id is taken");
    return true;
}

}  // namespace

StationClaim ClaimStation(Workspace& ws, const fs::path& shared) {
    if (shared.empty())
        return StationClaim::NotClaimed;
    bool tookNewId = false;
    // The claim timer keeps the claim from here on; not while the claim is
    // watched (the wait window lets timers tick). Held, it lets this run
    // remove what earlier runs of the station left in the shared folder.
    const auto told = [&ws, &tookNewId, &shared](StationClaim claim) {
        ws.stationClaim.started = true;
        RemoveOwnLeftTemporaries(ws, shared);
        if (tookNewId)
            TellNewId(ws);
        return claim == StationClaim::Held && tookNewId ? StationClaim::TookNewId : claim;
    };
    for (int round = 0; round < kClaimRounds; ++round) {
        const std::string id = StationId(ws);
        const fs::path claim = ClaimPath(shared, id);
        ClearLeftClaimWrites(shared, id);
        const ClaimLook look = LookAt(claim);
        if (!look.seen) {
            const int written = PostClaim(ws, shared, claim, {});
            if (written == kFileOk)
                return told(StationClaim::Held);
            if (written != kFileAlreadyExists)
                return told(StationClaim::NotClaimed);
            continue;
        }
        if (look.seen->run == ws.RunId) {
            if (ws.stationClaim.file != claim)
                Hold(ws, shared, claim, look.seen->from);
            if (!RenewOwnClaim(ws, claim) && look.bytes != OwnClaimBytes(ws))
                RewriteClaim(ws, shared, claim, *look.seen);
            return told(StationClaim::Held);
        }
        Verdict verdict = FirstVerdict(ws, *look.seen, claim);
        if (verdict == Verdict::Undecided && !HoldsOwnFolder(ws)) {
            TakeNewId(ws, id);
            return told(StationClaim::NotClaimed);
        }
        if (verdict == Verdict::Undecided) {
            const Watched watched = WatchClaim(ws, claim, look);
            if (watched == Watched::Changed)
                continue;
            if (watched == Watched::Ended)
                verdict = Verdict::Ended;
        }
        if (verdict == Verdict::Ended) {
            SetAsideEndedClaim(ws, claim, *look.seen);
            const int written = PostClaim(ws, shared, claim, look.seen->run);
            if (written == kFileOk)
                return told(StationClaim::Held);
            if (written != kFileAlreadyExists)
                return told(StationClaim::NotClaimed);
            continue;
        }
        // Seen renewed: another program runs as this station now, and this
        // one becomes a station of its own, under an id nobody holds.
        if (!TakeNewId(ws, id))
            return told(StationClaim::NotClaimed);
        tookNewId = true;
    }
    return told(StationClaim::NotClaimed);
}

void RenewStationClaim(Workspace& ws, const fs::path& shared, bool mayGiveWay) {
    StationClaimState& state = ws.stationClaim;
    if (!state.started || shared.empty())
        return;
    const std::string id = StationId(ws);
    const fs::path claim = ClaimPath(shared, id);
    if (state.file != claim)
        state.file.clear();
    if (!state.file.empty() && RenewOwnClaim(ws, claim))
        return;
    const ClaimLook look = LookAt(claim);
    if (!look.seen) {
        // Gone (removed by hand, or never posted): claimed again.
        if (PostClaim(ws, shared, claim, state.from) == kFileOk && !state.file.empty())
            AppendEvent(ws,
                        "The station's claim " + claim.filename().string() + " was missing; posted again");
        return;
    }
    if (look.seen->run == ws.RunId) {
        if (state.file.empty())
            Hold(ws, shared, claim, look.seen->from);
        // Whole, it was not stamped now (the shared folder failed a
        // moment); cut, it is written whole again.
        if (look.bytes != OwnClaimBytes(ws))
            RewriteClaim(ws, shared, claim, *look.seen);
        return;
    }
    // Damage where this run's claim stood, or where no other program can
    // hold one (this run holds its folder's lock): written anew, the id
    // and the role kept. Only a claim that reads as another run's makes
    // this run give way.
    if (!look.seen->Readable() && (!state.file.empty() || HoldsOwnFolder(ws))) {
        RewriteClaim(ws, shared, claim, *look.seen);
        return;
    }
    if (!state.file.empty()) {
        // Another run took this run's claim over. One that judged this
        // run's claim left from before its computer started, while this run
        // renewed it all along, gives way at its next renewal: the claim is
        // taken back. Otherwise this run stalled past the gone age (a
        // computer asleep, a share that did not answer) and the other took
        // it rightly: this run gives way.
        const std::optional<std::chrono::nanoseconds> now = FolderClockNow(shared);
        const bool renewedAllAlong = state.renewedAt && now && *now - *state.renewedAt <= kClaimGoneAge;
        if (look.seen->from == ws.RunId && renewedAllAlong) {
            if (WriteFileAtomic(claim, ClaimLine(ws, state.from) + "\r\n") == kFileOk) {
                state.renewedAt = FolderClockNow(shared);
                AppendEvent(ws, "The station's claim " + claim.filename().string() +
                                    " was taken over by a program that took it for one left before a "
                                    "restart; it was taken back");
            }
            return;
        }
        if (!mayGiveWay)
            return;
        state.file.clear();
        if (TakeNewId(ws, id)) {
            TellNewId(ws);
            PostClaim(ws, shared, ClaimPath(shared, StationId(ws)), {});
        }
        return;
    }
    // This run holds no claim: another run's stands. Without its folder's
    // lock this program neither takes it nor leaves the id.
    if (!HoldsOwnFolder(ws))
        return;
    if (FirstVerdict(ws, *look.seen, claim) == Verdict::Ended) {
        SetAsideEndedClaim(ws, claim, *look.seen);
        PostClaim(ws, shared, claim, look.seen->run);
        return;
    }
    const std::string seen = look.seen->run + "@" + look.stamp;
    if (state.otherSeen.empty() || !state.otherSeen.starts_with(look.seen->run + "@")) {
        // Watched from now on: renewed, it is another program at work.
        state.otherSeen = seen;
        return;
    }
    if (seen == state.otherSeen || !mayGiveWay)
        return;
    state.otherSeen.clear();
    if (TakeNewId(ws, id)) {
        TellNewId(ws);
        PostClaim(ws, shared, ClaimPath(shared, StationId(ws)), {});
    }
}

void ReleaseStationClaim(Workspace& ws, const fs::path& shared) {
    StationClaimState& state = ws.stationClaim;
    state = StationClaimState{};
    if (shared.empty())
        return;
    const fs::path claim = ClaimPath(shared, StationId(ws));
    const ClaimLook look = LookAt(claim);
    if (look.seen && look.seen->run == ws.RunId)
        RemoveFile(claim);
}

bool StillHoldsStationClaim(const Workspace& ws) {
    if (ws.stationClaim.file.empty())
        return false;
    const ClaimLook look = LookAt(ws.stationClaim.file);
    return look.seen && look.seen->run == ws.RunId;
}

}  // namespace varsen
