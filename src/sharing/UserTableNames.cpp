#include "sharing/UserTableNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "base/RenameOver.h"
#include "base/Text.h"
#include "base/WorkingFolderLock.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"

namespace varsen::tablelock {

namespace fs = std::filesystem;

fs::path HolderPath(const fs::path& folder) {
    return folder / std::string(kUserTableHolderFile);
}

// A line no other workstation writes: who takes the lock, and a random
// token of this taking.
std::string NewClaim(const Workspace& ws) {
    const std::string who = !ws.paths.UserId.empty() ? ws.paths.UserId : ws.paths.ProfileUserName;
    return RandomHex(16) + "," + std::to_string(::getpid()) + "," + who;
}

// The line of a holder file; nullopt when there is none, or when what stands
// under its name is no plain file of one name (ReadFileBytes).
std::optional<std::string> ClaimIn(const fs::path& file) {
    std::optional<std::string> bytes = ReadFileBytes(file);
    if (bytes) {
        while (!bytes->empty() && (bytes->back() == '\n' || bytes->back() == '\r'))
            bytes->pop_back();
    }
    return bytes;
}

std::optional<std::string> ReadClaim(const fs::path& folder) {
    return ClaimIn(HolderPath(folder));
}

Holder ReadHolder(const fs::path& folder) {
    const fs::path path = HolderPath(folder);
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return {};
    if (S_ISREG(entry.st_mode)) {
        if (std::optional<std::string> claim = ClaimIn(path))
            return {Holder::Kind::Line, std::move(*claim)};
        if (::lstat(path.c_str(), &entry) != 0)
            return {};  // let go meanwhile
    }
    return {Holder::Kind::Wrong, {}};
}

// A wrong entry that is still there a moment later: a holder's file is a
// file of a second name only while a file system without a no-replace
// rename moves it.
bool HolderStaysWrong(const fs::path& folder) {
    if (ReadHolder(folder).kind != Holder::Kind::Wrong)
        return false;
    std::this_thread::sleep_for(kLockPoll);
    return ReadHolder(folder).kind == Holder::Kind::Wrong;
}

// The name of the claim: who wrote it, for the event log.
std::string ClaimOwner(const std::string& claim) {
    const std::size_t second = claim.find(',', claim.find(',') + 1);
    return second == std::string::npos ? claim : claim.substr(second + 1);
}

// Writes `claim` as the holder file, only when there is none: of two
// workstations that claim one lock, one only succeeds.
bool CreateClaim(const fs::path& folder, const std::string& claim) {
    if (WriteStoppedForTesting(HolderPath(folder)))
        return false;
    const int fd =
        ::open(HolderPath(folder).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const std::string line = claim + "\r\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written)
        RemoveFile(HolderPath(folder));
    return written;
}

namespace {

// A breaker that took a live holder's line aside by mistake puts it back
// within moments; the holder looks again this often before it counts its
// lock as lost.
constexpr int kOwnClaimLooks = 20;
constexpr std::chrono::milliseconds kOwnClaimPause{5};

// A holder's line set aside: "cntrl-holder." + the taker's token + ".aside".
constexpr std::string_view kAsidePrefix = "cntrl-holder.";
constexpr std::string_view kAsideSuffix = ".aside";

}  // namespace

bool IsAsideName(std::string_view name) {
    return name.starts_with(kAsidePrefix) && name.ends_with(kAsideSuffix) &&
           name.size() > kAsidePrefix.size() + kAsideSuffix.size();
}

namespace {

fs::path AsidePath(const fs::path& folder, const std::string& taker) {
    return folder / (std::string(kAsidePrefix) + taker.substr(0, 16) + std::string(kAsideSuffix));
}

// A holder's own line that another workstation set aside (a break that
// met this holder's release, or a holder stalled past the stale age that
// took it for its own): given the holder's own aside name. The name, or
// nullopt when no aside holds it.
std::optional<fs::path> TakeOwnClaimBack(const fs::path& folder, const std::string& claim) {
    const fs::path own = AsidePath(folder, claim);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path() == own || !IsAsideName(LowerAscii(it->path().filename().string())) ||
            ClaimIn(it->path()) != claim)
            continue;
        if (RenameNoReplace(it->path(), own) == kFileOk && ClaimIn(own) == claim)
            return own;
    }
    return std::nullopt;
}

}  // namespace

