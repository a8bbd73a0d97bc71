#include "sharing/UserTable.h"

#include <fcntl.h>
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

bool Names(const UserTableLine& user, const std::string& wantedLower) {
    return LowerAscii(user.userName) == wantedLower || LowerAscii(user.alternativeId) == wantedLower;
}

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

// The line of a holder file; nullopt when there is none.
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

enum class ClaimTaken { Taken, Gone, NotThisOne };

// A breaker that took a live holder's line aside by mistake puts it back
// within moments; the holder looks again this often before it counts its
// lock as lost.
constexpr int kOwnClaimLooks = 20;
constexpr std::chrono::milliseconds kOwnClaimPause{5};

// Takes the holder file away when it holds `claim`. It is first given a
// name of this taker's own, so that of a release and a break that meet, or
// of two breaks, one only gets it; another claim found so is put back.
ClaimTaken TakeClaim(const fs::path& folder, const std::string& claim, const std::string& taker) {
    if (ReadClaim(folder) != claim && claim != taker)
        return ClaimTaken::NotThisOne;
    const fs::path aside = folder / ("cntrl-holder." + taker.substr(0, 16) + ".aside");
    int looks = claim == taker ? kOwnClaimLooks : 1;
    while (RenameNoReplace(HolderPath(folder), aside) != kFileOk) {
        if (--looks <= 0)
            return ClaimTaken::Gone;
        std::this_thread::sleep_for(kOwnClaimPause);
    }
    if (ClaimIn(aside) == claim) {
        RemoveFile(aside);
        return ClaimTaken::Taken;
    }
    RenameNoReplace(aside, HolderPath(folder));
    return ClaimTaken::NotThisOne;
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

int UserTableLock::Release() {
    if (!held_)
        return 0;
    held_ = false;
    if (TakeClaim(folder_, claim_, claim_) != ClaimTaken::Taken) {
        AppendEvent(*ws_,
                    "The lock on the network control file was taken by another workstation while this "
                    "one held it; it was left to that workstation");
        return kFileNotFound;
    }
    return RenameNoReplace(folder_ / kUserTableHeldFile, folder_ / kUserTableFile);
}

int UserTableLock::Replace(const std::vector<UserTableLine>& table) {
    if (!held_)
        return kFileNotFound;
    const std::vector<std::string> lines = UserTableLines(table);
    const fs::path fresh = folder_ / kUserTableNewFile;
    if (int error = WriteTextFileAtomic(fresh, lines)) {
        RemoveFile(fresh);
        Release();
        return error;
    }
    held_ = false;
    if (TakeClaim(folder_, claim_, claim_) != ClaimTaken::Taken) {
        // Another workstation broke the lock and holds the table now: the
        // new table is not ours to put in place.
        RemoveFile(fresh);
        AppendEvent(*ws_, "The network control file was not rewritten: another workstation took its lock");
        return kFileNotFound;
    }
    // From here the new table is whole: a stop before its rename leaves it
    // to become the table at the next lock.
    if (int error = RemoveFile(folder_ / kUserTableHeldFile))
        return error;
    // A workstation that finds the new table alone makes it the table
    // itself; it may have done so already.
    if (const int moved = RenameNoReplace(fresh, folder_ / kUserTableFile);
        moved != kFileOk && moved != kFileNotFound)
        return moved;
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

// A lock held by another workstation is stale when its holder's line is
// older than StaleHoldAge on the shared folder's clock, or when it has been
// seen unchanged for that long.
bool Stale(const fs::path& shared, const Sighting& seen) {
    const std::chrono::milliseconds limit = StaleHoldAge();
    if (std::chrono::steady_clock::now() - seen.since > limit)
        return true;
    if (!seen.claim)
        return false;
    const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(HolderPath(shared));
    return age && *age > limit;
}

// Breaks the stale lock seen and takes it over: the old holder's line is
// taken away (only when it is still the one seen) and this workstation's
// put in its place. A stale lock beside a free table gives way to the table.
// False when the lock changed meanwhile, or another workstation broke it
// first.
bool BreakStaleLock(Workspace& ws, const fs::path& shared, const Sighting& seen, const std::string& claim) {
    if (seen.claim && TakeClaim(shared, *seen.claim, claim) != ClaimTaken::Taken)
        return false;
    if (!CreateClaim(shared, claim))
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
        TakeClaim(shared, claim, claim);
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
                if (renamed == kFileOk && CreateClaim(shared, claim))
                    return UserTableLock(ws, shared, claim);
                if (refused(renamed))
                    return UserTableLock();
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
        const Sighting now{ReadClaim(shared), std::chrono::steady_clock::now()};
        if (!seen || seen->claim != now.claim)
            seen = now;
        if (Stale(shared, *seen)) {
            if (BreakStaleLock(ws, shared, *seen, claim))
                return UserTableLock(ws, shared, claim);
            seen.reset();
            continue;
        }
        ws.Windows().ShowTimedNotice(ws, std::string(kUserTableHeldNotice));
        std::this_thread::sleep_for(kLockPoll);
    }
}

// ---- Passwords ----

std::string Encrypted(std::string_view text) {
    // Each step rounds to double, as the digest was first made; below 2^53
    // the arithmetic is exact.
    double accumulator = 0;
    for (char c : text) {
        accumulator += static_cast<double>(static_cast<unsigned char>(c));
        accumulator *= 10;
    }
    accumulator /= 100;
    // Fifteen significant digits, no trailing zeros; from 10^15 on the
    // exponent form with a capital E and at least two exponent digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", accumulator);
    return buffer;
}

std::string LevelLetters(std::string_view level) {
    return LowerAscii(level.substr(0, 3));
}

PasswordKind PasswordKindOf(const UserTableLine& user) {
    if (IsHashedVerificationCode(user.digest))
        return PasswordKind::Hashed;
    if (user.digest == user.alternativeId)
        return PasswordKind::NotSet;
    return PasswordKind::OldDigest;
}

bool CheckUserPassword(const UserTableLine& user, std::string_view typed) {
    switch (PasswordKindOf(user)) {
        case PasswordKind::Hashed:
            return SecretMatches(user.digest, typed);
        case PasswordKind::OldDigest:
            return SecretMatches(user.digest, Encrypted(std::string(typed) + LevelLetters(user.level)));
        case PasswordKind::NotSet:
            break;
    }
    return false;
}

namespace {

// Every outcome is given with the lock let go.
PasswordOutcome Released(UserTableLock& lock, PasswordOutcome outcome) {
    lock.Release();
    return outcome;
}

// The held table, and the outcome when it cannot be read or names no line
// for `id` (the lock then released).
std::optional<PasswordOutcome> ReadHeld(UserTableLock& lock, std::string_view id,
                                        std::vector<UserTableLine>& table) {
    if (!lock.Held())
        return PasswordOutcome::NotHeld;
    std::optional<std::vector<UserTableLine>> read = lock.Read();
    if (!read)
        return Released(lock, PasswordOutcome::Failed);
    table = std::move(*read);
    if (!FindUser(table, id))
        return Released(lock, PasswordOutcome::UnknownUser);
    return std::nullopt;
}

// Gives each line naming `id` for which `opens` holds a hash of `password`
// and writes the table. Refused when no line is opened.
PasswordOutcome StorePassword(UserTableLock& lock, std::vector<UserTableLine>& table, std::string_view id,
                              const std::function<bool(const UserTableLine&)>& opens,
                              std::string_view password, HashCost cost) {
    const std::string wanted = LowerAscii(id);
    std::vector<std::size_t> opened;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (Names(table[i], wanted) && opens(table[i]))
            opened.push_back(i);
    }
    if (opened.empty())
        return Released(lock, PasswordOutcome::Refused);
    const std::optional<std::string> hash = HashVerificationCode(password, cost);
    if (!hash)
        return Released(lock, PasswordOutcome::Failed);
    for (std::size_t i : opened)
        table[i].digest = *hash;
    return lock.Replace(table) == kFileOk ? PasswordOutcome::Done : PasswordOutcome::Failed;
}

}  // namespace

