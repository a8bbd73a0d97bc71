#include "sharing/UserTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "base/FileSystem.h"
#include "base/RenameOver.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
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

// Between two looks at a lock held by another workstation.
constexpr std::chrono::milliseconds kLockPoll{100};
// How many passes find no form of the table before it counts as lost.
constexpr int kLooksForALostTable = 3;

fs::path HolderPath(const fs::path& folder) {
    return folder / std::string(kUserTableHolderFile);
}

// A line no other workstation writes: who takes the lock, and a random
// token of this taking.
std::string NewClaim(const Workspace& ws) {
    std::random_device random;
    const std::uint64_t token = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(token));
    const std::string who = !ws.paths.UserId.empty() ? ws.paths.UserId : ws.paths.ProfileUserName;
    return std::string(text) + "," + std::to_string(::getpid()) + "," + who;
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

// What stands under the holder file's name: nothing, a holder's line, or
// an entry no holder writes (a folder, a link), which no workstation can
// ever replace with its own line.
struct Holder {
    enum class Kind { None, Line, Wrong } kind = Kind::None;
    std::string claim;
};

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

// A breaker that took a live holder's line aside by mistake puts it back
// within moments; the holder looks again this often before it counts its
// lock as lost.
constexpr int kOwnClaimLooks = 20;
constexpr std::chrono::milliseconds kOwnClaimPause{5};

// A holder's line set aside: "cntrl-holder." + the taker's token + ".aside".
constexpr std::string_view kAsidePrefix = "cntrl-holder.";
constexpr std::string_view kAsideSuffix = ".aside";

bool IsAsideName(std::string_view name) {
    return name.starts_with(kAsidePrefix) && name.ends_with(kAsideSuffix) &&
           name.size() > kAsidePrefix.size() + kAsideSuffix.size();
}

// Sets the holder file aside when it holds `claim`. It is first given a
// name of this taker's own, so that of a release and a break that meet, or
// of two breaks, one only gets it; another claim found so is put back. The
// name it now bears, or nullopt. The taker removes it once its renames of
// the table are done: while it stands, the lock it came from counts as held
// (UnclaimedAge).
std::optional<fs::path> SetClaimAside(const fs::path& folder, const std::string& claim,
                                      const std::string& taker) {
    if (ReadClaim(folder) != claim && claim != taker)
        return std::nullopt;
    const fs::path aside =
        folder / (std::string(kAsidePrefix) + taker.substr(0, 16) + std::string(kAsideSuffix));
    int looks = claim == taker ? kOwnClaimLooks : 1;
    while (RenameNoReplace(HolderPath(folder), aside) != kFileOk) {
        if (--looks <= 0)
            return std::nullopt;
        std::this_thread::sleep_for(kOwnClaimPause);
    }
    if (ClaimIn(aside) == claim)
        return aside;
    RenameNoReplace(aside, HolderPath(folder));
    return std::nullopt;
}

// Whether the holder file holds `claim`: a breaker that set a live holder's
// line aside by mistake puts it back within moments.
bool ClaimStands(const fs::path& folder, const std::string& claim) {
    for (int look = 1;; ++look) {
        if (const std::optional<std::string> found = ReadClaim(folder))
            return *found == claim;
        if (look >= kOwnClaimLooks)
            return false;
        std::this_thread::sleep_for(kOwnClaimPause);
    }
}

// The new table a holder writes before it takes the held table's place:
// under a name of its own, so that a holder whose lock was broken while it
// stalled never writes where the new holder's table stands.
fs::path DraftPath(const fs::path& folder, const std::string& claim) {
    return folder / ("cntrl-new." + claim.substr(0, 16) + ".tmp");
}

// What a holder stopped part way leaves beside the lock: lines set aside,
// drafts of a new table (and the temporary files they were written
// through), a restored table not yet in place.
bool IsLeftLockFile(std::string_view name) {
    const std::string lower = LowerAscii(name);
    return IsAsideName(lower) || lower.starts_with("cntrl-new.") || lower == "cntrl-restore.tmp" ||
           (IsAtomicWriteTempName(lower) && lower.starts_with(".cntrl"));
}

// Taken by a new holder: what stopped holders left, once it has stood
// unchanged for the stale age on the shared folder's clock (a holder that
// lost its lock while it stalled may still be at work on its own).
void RemoveLeftLockFiles(const fs::path& folder) {
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsLeftLockFile(it->path().filename().string()))
            left.push_back(it->path());
    }
    for (const fs::path& file : left) {
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(file, FileStamp::Changed);
        if (age && *age > StaleHoldAge())
            RemoveFile(file);
    }
}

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
    return ReadUserTableFile(folder_ / kUserTableHeldFile);
}

namespace {

constexpr std::string_view kLockTakenByAnother =
    "The lock on the network control file was taken by another workstation while this one held it; it "
    "was left to that workstation";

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
    struct stat placed {};
    if (::lstat(held.c_str(), &placed) == 0 && placed.st_dev == drafted.st_dev &&
        placed.st_ino == drafted.st_ino)
        ExchangeNames(draft, held, cannot);
    return kFileNotFound;
}

// Gives "cntrl.hld" its free name for a holder whose claim is set aside
// under `aside`. A holder stalled before or inside the rename finds its
// claim old afterwards: the lock may have been broken and taken meanwhile,
// and the name is given back to whoever holds it now. 0 when the table
// stands free.
int FreeHeldTable(const fs::path& folder, const fs::path& aside) {
    const fs::path held = folder / kUserTableHeldFile;
    const fs::path table = folder / kUserTableFile;
    const int freed = RenameNoReplace(held, table);
    if (freed != kFileOk || ClaimStillYoung(aside))
        return freed;
    RenameNoReplace(table, held);
    return kFileNotFound;
}

}  // namespace