// Sets the holder file aside when it holds `claim`. It is first given a
// name of this taker's own, so that of a release and a break that meet, or
// of two breaks, one only gets it; another claim found so is put back. A
// holder taking its own line aside finds it also where another set it aside
// meanwhile. The name it now bears, or nullopt. The taker removes it once
// its renames of the table are done: while it stands, the lock it came from
// counts as held (UnclaimedAge).
std::optional<fs::path> SetClaimAside(const fs::path& folder, const std::string& claim,
                                      const std::string& taker) {
    const bool own = claim == taker;
    const fs::path aside = AsidePath(folder, taker);
    for (int look = 1;; ++look) {
        if (ReadClaim(folder) == claim) {
            if (RenameNoReplace(HolderPath(folder), aside) == kFileOk) {
                if (ClaimIn(aside) == claim)
                    return aside;
                // Another line took its place between the look and the rename.
                RenameNoReplace(aside, HolderPath(folder));
                return std::nullopt;
            }
        } else if (!own) {
            return std::nullopt;
        }
        if (own) {
            if (std::optional<fs::path> back = TakeOwnClaimBack(folder, claim))
                return back;
        }
        if (!own || look >= kOwnClaimLooks)
            return std::nullopt;
        std::this_thread::sleep_for(kOwnClaimPause);
    }
}

// Whether the holder file holds `claim`, or an aside holds it where another
// workstation set it aside meanwhile (SetClaimAside takes it back there).
bool ClaimStands(const fs::path& folder, const std::string& claim) {
    for (int look = 1;; ++look) {
        if (const std::optional<std::string> found = ReadClaim(folder); found == claim)
            return true;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (IsAsideName(LowerAscii(it->path().filename().string())) && ClaimIn(it->path()) == claim)
                return true;
        }
        if (ReadClaim(folder) || look >= kOwnClaimLooks)
            return false;
        std::this_thread::sleep_for(kOwnClaimPause);
    }
}

namespace {

// The names a holder of an earlier version gave the table for a moment as
// it freed it, in the shared folder itself ("cntrl-drop." or "cntrl-stray."
// and its token): the held table while its held name was dropped, and the
// free name taken back by a holder that found it may have lost its lock.
// Neither starts with "cntrl.", so no workstation takes either for the
// table itself; one left behind is given its name back.
constexpr std::string_view kDropPrefix = "cntrl-drop.";
constexpr std::string_view kStrayPrefix = "cntrl-stray.";

// A holder's place: a folder of its own beside the table, named by its
// claim's token ("cntrl-place." and the token); one taken away by a breaker
// is renamed "cntrl-fenced." + the breaker's token + "." + the holder's.
constexpr std::string_view kPlacePrefix = "cntrl-place.";
constexpr std::string_view kFencedPrefix = "cntrl-fenced.";

}  // namespace

fs::path PlacePath(const fs::path& folder, const std::string& claim) {
    return folder / (std::string(kPlacePrefix) + claim.substr(0, 16));
}

