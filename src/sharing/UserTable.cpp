#include "sharing/UserTable.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTableCopies.h"
#include "sharing/UserTableNames.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace fs = std::filesystem;

std::optional<std::vector<UserTableLine>> ReadUserTable(const fs::path& sharedFolder) {
    if (sharedFolder.empty())
        return std::nullopt;
    // A free table wins over a lock left behind beside it.
    for (std::string_view name : {kUserTableFile, kUserTableHeldFile}) {
        const fs::path path = ResolveFileName(sharedFolder, name);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            continue;
        if (std::optional<std::vector<UserTableLine>> table = ReadUserTableFile(path))
            return table;
    }
    // Held in a holder's place of files (sharing/UserTableNames.h).
    if (const std::optional<fs::path> placed = tablelock::PlacedTable(sharedFolder))
        return ReadUserTableFile(*placed);
    return std::nullopt;
}

std::optional<std::vector<UserTableLine>> ReadUserTableFile(const fs::path& path) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    std::vector<UserTableLine> table;
    for (const std::string& line : *lines) {
        if (TrimBlanks(line).empty())
            continue;
        std::vector<std::string> fields = ReadCsvLine(line);
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        table.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return table;
}

std::vector<std::string> UserTableLines(const std::vector<UserTableLine>& table) {
    std::vector<std::string> lines;
    lines.reserve(table.size());
    for (const UserTableLine& user : table)
        lines.push_back(CsvLineKeepingBlanks({user.userName, user.alternativeId, user.digest, user.level}));
    return lines;
}

const UserTableLine* FindUser(const std::vector<UserTableLine>& table, std::string_view id) {
    if (id.empty())
        return nullptr;
    const std::string wanted = LowerAscii(id);
    for (const UserTableLine& user : table) {
        if (LowerAscii(user.userName) == wanted || LowerAscii(user.alternativeId) == wanted)
            return &user;
    }
    return nullptr;
}

const UserTableLine* FindSender(const std::vector<UserTableLine>& table, std::string_view senderId) {
    if (senderId.empty())
        return nullptr;
    const std::string wanted = LowerAscii(senderId);
    for (const UserTableLine& user : table) {
        if (LowerAscii(user.userName) == wanted)
            return &user;
    }
    return nullptr;
}

// ---- The lock ----

namespace {

// How many passes find no form of the table before it counts as lost.
constexpr int kLooksForALostTable = 3;

}  // namespace

UserTableLock::UserTableLock(Workspace& ws, fs::path sharedFolder, std::string claim, bool placeOfFiles)
    : ws_(&ws),
      folder_(std::move(sharedFolder)),
      claim_(std::move(claim)),
      held_(true),
      placeOfFiles_(placeOfFiles) {}

UserTableLock::~UserTableLock() {
    Release();
}

UserTableLock::UserTableLock(UserTableLock&& other) noexcept
    : ws_(other.ws_),
      folder_(std::move(other.folder_)),
      claim_(std::move(other.claim_)),
      held_(std::exchange(other.held_, false)),
      placeOfFiles_(other.placeOfFiles_) {}

UserTableLock& UserTableLock::operator=(UserTableLock&& other) noexcept {
    if (this != &other) {
        Release();
        ws_ = other.ws_;
        folder_ = std::move(other.folder_);
        claim_ = std::move(other.claim_);
        held_ = std::exchange(other.held_, false);
        placeOfFiles_ = other.placeOfFiles_;
    }
    return *this;
}

std::optional<std::vector<UserTableLine>> UserTableLock::Read() const {
    if (!held_)
        return std::nullopt;
    if (placeOfFiles_)
        return ReadUserTableFile(tablelock::PlacePath(folder_, claim_));
    // A holder stalled past the stale age may have taken the held name away
    // for a moment as it went on: it is given back first.
    const fs::path held = folder_ / kUserTableHeldFile;
    if (!IsFile(held))
        tablelock::RestoreTableNames(folder_);
    return ReadUserTableFile(held);
}

namespace {

constexpr std::string_view kLockTakenByAnother =
    "The lock on the network control file was taken by another workstation while this one held it; it "
    "was left to that workstation";

}  // namespace

int UserTableLock::Release() {
    if (!held_)
        return 0;
    held_ = false;
    const tablelock::Place kind = placeOfFiles_ ? tablelock::Place::Files : tablelock::Place::Folder;
    const std::optional<fs::path> aside = tablelock::SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
        tablelock::ClosePlace(folder_, claim_, kind);
        return kFileNotFound;
    }
    // From a place of files the table takes its free name in one step: a
    // holder whose place a breaker took away renames nothing.
    const int freed = placeOfFiles_
                          ? RenameNoReplace(tablelock::PlacePath(folder_, claim_), folder_ / kUserTableFile)
                          : tablelock::FreeHeldTable(folder_, *aside, claim_);
    if (freed != kFileOk)
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
    RemoveFile(*aside);
    tablelock::ClosePlace(folder_, claim_, kind);
    return freed;
}

