#include "sharing/UserTable.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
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
        lines.push_back(CsvLine({user.userName, user.alternativeId, user.digest, user.level}));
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

// ---- The lock ----

namespace {

bool Names(const UserTableLine& user, const std::string& wantedLower) {
    return LowerAscii(user.userName) == wantedLower || LowerAscii(user.alternativeId) == wantedLower;
}

}  // namespace

UserTableLock::UserTableLock(fs::path sharedFolder) : folder_(std::move(sharedFolder)), held_(true) {}

UserTableLock::~UserTableLock() {
    Release();
}

UserTableLock::UserTableLock(UserTableLock&& other) noexcept
    : folder_(std::move(other.folder_)), held_(std::exchange(other.held_, false)) {}

UserTableLock& UserTableLock::operator=(UserTableLock&& other) noexcept {
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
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
    return RenameNoReplace(folder_ / kUserTableHeldFile, folder_ / kUserTableFile);
}

int UserTableLock::Replace(const std::vector<UserTableLine>& table) {
    if (!held_)
        return kFileNotFound;
    const fs::path fresh = folder_ / kUserTableNewFile;
    if (int error = WriteTextFileAtomic(fresh, UserTableLines(table))) {
        RemoveFile(fresh);
        Release();
        return error;
    }
    // From here the new table is whole: a stop before its rename leaves it
    // to become the table at the next lock.
    held_ = false;
    if (int error = RemoveFile(folder_ / kUserTableHeldFile))
        return error;
    return RenameNoReplace(fresh, folder_ / kUserTableFile);
}

namespace {

// Copies the program folder's table into the shared folder and drops a lock
// left there; the user is told. False when the copy could not be made.
bool RestoreUserTable(Workspace& ws, const fs::path& shared, const fs::path& localCopy) {
    std::error_code ec;
    fs::copy_file(localCopy, shared / kUserTableFile, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    if (IsFile(shared / kUserTableHeldFile))
        RemoveFile(shared / kUserTableHeldFile);
    Tell(ws.platform, std::string(kUserTableRestored));
    return true;
}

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

}  // namespace

UserTableLock TestCntrlHld(Workspace& ws, const fs::path& shared) {
    const fs::path held = shared / kUserTableHeldFile;
    const fs::path table = shared / kUserTableFile;
    const fs::path fresh = shared / kUserTableNewFile;
    const fs::path localCopy = ResolveFileName(ws.paths.BasePath, kUserTableFile);
    int sightings = kUserTableSightings;
    for (;;) {
        Trace(ws, "Testing for cntrl.hld -- see if someone else is logging on right now.");
        bool seenHeld = IsFile(held);
        if (!seenHeld) {
            Trace(ws, "Test to see if file name is cntrl.csv");
            if (IsFile(table)) {
                Trace(ws, "   Yes it is. Rename it to cntrl.hld");
                if (RenameNoReplace(table, held) == 0)
                    return UserTableLock(shared);
                // Another workstation took it first.
                seenHeld = true;
            } else if (IsFile(fresh)) {
                // Another workstation may have made it the table first.
                if (RenameNoReplace(fresh, table) == 0 || IsFile(table))
                    continue;
                OfferToTurnNetworkingOff(ws);
                return UserTableLock();
            } else if (!IsFile(localCopy)) {
                OfferToTurnNetworkingOff(ws);
                return UserTableLock();
            } else {
                Trace(ws, "   NO it isn't here. We will get a fresh copy from the BasePath Dir.");
                // A copy that cannot be made would be tried pass after pass.
                if (RestoreUserTable(ws, shared, localCopy))
                    continue;
                OfferToTurnNetworkingOff(ws);
                return UserTableLock();
            }
        }
        Trace(ws, "   Yes - file is in use");
        if (--sightings != 0) {
            ws.Windows().ShowTimedNotice(ws, std::string(kUserTableHeldNotice));
            continue;
        }
        // Held through all the waits: the holder has gone away.
        if (IsFile(table))
            RemoveFile(held);
        else if (!IsFile(localCopy))
            RenameNoReplace(held, table);
        else if (!RestoreUserTable(ws, shared, localCopy)) {
            OfferToTurnNetworkingOff(ws);
            return UserTableLock();
        }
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

// Gives every line naming `id` a hash of `password` and writes the table.
PasswordOutcome StorePassword(UserTableLock& lock, std::vector<UserTableLine>& table, std::string_view id,
                              std::string_view password, HashCost cost) {
    const std::optional<std::string> hash = HashVerificationCode(password, cost);
    if (!hash) {
        lock.Release();
        return PasswordOutcome::Failed;
    }
    const std::string wanted = LowerAscii(id);
    for (UserTableLine& user : table) {
        if (Names(user, wanted))
            user.digest = *hash;
    }
    return lock.Replace(table) == 0 ? PasswordOutcome::Done : PasswordOutcome::Failed;
}

// The held table and its first line naming `id`; the outcome when there is
// none (the lock then released).
std::optional<PasswordOutcome> HeldUser(UserTableLock& lock, std::string_view id,
                                        std::vector<UserTableLine>& table, const UserTableLine*& user) {
    if (!lock.Held())
        return PasswordOutcome::NotHeld;
    std::optional<std::vector<UserTableLine>> read = lock.Read();
    if (!read) {
        lock.Release();
        return PasswordOutcome::Failed;
    }
    table = std::move(*read);
    user = FindUser(table, id);
    if (!user) {
        lock.Release();
        return PasswordOutcome::UnknownUser;
    }
    return std::nullopt;
}

}  // namespace

PasswordOutcome UpgradePassword(UserTableLock& lock, std::string_view id, std::string_view typed,
                                HashCost cost) {
    std::vector<UserTableLine> table;
    const UserTableLine* user = nullptr;
    if (std::optional<PasswordOutcome> early = HeldUser(lock, id, table, user))
        return *early;
    if (!CheckUserPassword(*user, typed)) {
        lock.Release();
        return PasswordOutcome::Refused;
    }
    if (PasswordKindOf(*user) == PasswordKind::Hashed) {
        lock.Release();
        return PasswordOutcome::Done;
    }
    return StorePassword(lock, table, id, typed, cost);
}

PasswordOutcome ChangePassword(UserTableLock& lock, std::string_view id, std::string_view oldPassword,
                               std::string_view newPassword, HashCost cost) {
    std::vector<UserTableLine> table;
    const UserTableLine* user = nullptr;
    if (std::optional<PasswordOutcome> early = HeldUser(lock, id, table, user))
        return *early;
    if (!CheckUserPassword(*user, oldPassword)) {
        lock.Release();
        return PasswordOutcome::Refused;
    }
    return StorePassword(lock, table, id, newPassword, cost);
}

bool MaySetFirstPassword(const SiteState& site, const UserTableLine& user,
                         std::string_view verificationCode) {
    return PasswordKindOf(user) == PasswordKind::NotSet && CheckVerificationCode(site, verificationCode);
}

PasswordOutcome SetFirstPassword(UserTableLock& lock, const SiteState& site, std::string_view id,
                                 std::string_view newPassword, std::string_view verificationCode,
                                 HashCost cost) {
    std::vector<UserTableLine> table;
    const UserTableLine* user = nullptr;
    if (std::optional<PasswordOutcome> early = HeldUser(lock, id, table, user))
        return *early;
    if (!MaySetFirstPassword(site, *user, verificationCode)) {
        lock.Release();
        return PasswordOutcome::Refused;
    }
    return StorePassword(lock, table, id, newPassword, cost);
}

}  // namespace varsen