namespace {

// The draft of a place of files: the place's name and this.
constexpr std::string_view kFileDraftSuffix = ".new";

// What follows the place's prefix in a place's name, or the fenced prefix
// and the breaker's token in a fenced one's: the holder's token, and for a
// place of files the draft's suffix.
std::string PlaceRest(const std::string& lowerName) {
    if (lowerName.starts_with(kPlacePrefix))
        return lowerName.substr(kPlacePrefix.size());
    const std::string fenced = lowerName.substr(kFencedPrefix.size());
    const std::size_t dot = fenced.find('.');
    return dot == std::string::npos ? std::string() : fenced.substr(dot + 1);
}

// The table a place holds (`entry` the place under its own or a fenced
// name): in a folder, under the held name; of files, the place itself,
// never its draft.
std::optional<fs::path> TableInPlace(const fs::path& entry) {
    if (IsFolder(entry)) {
        const fs::path table = entry / kUserTableHeldFile;
        return IsFile(table) ? std::optional(table) : std::nullopt;
    }
    const std::string rest = PlaceRest(LowerAscii(entry.filename().string()));
    if (IsFile(entry) && !rest.empty() && rest.find('.') == std::string::npos)
        return entry;
    return std::nullopt;
}

}  // namespace

PlaceOpened OpenPlace(const fs::path& folder, const std::string& claim) {
    const fs::path place = PlacePath(folder, claim);
    const int made = MakeFolder(place);
    if (made == kPermissionDenied)
        return PlaceOpened::NoFolders;
    return made == kFileOk && IsFolder(place) && ClaimStands(folder, claim) ? PlaceOpened::Folder
                                                                            : PlaceOpened::Lost;
}

int OpenFilePlace(const fs::path& folder, const std::string& claim) {
    return WriteNewTextFile(DraftPath(folder, claim, Place::Files), {});
}

void ClosePlace(const fs::path& folder, const std::string& claim, Place kind) {
    if (kind == Place::Folder)
        RemoveFolderTree(PlacePath(folder, claim));
    else
        RemoveFile(DraftPath(folder, claim, Place::Files));
}

std::optional<fs::path> PlacedTable(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!LowerAscii(it->path().filename().string()).starts_with(kPlacePrefix))
            continue;
        if (std::optional<fs::path> table = TableInPlace(it->path()))
            return table;
    }
    return std::nullopt;
}

void FenceOtherPlaces(const fs::path& folder, const std::string& claim) {
    const std::string own = LowerAscii(claim.substr(0, 16));
    std::vector<fs::path> places;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = LowerAscii(it->path().filename().string());
        if (name.starts_with(kFencedPrefix) ||
            (name.starts_with(kPlacePrefix) && PlaceRest(name).substr(0, own.size()) != own))
            places.push_back(it->path());
    }
    for (const fs::path& place : places) {
        const std::string name = place.filename().string();
        fs::path fenced = place;
        if (LowerAscii(name).starts_with(kPlacePrefix)) {
            fenced = folder / (std::string(kFencedPrefix) + claim.substr(0, 16) + "." +
                               name.substr(kPlacePrefix.size()));
            if (RenameNoReplace(place, fenced) != kFileOk) {
                // A file system that moves folders only by the plain rename:
                // the fenced name is this holder's own, where nothing stands.
                std::error_code moved;
                fs::rename(place, fenced, moved);
                if (moved)
                    continue;
            }
        }
        // The table its holder held in a place of files, or was moving
        // between its names, stopped there: the held name, unless the table
        // stands under one of its names.
        const std::optional<fs::path> table = TableInPlace(fenced);
        if (table && !PathExists(folder / kUserTableHeldFile) && !PathExists(folder / kUserTableFile))
            RenameNoReplace(*table, folder / kUserTableHeldFile);
        RemoveFolderTree(fenced);
    }
}

// When neither of the table's names stands, a holder's moment between them
// (a release stopped there, or stalled past the stale age and still going)
// holds the table: it gets back the name it had, the held name for a
// dropped one (whoever held it holds it again; a lock left so is broken when
// stale), the free name for one taken back. True when a name was given back.
bool RestoreTableNames(const fs::path& folder) {
    const fs::path held = folder / kUserTableHeldFile;
    const fs::path table = folder / kUserTableFile;
    if (PathExists(held) || PathExists(table) || PlacedTable(folder))
        return false;
    std::vector<std::pair<fs::path, fs::path>> moments;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = LowerAscii(it->path().filename().string());
        if (name.starts_with(kDropPrefix))
            moments.insert(moments.begin(), {it->path(), held});
        else if (name.starts_with(kStrayPrefix))
            moments.push_back({it->path(), table});
    }
    for (const auto& [moment, name] : moments) {
        if (IsFile(moment) && RenameNoReplace(moment, name) == kFileOk)
            return true;
    }
    return false;
}