int UserTableLock::Replace(const std::vector<UserTableLine>& table) {
    if (!held_)
        return kFileNotFound;
    const tablelock::Place kind = placeOfFiles_ ? tablelock::Place::Files : tablelock::Place::Folder;
    // A holder whose lock was broken while it stalled writes nothing.
    if (!tablelock::ClaimStands(folder_, claim_)) {
        held_ = false;
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        tablelock::ClosePlace(folder_, claim_, kind);
        return kFileNotFound;
    }
    const std::vector<std::string> lines = UserTableLines(table);
    const fs::path draft = tablelock::DraftPath(folder_, claim_, kind);
    // A draft of files was made when the lock was taken, and is filled in
    // place: one a breaker took away is not made again.
    const int drafted =
        placeOfFiles_ ? FillFileInPlace(draft, JoinCrlf(lines)) : WriteTextFileAtomic(draft, lines);
    if (drafted != kFileOk) {
        if (!placeOfFiles_)
            RemoveFile(draft);
        Release();
        return drafted;
    }
    held_ = false;
    const std::optional<fs::path> aside = tablelock::SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        // Broken and taken while the new table was written: it is not
        // ours to put in place.
        tablelock::ClosePlace(folder_, claim_, kind);
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        return kFileNotFound;
    }
    // The copies of the table (sharing/UserTableCopies.h) say when it was
    // seen so: before it is put in place, never later than it stood.
    const std::optional<std::chrono::nanoseconds> seenAt = FolderClockNow(folder_);
    if (placeOfFiles_) {
        // The new table takes the free name from its draft in one step,
        // and the held one goes from the place: a holder whose place a
        // breaker took away puts nothing in place.
        const fs::path place = tablelock::PlacePath(folder_, claim_);
        const int freed = RenameNoReplace(draft, folder_ / kUserTableFile);
        if (freed == kFileOk)
            RemoveFile(place);
        RemoveFile(*aside);
        tablelock::ClosePlace(folder_, claim_, kind);
        if (freed != kFileOk) {
            AppendEvent(*ws_,
                        "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
            return kFileNotFound;
        }
        KeepUserTableCopies(*ws_, folder_, lines, seenAt);
        return kFileOk;
    }
    // The new table takes the held table's place in one step, and then its
    // free name: the table is never missing, and a stop between leaves the
    // new table held, as a lock without its holder's line.
    const int placed = tablelock::PutTableInPlace(folder_, draft, *aside);
    RemoveFile(draft);
    if (placed != kFileOk) {
        RemoveFile(*aside);
        tablelock::ClosePlace(folder_, claim_, kind);
        AppendEvent(*ws_,
                    "The network control file was not rewritten: its lock was held so long that another "
                    "workstation may have taken it");
        return placed;
    }
    // The new table stands: the change is made, whoever gives the table its
    // free name. This holder does, while its claim is young; a workstation
    // that broke the lock meanwhile holds it, and frees it itself.
    if (tablelock::FreeHeldTable(folder_, *aside, claim_) != kFileOk)
        AppendEvent(*ws_, "The new network control file is in place; " + std::string(kLockTakenByAnother));
    RemoveFile(*aside);
    tablelock::ClosePlace(folder_, claim_, kind);
    KeepUserTableCopies(*ws_, folder_, lines, seenAt);
    return kFileOk;
}