int UserTableLock::Release() {
    if (!held_)
        return 0;
    held_ = false;
    const std::optional<fs::path> aside = SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
        return kFileNotFound;
    }
    const int freed = FreeHeldTable(folder_, *aside);
    if (freed != kFileOk)
        AppendEvent(*ws_, std::string(kLockTakenByAnother));
    RemoveFile(*aside);
    return freed;
}

int UserTableLock::Replace(const std::vector<UserTableLine>& table) {
    if (!held_)
        return kFileNotFound;
    // A holder whose lock was broken while it stalled writes nothing.
    if (!ClaimStands(folder_, claim_)) {
        held_ = false;
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        return kFileNotFound;
    }
    const std::vector<std::string> lines = UserTableLines(table);
    const fs::path draft = DraftPath(folder_, claim_);
    if (int error = WriteTextFileAtomic(draft, lines)) {
        RemoveFile(draft);
        Release();
        return error;
    }
    held_ = false;
    const std::optional<fs::path> aside = SetClaimAside(folder_, claim_, claim_);
    if (!aside) {
        // Broken and taken while the new table was written: it is not
        // ours to put in place.
        RemoveFile(draft);
        AppendEvent(*ws_, "The network control file was not rewritten: " + std::string(kLockTakenByAnother));
        return kFileNotFound;
    }
    // The new table takes the held table's place in one step, and then its
    // free name: the table is never missing, and a stop between leaves the
    // new table held, as a lock without its holder's line.
    const int placed = PutTableInPlace(folder_, draft, *aside);
    RemoveFile(draft);
    if (placed != kFileOk) {
        RemoveFile(*aside);
        AppendEvent(*ws_,
                    "The network control file was not rewritten: its lock was held so long that another "
                    "workstation may have taken it");
        return placed;
    }
    // The new table stands: the change is made, whoever gives the table its
    // free name. This holder does, while its claim is young; a workstation
    // that broke the lock meanwhile holds it, and frees it itself.
    if (FreeHeldTable(folder_, *aside) != kFileOk)
        AppendEvent(*ws_, "The new network control file is in place; " + std::string(kLockTakenByAnother));
    RemoveFile(*aside);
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
    std::optional<std::chrono::milliseconds> age =
        AgeOnFolderClock(shared / kUserTableHeldFile, FileStamp::Changed);
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; age && !ec && it != end; it.increment(ec)) {
        if (!IsAsideName(LowerAscii(it->path().filename().string())))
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
        seen.claim ? AgeOnFolderClock(HolderPath(shared)) : UnclaimedAge(shared);
    return age && *age > limit;
}

// Breaks the stale lock seen and takes it over: the old holder's line is
// taken away (only when it is still the one seen) and this workstation's
// put in its place. A stale lock beside a free table gives way to the table.
// False when the lock changed meanwhile, or another workstation broke it
// first.
bool BreakStaleLock(Workspace& ws, const fs::path& shared, const Sighting& seen, const std::string& claim) {
    std::optional<fs::path> aside;
    if (seen.claim && !(aside = SetClaimAside(shared, *seen.claim, claim)))
        return false;
    const bool created = CreateClaim(shared, claim);
    if (aside)
        RemoveFile(*aside);
    if (!created)
        return false;
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    if (IsFile(table)) {
        RemoveFile(held);
        // A workstation that names the table "cntrl.hld" meanwhile finds
        // this holder's line and waits.
        RenameNoReplace(table, held);
    }
    if (!IsFile(held)) {
        if (const std::optional<fs::path> own = SetClaimAside(shared, claim, claim))
            RemoveFile(*own);
        return false;
    }
    AppendEvent(ws,
                "The lock on the network control file was broken: it was held by " +
                    (seen.claim ? ClaimOwner(*seen.claim) : std::string("a workstation that left no name")) +
                    " for longer than a copy takes");
    Trace(ws, "   A stale lock on cntrl.hld was broken");
    return true;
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
        std::this_thread::sleep_for(kLockPoll);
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

}  // namespace

UserTableLock TestCntrlHld(Workspace& ws, const fs::path& shared) {
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    const fs::path fresh = shared / kUserTableNewFile;
    const std::string claim = NewClaim(ws);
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
        if (!IsFile(held)) {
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
                if (renamed == kFileOk && CreateClaim(shared, claim)) {
                    RemoveLeftLockFiles(shared);
                    return UserTableLock(ws, shared, claim);
                }
                if (refused(renamed))
                    return UserTableLock();
                if (renamed == kFileOk && HolderStaysWrong(shared)) {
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
            } else if (++passesWithoutTable < kLooksForALostTable) {
                std::this_thread::sleep_for(kLockPoll);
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
        const Holder holder = ReadHolder(shared);
        if (holder.kind == Holder::Kind::Wrong && HolderStaysWrong(shared)) {
            // Nobody can hold it: the table gets its free name back.
            RenameNoReplace(held, table);
            TellWrongHolder(ws, shared);
            return UserTableLock();
        }
        const Sighting now{holder.kind == Holder::Kind::Line ? std::optional(holder.claim) : std::nullopt,
                           std::chrono::steady_clock::now()};
        if (!seen || seen->claim != now.claim)
            seen = now;
        if (Stale(shared, *seen)) {
            if (BreakStaleLock(ws, shared, *seen, claim)) {
                RemoveLeftLockFiles(shared);
                return UserTableLock(ws, shared, claim);
            }
            seen.reset();
            continue;
        }
        ws.Windows().ShowTimedNotice(ws, std::string(kUserTableHeldNotice));
        std::this_thread::sleep_for(kLockPoll);
    }
}

}  // namespace varsen
