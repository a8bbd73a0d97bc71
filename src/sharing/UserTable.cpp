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

UserTableLock::UserTableLock(Workspace& ws, fs::path sharedFolder, std::string claim)
    : ws_(&ws), folder_(std::move(sharedFolder)), claim_(std::move(claim)), held_(true) {}

UserTableLock::~UserTableLock() {
    Release();
}

UserTableLock::UserTableLock(UserTableLock&& other) noexcept
    : ws_(other.ws_),
      folder_(std::move(other.folder_)),
      claim_(std::move(other.claim_)),
      held_(std::exchange(other.held_, false)) {}

UserTableLock& UserTableLock::operator=(UserTableLock&& other) noexcept {
    if (this != &other) {
        Release();
        ws_ = other.ws_;
        folder_ = std::move(other.folder_);
        claim_ = std::move(other.claim_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

std::optional<std::vector<UserTableLine>> UserTableLock::Read() const {
    if (!held_)
        return std::nullopt;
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
    const std::optional<fs::path> aside = tablelock::SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
        tablelock::ClosePlace(folder_, claim_);
        return kFileNotFound;
    }
    const int freed = tablelock::FreeHeldTable(folder_, *aside, claim_);
    if (freed != kFileOk)
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
    RemoveFile(*aside);
    tablelock::ClosePlace(folder_, claim_);
    return freed;
}

int UserTableLock::Replace(const std::vector<UserTableLine>& table) {
    if (!held_)
        return kFileNotFound;
    // A holder whose lock was broken while it stalled writes nothing.
    if (!tablelock::ClaimStands(folder_, claim_)) {
        held_ = false;
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        tablelock::ClosePlace(folder_, claim_);
        return kFileNotFound;
    }
    const std::vector<std::string> lines = UserTableLines(table);
    const fs::path draft = tablelock::DraftPath(folder_, claim_);
    if (int error = WriteTextFileAtomic(draft, lines)) {
        RemoveFile(draft);
        Release();
        return error;
    }
    held_ = false;
    const std::optional<fs::path> aside = tablelock::SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        // Broken and taken while the new table was written: it is not
        // ours to put in place.
        tablelock::ClosePlace(folder_, claim_);
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        return kFileNotFound;
    }
    // The new table takes the held table's place in one step, and then its
    // free name: the table is never missing, and a stop between leaves the
    // new table held, as a lock without its holder's line.
    const int placed = tablelock::PutTableInPlace(folder_, draft, *aside);
    RemoveFile(draft);
    if (placed != kFileOk) {
        RemoveFile(*aside);
        tablelock::ClosePlace(folder_, claim_);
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
    tablelock::ClosePlace(folder_, claim_);
    // The program folder's copy follows the table it was taken from: a
    // digest or password replaced here is not left there.
    if (!ws_->paths.BasePath.empty())
        WriteTextFileAtomic(ws_->paths.BasePath / std::string(kUserTableCopy), lines);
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

// How a lock this workstation has just claimed settled: held; lost (the
// lock went elsewhere meanwhile); or without a place, where the shared
// folder lets no folder be made in it, and the table was given back.
enum class Settled { Held, Lost, NoPlace };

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
    const bool settled = tablelock::OpenPlace(shared, claim);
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
    // Still this workstation's, but no place could be made: the table is
    // given back its free name (where nobody took the claim meanwhile), so
    // that the lock is not taken again and again for ever.
    const bool noPlace = !settled && !IsFolder(place) && tablelock::ClaimStands(shared, claim);
    if (const std::optional<fs::path> own = tablelock::SetClaimAside(shared, claim, claim)) {
        if (noPlace)
            RenameNoReplace(held, table);
        RemoveFile(*own);
    }
    tablelock::ClosePlace(shared, claim);
    return noPlace ? Settled::NoPlace : Settled::Lost;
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
    if (const Settled settled = SettleHeldTable(shared, claim); settled != Settled::Held)
        return settled;
    AppendEvent(ws, "The lock on the network control file was broken: it was held by " +
                        (seen.claim ? tablelock::ClaimOwner(*seen.claim)
                                    : std::string("a workstation that left no name")) +
                        " for longer than a copy takes");
    Trace(ws, "   A stale lock on cntrl.hld was broken");
    return Settled::Held;
}

}  // namespace

bool RestoreUserTableFromCopy(Workspace& ws, const fs::path& shared, const fs::path& copy) {
    SiteState site;
    if (LoadSiteFile(ws.paths, site).status != SiteLoadStatus::Loaded)
        return false;
    if (AskVerificationCode(ws.platform, site, std::string(kRestoreCodePrompt),
                            std::string(kNetworkingErrorTitle)) != CodeAnswer::Accepted)
        return false;
    const std::optional<std::string> bytes = ReadFileBytes(copy);
    if (!bytes)
        return false;
    // Written beside the table under a name of its own, then given the
    // table's name only where no table has appeared meanwhile.
    const fs::path draft = shared / "cntrl-restore.tmp";
    if (WriteFileAtomic(draft, *bytes) != kFileOk) {
        RemoveFile(draft);
        return false;
    }
    const int moved = RenameNoReplace(draft, shared / kUserTableFile);
    RemoveFile(draft);
    if (moved != kFileOk && moved != kFileAlreadyExists)
        return false;
    AppendEvent(ws, "Net control file restored", 55);
    Tell(ws.platform, std::string(kUserTableRestored));
    return true;
}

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

// The shared folder lets no folder be made in it, which the lock needs:
// the lock is not taken.
UserTableLock NoPlace(Workspace& ws) {
    AppendEvent(ws, "The network control file cannot be locked: no folder can be made in the shared folder");
    Trace(ws, "   No folder can be made in the shared folder: the lock cannot be taken");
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
                    if (const Settled settled = SettleHeldTable(shared, claim); settled != Settled::Held) {
                        if (settled == Settled::NoPlace)
                            return NoPlace(ws);
                        continue;
                    }
                    tablelock::RemoveLeftLockFiles(shared);
                    return UserTableLock(ws, shared, claim);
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
                const fs::path localCopy = ResolveFileName(ws.paths.BasePath, kUserTableFile);
                if (IsFile(localCopy)) {
                    Trace(ws, "   NO it isn't here. We will get a fresh copy from the BasePath Dir.");
                    if (RestoreUserTableFromCopy(ws, shared, localCopy))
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
            if (broke == Settled::Held) {
                tablelock::RemoveLeftLockFiles(shared);
                return UserTableLock(ws, shared, claim);
            }
            if (broke == Settled::NoPlace)
                return NoPlace(ws);
            seen.reset();
            continue;
        }
        ws.Windows().ShowTimedNotice(ws, std::string(kUserTableHeldNotice));
        std::this_thread::sleep_for(tablelock::kLockPoll);
    }
}

}  // namespace varsen