PasswordOutcome CheckLogOnPassword(UserTableLock& lock, std::vector<UserTableLine> table, std::string_view id,
                                   std::string_view typed, HashCost cost) {
    const UserTableLine* user = FindUser(table, id);
    if (!user)
        return Released(lock, PasswordOutcome::UnknownUser);
    if (!CheckUserPassword(*user, typed))
        return Released(lock, PasswordOutcome::Refused);
    if (PasswordKindOf(*user) == PasswordKind::Hashed || !lock.Held())
        return Released(lock, PasswordOutcome::Done);
    // The old digest of this line only is replaced: another line naming
    // the same id belongs to another user, or holds its own digest.
    const std::optional<std::string> hash = HashVerificationCode(typed, cost);
    if (!hash)
        return Released(lock, PasswordOutcome::VerifiedNotStored);
    const std::size_t line = static_cast<std::size_t>(user - table.data());
    table[line].digest = *hash;
    return lock.Replace(table) == kFileOk ? PasswordOutcome::Done : PasswordOutcome::VerifiedNotStored;
}

PasswordOutcome ChangePassword(UserTableLock& lock, std::string_view id, std::string_view oldPassword,
                               std::string_view newPassword, HashCost cost) {
    std::vector<UserTableLine> table;
    if (std::optional<PasswordOutcome> early = ReadHeld(lock, id, table))
        return *early;
    return StorePassword(
        lock, table, id, [&](const UserTableLine& line) { return CheckUserPassword(line, oldPassword); },
        newPassword, cost);
}

PasswordOutcome SetFirstPassword(UserTableLock& lock, const SiteState& site, std::string_view id,
                                 std::string_view newPassword, std::string_view verificationCode,
                                 HashCost cost) {
    std::vector<UserTableLine> table;
    if (std::optional<PasswordOutcome> early = ReadHeld(lock, id, table))
        return *early;
    const bool codeGiven = CheckVerificationCode(site, verificationCode);
    return StorePassword(
        lock, table, id,
        [&](const UserTableLine& line) { return codeGiven && PasswordKindOf(line) == PasswordKind::NotSet; },
        newPassword, cost);
}

}  // namespace varsen