namespace {

// The table is lost and there is nothing to restore it from. Yes turns
// networking off and ends the program; No returns.
void OfferToTurnNetworkingOff(Workspace& ws) {
    MessageRequest question;
    question.text = std::string(kUserTableLostQuestion) + ws.paths.SharingPath + "\n\n" +
                    std::string(kTurnOffNetworkingQuestion);
    question.title = std::string(kNetworkingErrorTitle);
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Question;
    if (Ask(ws.platform, question) != MsgAnswer::Yes)
        return;
    CloseAllFiles(ws);
    const fs::path work = ws.paths.WorkingDir;
    const fs::path off = ResolveFileName(work, kOldSharingFile);
    if (IsFile(off))
        RemoveFile(off);
    RenameNoReplace(ResolveFileName(work, kSharingFile), work / kOldSharingFile);
    Tell(ws.platform, std::string(kRelaunchNotice));
    Trace(ws, "The control file is missing ... we are turning all sharing off and shutting down.");
    EndProgram(ws);
}

// What a workstation waiting for the lock has seen of it: the holder's
// line (empty while "cntrl.hld" has no holder file), and since when.
struct Sighting {
    std::optional<std::string> claim;
    std::chrono::steady_clock::time_point since;
};

// How long a lock has been without a holder's line, on the shared folder's
// clock: since the table took the name "cntrl.hld", or since a holder's
// line was last set aside beside it (a release, a rewrite or a break under
// way), whichever came later. nullopt when the clock cannot be read.
std::optional<std::chrono::milliseconds> UnclaimedAge(const fs::path& shared) {
    const fs::path held = shared / kUserTableHeldFile;
    std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(
        IsFile(held) ? held : tablelock::PlacedTable(shared).value_or(held), FileStamp::Changed);
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; age && !ec && it != end; it.increment(ec)) {
        if (!tablelock::IsAsideName(LowerAscii(it->path().filename().string())))
            continue;
        if (const std::optional<std::chrono::milliseconds> aside =
                AgeOnFolderClock(it->path(), FileStamp::Changed))
            age = std::min(*age, *aside);
    }
    return age;
}

// A lock held by another workstation is stale when its holder's line, or
// the lock itself where it has no line, is older than StaleHoldAge on the
// shared folder's clock, or when it has been seen unchanged for that long.
// The folder's clock is what every workstation reads alike: one that starts
// again and again, sooner than the stale age, still sees a lock left behind
// grow old.
bool Stale(const fs::path& shared, const Sighting& seen) {
    const std::chrono::milliseconds limit = StaleHoldAge();
    if (std::chrono::steady_clock::now() - seen.since > limit)
        return true;
    const std::optional<std::chrono::milliseconds> age =
        seen.claim ? AgeOnFolderClock(tablelock::HolderPath(shared)) : UnclaimedAge(shared);
    return age && *age > limit;
}

// How a lock this workstation has just claimed settled: held, through a
// place that is a folder or one made of files; lost (the lock went
// elsewhere meanwhile); or without a place, where the shared folder lets
// no file be made in it either, and the table was given back.
enum class Settled { Held, HeldInFiles, Lost, NoPlace };

bool IsHeld(Settled settled) {
    return settled == Settled::Held || settled == Settled::HeldInFiles;
}

// Lets go of a lock this workstation claimed and could not settle: the
// claim is set aside and the place closed; where nobody took the claim
// meanwhile and no place could be made, the table is given back its free
// name, so that the lock is not taken again and again for ever.
Settled LetGo(const fs::path& shared, const std::string& claim, tablelock::Place kind, bool noPlace) {
    if (const std::optional<fs::path> own = tablelock::SetClaimAside(shared, claim, claim)) {
        if (noPlace)
            RenameNoReplace(shared / kUserTableHeldFile, shared / kUserTableFile);
        RemoveFile(*own);
    }
    tablelock::ClosePlace(shared, claim, kind);
    return noPlace ? Settled::NoPlace : Settled::Lost;
}

// Settles a lock in a place of files, where the shared folder lets no
// folder be made: the draft is made first, then the held table moves to the
// place's name (a free table beside a stale lock takes it, the stale one set
// aside and removed), and the claim must still stand after both. A breaker
// that came meanwhile takes both away, or finds the table back under its
// held name.
Settled SettleInFiles(const fs::path& shared, const std::string& claim) {
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    const fs::path place = tablelock::PlacePath(shared, claim);
    if (tablelock::OpenFilePlace(shared, claim) != kFileOk)
        return LetGo(shared, claim, tablelock::Place::Files, tablelock::ClaimStands(shared, claim));
    int moved = kFileNotFound;
    if (IsFile(table)) {
        const fs::path stale = place.string() + ".old";
        RenameNoReplace(held, stale);
        moved = RenameNoReplace(table, place);
        RemoveFile(stale);
    } else {
        moved = RenameNoReplace(held, place);
    }
    if (moved == kFileOk && tablelock::ClaimStands(shared, claim))
        return Settled::HeldInFiles;
    // The table goes back under its held name, unless a breaker took it
    // from the place first.
    if (moved == kFileOk && !PathExists(held) && !PathExists(table))
        RenameNoReplace(place, held);
    return LetGo(shared, claim, tablelock::Place::Files, false);
}

