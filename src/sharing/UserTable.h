#pragma once
// The user table of the shared folder ("cntrl.csv", named "cntrl.hld" while
// a workstation holds its lock) as the publisher reads it to know who sent a
// file: read without taking the lock, one user a line, no header line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

inline constexpr std::string_view kUserTableFile = "cntrl.csv";
inline constexpr std::string_view kUserTableHeldFile = "cntrl.hld";

struct UserTableLine {
    std::string userName;       // the id typed at log-on
    std::string alternativeId;  // a second id that may be typed instead
    std::string digest;         // the password digest
    std::string level;          // the level word: its first three letters give the highest role
};

// The table of `sharedFolder`: "cntrl.csv", or "cntrl.hld" while it is held.
// nullopt when neither is there or the file cannot be read. A line with
// fewer than four fields leaves the missing ones empty; empty lines are
// passed over.
std::optional<std::vector<UserTableLine>> ReadUserTable(const std::filesystem::path& sharedFolder);

// The first line whose user name or alternative id equals `id`, letter case
// ignored; null when none does or `id` is empty.
const UserTableLine* FindUser(const std::vector<UserTableLine>& table, std::string_view id);

}  // namespace varsen