// The new table a holder writes before it takes the held table's place:
// in its place, so that a holder whose lock was broken while it stalled
// never writes where the new holder's table stands.
fs::path DraftPath(const fs::path& folder, const std::string& claim, Place kind) {
    const fs::path place = PlacePath(folder, claim);
    if (kind == Place::Files)
        return place.string() + std::string(kFileDraftSuffix);
    return place / "cntrl-new.tmp";
}

namespace {

// What a holder stopped part way leaves beside the lock: lines set aside,
// drafts of a new table (and the temporary files they were written
// through), a restored table not yet in place.
bool IsLeftLockFile(std::string_view name) {
    const std::string lower = LowerAscii(name);
    return IsAsideName(lower) || lower.starts_with("cntrl-new.") || lower == "cntrl-restore.tmp" ||
           (IsAtomicWriteTempName(lower) && lower.starts_with(".cntrl"));
}

// A holder's moment between the table's names that was left behind: only
// where it is a second name of a file that stands under another name too,
// never the table's one name.
bool IsLeftSecondName(std::string_view name, const fs::path& path) {
    const std::string lower = LowerAscii(name);
    return (lower.starts_with(kDropPrefix) || lower.starts_with(kStrayPrefix)) && NameCount(path) > 1;
}

}  // namespace

// Taken by a new holder: what stopped holders left, once it has stood
// unchanged for the stale age on the shared folder's clock (a holder that
// lost its lock while it stalled may still be at work on its own).
void RemoveLeftLockFiles(const fs::path& folder) {
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsLeftLockFile(name) || IsLeftSecondName(name, it->path()))
            left.push_back(it->path());
    }
    for (const fs::path& file : left) {
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(file, FileStamp::Changed);
        if (age && *age > StaleHoldAge())
            RemoveFile(file);
    }
}

// Whether a claim set aside under `aside` was written so lately that no
// workstation can yet have broken the lock it held: a lock is broken only
// once its holder's line, or the lock without one, has stood for the stale
// age (Stale), and the claim is the oldest of these. Half the stale age
// leaves room for clocks that run apart. False when the age cannot be read.
bool ClaimStillYoung(const fs::path& aside) {
    const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(aside, FileStamp::Written);
    return age && *age < StaleHoldAge() / 2;
}

// Puts the new table `draft` in the place of the held table, while the
// holder's claim (set aside under `aside`) is still young. The two names are
// exchanged in one step, and the claim's age is looked at after it: a holder
// stalled before or inside the step (a share that did not answer) finds its
// claim old, and gives the table it took its place back, where it is still
// there. Where the file system cannot exchange names, the age is looked at
// before the step. Afterwards the draft's name holds the old table, or the
// new one taken back. 0 when the new table stands as "cntrl.hld".
int PutTableInPlace(const fs::path& folder, const fs::path& draft, const fs::path& aside) {
    const fs::path held = folder / kUserTableHeldFile;
    struct stat drafted {};
    if (::lstat(draft.c_str(), &drafted) != 0)
        return kFileNotFound;
    bool cannot = false;
    const int exchanged = ExchangeNames(draft, held, cannot);
    if (cannot)
        return ClaimStillYoung(aside) ? RenameOver(draft, held) : kFileNotFound;
    if (exchanged != kFileOk)
        return exchanged;
    if (ClaimStillYoung(aside))
        return kFileOk;
    // A workstation that broke the lock took this holder's place away after
    // the new table stood, and holds it: the change is made. The old table
    // goes back only from the place, so never once the place was taken.
    if (!IsFolder(draft.parent_path()))
        return kFileOk;
    struct stat placed {};
    if (::lstat(held.c_str(), &placed) != 0 || placed.st_dev != drafted.st_dev ||
        placed.st_ino != drafted.st_ino)
        return kFileNotFound;
    return ExchangeNames(draft, held, cannot) == kFileOk ? kFileNotFound : kFileOk;
}