// Settles a lock this workstation has just claimed: every other holder's
// place is taken away before this one acts, its own place is made, and the
// table stands held, a free table beside a stale lock taking the held name
// (through the place, as a holder changes the table's names). Else the claim
// and the place are let go.
Settled SettleHeldTable(const fs::path& shared, const std::string& claim) {
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    const fs::path place = tablelock::PlacePath(shared, claim);
    tablelock::FenceOtherPlaces(shared, claim);
    const tablelock::PlaceOpened opened = tablelock::OpenPlace(shared, claim);
    if (opened == tablelock::PlaceOpened::NoFolders)
        return SettleInFiles(shared, claim);
    const bool settled = opened == tablelock::PlaceOpened::Folder;
    if (settled && IsFile(table)) {
        // A workstation that names the table "cntrl.hld" meanwhile finds
        // this holder's line and waits.
        if (IsFile(held))
            RenameNoReplace(held, place / "cntrl-stale.hld");
        if (RenameNoReplace(table, place / kUserTableHeldFile) == kFileOk &&
            RenameNoReplace(place / kUserTableHeldFile, held) != kFileOk)
            RenameNoReplace(place / kUserTableHeldFile, table);
    }
    if (settled && IsFile(held))
        return Settled::Held;
    // Still this workstation's, but no place could be made.
    const bool noPlace = !settled && !IsFolder(place) && tablelock::ClaimStands(shared, claim);
    return LetGo(shared, claim, tablelock::Place::Folder, noPlace);
}

// Breaks the stale lock seen and takes it over: the old holder's line is
// taken away (only when it is still the one seen) and this workstation's
// put in its place. A stale lock beside a free table gives way to the table.
// Lost when the lock changed meanwhile, or another workstation broke it
// first.
Settled BreakStaleLock(Workspace& ws, const fs::path& shared, const Sighting& seen,
                       const std::string& claim) {
    std::optional<fs::path> aside;
    if (seen.claim && !(aside = tablelock::SetClaimAside(shared, *seen.claim, claim)))
        return Settled::Lost;
    const bool created = tablelock::CreateClaim(shared, claim);
    if (aside)
        RemoveFile(*aside);
    if (!created)
        return Settled::Lost;
    const Settled settled = SettleHeldTable(shared, claim);
    if (!IsHeld(settled))
        return settled;
    AppendEvent(ws, "The lock on the network control file was broken: it was held by " +
                        (seen.claim ? tablelock::ClaimOwner(*seen.claim)
                                    : std::string("a workstation that left no name")) +
                        " for longer than a copy takes");
    Trace(ws, "   A stale lock on cntrl.hld was broken");
    return settled;
}

}  // namespace

namespace {

// The first file of `folder` named "cntrl.*" (letter case ignored), in any
// of its forms, as one listing of the folder shows it.
std::optional<fs::path> ListUserTable(const fs::path& folder) {
    constexpr std::string_view pattern = "cntrl.";
    std::error_code ec;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = LowerAscii(it->path().filename().string());
        if (!name.starts_with(pattern) || !IsFile(it->path()))
            continue;
        if (!found || it->path().filename() < found->filename())
            found = it->path();
    }
    return found;
}

}  // namespace

std::optional<fs::path> FindUserTable(const fs::path& folder) {
    if (folder.empty())
        return std::nullopt;
    for (int pass = 1;; ++pass) {
        if (std::optional<fs::path> found = ListUserTable(folder))
            return found;
        if (std::optional<fs::path> placed = tablelock::PlacedTable(folder))
            return placed;
        if (pass >= kLooksForALostTable)
            return std::nullopt;
        std::this_thread::sleep_for(tablelock::kLockPoll);
    }
}

namespace {

// The lock can never be taken while something other than a holder's line
// stands under the holder file's name: the user is told what to remove.
void TellWrongHolder(Workspace& ws, const fs::path& shared) {
    AppendEvent(ws, "The network control file cannot be locked: " + std::string(kUserTableHolderFile) +
                        " in the shared folder is no plain file");
    Trace(ws, "   cntrl-holder.txt is no plain file: the lock cannot be taken");
    Tell(ws.platform, std::string(kWrongHolderMessage) + PathShown(shared) + std::string(kWrongHolderAdvice),
         std::string(kNetworkingErrorTitle), MsgIcon::Exclamation);
}

// The shared folder lets no file be made in it beside the table, which the
// lock needs: the lock is not taken, and the user is told what the share
// needs.
UserTableLock NoPlace(Workspace& ws, const fs::path& shared) {
    AppendEvent(ws, "The network control file cannot be locked: no file can be made in the shared folder");
    Trace(ws, "   No file can be made in the shared folder: the lock cannot be taken");
    Tell(ws.platform,
         std::string(kNoLockRightsMessage) + PathShown(shared) + std::string(kNoLockRightsAdvice),
         std::string(kNetworkingErrorTitle), MsgIcon::Exclamation);
    return UserTableLock();
}

}  // namespace

