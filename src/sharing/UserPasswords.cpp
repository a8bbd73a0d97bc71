#include "sharing/UserTable.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/SiteState.h"

// The passwords of the user table: the old digest, the one check, and the
// password changes under the lock.
namespace varsen {

namespace {

bool Names(const UserTableLine& user, const std::string& wantedLower) {
    return LowerAscii(user.userName) == wantedLower || LowerAscii(user.alternativeId) == wantedLower;
}

}  // namespace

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