namespace {

// Gives the held table its free name by moving it through the holder's
// place, where the file system keeps no second names: the table is moved
// into the place and from there to the free name. A look at the claim's age
// between the steps gives the held name back where it grew old. 0 when the
// table stands free.
int FreeHeldTableByMoving(const fs::path& folder, const fs::path& aside, const std::string& claim) {
    const fs::path held = folder / kUserTableHeldFile;
    const fs::path placed = PlacePath(folder, claim) / kUserTableHeldFile;
    if (const int moved = RenameNoReplace(held, placed); moved != kFileOk)
        return moved;
    if (!ClaimStillYoung(aside)) {
        RenameNoReplace(placed, held);
        return kFileNotFound;
    }
    const int freed = RenameNoReplace(placed, folder / kUserTableFile);
    if (freed != kFileOk)
        RenameNoReplace(placed, held);
    return freed;
}

// A holder that gave the held table its free name, and then found its line
// old (a workstation of an earlier kind may have broken the lock by the
// table's names alone), takes the free name back into its place: never once
// a workstation that broke the lock took the place away. A second name, or a
// table the held one has replaced since, goes; the table itself, freed
// meanwhile, is put back.
void TakeBackFreeName(const fs::path& folder, const std::string& claim) {
    const fs::path table = folder / kUserTableFile;
    const fs::path taken = PlacePath(folder, claim) / kUserTableFile;
    if (RenameNoReplace(table, taken) != kFileOk)
        return;
    if (NameCount(taken) > 1 || IsFile(folder / kUserTableHeldFile) ||
        RenameNoReplace(taken, table) == kFileAlreadyExists)
        RemoveFile(taken);
}

}  // namespace

// Gives the held table its free name for the holder of `claim`, whose claim
// is set aside under `aside`. Each name is given or taken through the
// holder's place: the free name as a second name made there first, the held
// name dropped by moving it there. A workstation that breaks the lock takes
// every other holder's place away before it acts, so each step of a holder
// stopped past the stale age finds no place and fails rather than lands on
// the table another holds; a holder that finds its claim old between its
// steps (a workstation of an earlier kind may have broken the lock by the
// table's names alone) undoes only from its place. Once the held name is
// dropped the table stands free: nothing is put back over what other
// workstations have written since. 0 when the table stands free.
int FreeHeldTable(const fs::path& folder, const fs::path& aside, const std::string& claim) {
    const fs::path held = folder / kUserTableHeldFile;
    const fs::path table = folder / kUserTableFile;
    const fs::path place = PlacePath(folder, claim);
    const fs::path staged = place / kUserTableFile;
    const fs::path dropped = place / kUserTableHeldFile;
    bool cannot = false;
    const int linked = LinkNoReplace(held, staged, cannot);
    if (cannot)
        return FreeHeldTableByMoving(folder, aside, claim);
    if (linked != kFileOk)
        return linked;
    if (!ClaimStillYoung(aside)) {
        RemoveFile(staged);
        return kFileNotFound;
    }
    if (const int freed = RenameNoReplace(staged, table); freed != kFileOk) {
        RemoveFile(staged);
        return freed;
    }
    if (!ClaimStillYoung(aside)) {
        TakeBackFreeName(folder, claim);
        return kFileNotFound;
    }
    if (const int moved = RenameNoReplace(held, dropped); moved != kFileOk)
        return moved;
    if (!ClaimStillYoung(aside)) {
        // An earlier kind of workstation that broke the lock may have held
        // the table under the name just dropped: it gets it back, from the
        // place, that is unless this program's next holder took the place.
        if (RenameNoReplace(dropped, held) != kFileOk)
            RemoveFile(dropped);
        return kFileNotFound;
    }
    RemoveFile(dropped);
    return kFileOk;
}

}  // namespace varsen::tablelock