UserTableLock TestCntrlHld(Workspace& ws, const fs::path& shared) {
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    const fs::path fresh = shared / kUserTableNewFile;
    const std::string claim = tablelock::NewClaim(ws);
    std::optional<Sighting> seen;
    // The table moves between its names while it is looked for (taken,
    // released, rewritten): passes that find none of them look again
    // before the table counts as lost.
    int passesWithoutTable = 0;
    // A rename the shared folder refuses (no right to rename, the share
    // gone) would be tried for ever: the lock is not taken.
    const auto refused = [&](int error) {
        if (error == kFileOk || error == kFileNotFound || error == kFileAlreadyExists)
            return false;
        Trace(ws, "   cntrl.csv could not be renamed: " + FileErrorText(error));
        return true;
    };
    for (;;) {
        Trace(ws, "Testing for cntrl.hld -- see if someone else is logging on right now.");
        // A holder moving the table between its names has it in its place.
        if (!IsFile(held) && (IsFile(table) || !tablelock::PlacedTable(shared))) {
            seen.reset();
            Trace(ws, "Test to see if file name is cntrl.csv");
            if (IsFile(table)) {
                passesWithoutTable = 0;
                Trace(ws, "   Yes it is. Rename it to cntrl.hld");
                // The rename is the test-and-set: one workstation gets the
                // table. Its line in the holder file follows; a workstation
                // that broke a lock left without a holder may have written
                // its own there first, and then holds it.
                const int renamed = RenameNoReplace(table, held);
                if (renamed == kFileOk && tablelock::CreateClaim(shared, claim)) {
                    const Settled settled = SettleHeldTable(shared, claim);
                    if (settled == Settled::NoPlace)
                        return NoPlace(ws, shared);
                    if (!IsHeld(settled))
                        continue;
                    tablelock::RemoveLeftLockFiles(shared);
                    return UserTableLock(ws, shared, claim, settled == Settled::HeldInFiles);
                }
                if (refused(renamed))
                    return UserTableLock();
                if (renamed == kFileOk && tablelock::HolderStaysWrong(shared)) {
                    RenameNoReplace(held, table);
                    TellWrongHolder(ws, shared);
                    return UserTableLock();
                }
            } else if (IsFile(fresh)) {
                passesWithoutTable = 0;
                // An interrupted rewrite becomes the table; another
                // workstation may have made it so first.
                if (refused(RenameNoReplace(fresh, table)))
                    return UserTableLock();
            } else if (tablelock::RestoreTableNames(shared)) {
                // A holder's moment between the table's names, stopped there.
                passesWithoutTable = 0;
            } else if (++passesWithoutTable < kLooksForALostTable) {
                std::this_thread::sleep_for(tablelock::kLockPoll);
            } else {
                passesWithoutTable = 0;
                if (HasUserTableCopy(ws, shared, PersonsCopy::Offered)) {
                    Trace(ws, "   NO it isn't here. We will get a fresh copy from the BasePath Dir.");
                    if (RestoreNewestUserTableCopy(ws, shared, PersonsCopy::Offered))
                        continue;
                }
                OfferToTurnNetworkingOff(ws);
                return UserTableLock();
            }
            continue;
        }
        passesWithoutTable = 0;
        Trace(ws, "   Yes - file is in use");
        const tablelock::Holder holder = tablelock::ReadHolder(shared);
        if (holder.kind == tablelock::Holder::Kind::Wrong && tablelock::HolderStaysWrong(shared)) {
            // Nobody can hold it: the table gets its free name back.
            RenameNoReplace(held, table);
            TellWrongHolder(ws, shared);
            return UserTableLock();
        }
        const Sighting now{
            holder.kind == tablelock::Holder::Kind::Line ? std::optional(holder.claim) : std::nullopt,
            std::chrono::steady_clock::now()};
        if (!seen || seen->claim != now.claim)
            seen = now;
        if (Stale(shared, *seen)) {
            const Settled broke = BreakStaleLock(ws, shared, *seen, claim);
            if (IsHeld(broke)) {
                tablelock::RemoveLeftLockFiles(shared);
                return UserTableLock(ws, shared, claim, broke == Settled::HeldInFiles);
            }
            if (broke == Settled::NoPlace)
                return NoPlace(ws, shared);
            seen.reset();
            continue;
        }
        ws.Windows().ShowTimedNotice(ws, std::string(kUserTableHeldNotice));
        std::this_thread::sleep_for(tablelock::kLockPoll);
    }
}

}  // namespace varsen
