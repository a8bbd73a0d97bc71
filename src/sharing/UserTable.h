#pragma once
// The user table of the shared folder ("cntrl.csv", named "cntrl.hld" while
// a workstation holds its lock): one user a line, no header line, four
// fields (user name, alternative id, password field, level word) through the
// one CSV codec. The publisher reads it without the lock to know who sent a
// file; the log-on and the password change take the lock (TestCntrlHld).
//
// The password field holds, for a user who has not set a password, the
// alternative id; for a password set by this system, a salted Argon2id hash
// (written quoted, since the hash text holds commas); in a table written
// before, the old keyless digest (Encrypted), which is accepted once and
// then replaced by a hash. No password is ever logged, traced or shown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/Secrets.h"

namespace varsen {

struct Workspace;
struct SiteState;

inline constexpr std::string_view kUserTableFile = "cntrl.csv";
inline constexpr std::string_view kUserTableHeldFile = "cntrl.hld";
// A new table that a rewrite of an earlier version left whole: it becomes
// the table when the lock is next taken and no table stands.
inline constexpr std::string_view kUserTableNewFile = "cntrl.tmp";

inline constexpr std::string_view kUserTableHeldNotice =
    "A network file is being held by another user, please wait one moment";
inline constexpr std::string_view kUserTableRestored =
    "Networking Error, a copy of the VRS Control file was found on your computer and used to solve this "
    "problem.";
inline constexpr std::string_view kUserTableLostQuestion =
    "Your program has not been able to locate the Control file for network sharing, located in: ";
inline constexpr std::string_view kTurnOffNetworkingQuestion =
    "Would you like to turn off networking at this computer and launch again?";
inline constexpr std::string_view kNetworkingErrorTitle = "Networking Error";
inline constexpr std::string_view kRelaunchNotice = "Now please relaunch your program";
// Something other than the lock's own file stands under the holder file's
// name (kUserTableHolderFile): said between these two texts, the folder.
inline constexpr std::string_view kWrongHolderMessage =
    "The network control file cannot be locked: a folder or link named \"cntrl-holder.txt\" stands in "
    "the shared folder ";
inline constexpr std::string_view kWrongHolderAdvice =
    ", where only the lock's own file may stand. Please remove it, then log on again.";

// The shared folder lets this workstation make no file beside the table,
// which the lock needs: said between these two texts, the folder.
inline constexpr std::string_view kNoLockRightsMessage =
    "The network control file cannot be locked: this workstation may not make files in the shared folder ";
inline constexpr std::string_view kNoLockRightsAdvice =
    ". Every VRS user needs the right to make, change, rename and delete files in the shared folder. "
    "Please ask whoever looks after the network to grant it, then log on again.";

struct UserTableLine {
    std::string userName;       // the id typed at log-on
    std::string alternativeId;  // a second id that may be typed instead
    std::string digest;         // the password digest
    std::string level;          // the level word: its first three letters give the highest role
};

// The table of `sharedFolder`: "cntrl.csv", or "cntrl.hld" while it is held
// (or the table held in a holder's place of files).
// nullopt when neither is there or the file cannot be read. A line with
// fewer than four fields leaves the missing ones empty; empty lines are
// passed over.
std::optional<std::vector<UserTableLine>> ReadUserTable(const std::filesystem::path& sharedFolder);

// The lines of one table file, as ReadUserTable reads them.
std::optional<std::vector<UserTableLine>> ReadUserTableFile(const std::filesystem::path& path);
// The table as its file holds it, one line a user.
std::vector<std::string> UserTableLines(const std::vector<UserTableLine>& table);

// The first line whose user name or alternative id equals `id`, letter case
// ignored; null when none does or `id` is empty.
const UserTableLine* FindUser(const std::vector<UserTableLine>& table, std::string_view id);
// The line of the sender of a request or an entry batch: the first whose
// user name equals `senderId`, letter case ignored. The alternative id is
// for the log-on only, which sends every request under the user name: a
// sender whose name is another line's alternative id is not that user.
const UserTableLine* FindSender(const std::vector<UserTableLine>& table, std::string_view senderId);

// ---- The lock ----

// Who holds the lock: the holder writes a line of its own here (a token no
// other workstation can write) right after it gave the table the name
// "cntrl.hld", and takes it away when it lets go. Only the workstation that
// finds its own line here may release the lock or rewrite the table, and the
// line's age says how long the lock has been held.
inline constexpr std::string_view kUserTableHolderFile = "cntrl-holder.txt";
// The program folder's copy of the user table, refreshed at every start and
// whenever this workstation rewrites the table.
inline constexpr std::string_view kUserTableCopy = "VrsNet";
inline constexpr std::string_view kRestoreCodePrompt =
    "The network control file is missing from the shared folder. A copy of it was found on this computer. "
    "Enter the verification code to put the copy in its place.";

// The lock on the table of one shared folder: held while "cntrl.hld" is this
// workstation's, as the holder file says. Released when the holder goes out
// of scope, whatever path it leaves by.
class UserTableLock {
public:
    UserTableLock() = default;
    // Counts as held: "cntrl.hld" is there, or the table stands in the
    // holder's place of files (`placeOfFiles`, sharing/UserTableNames.h),
    // and the holder file holds `claim`.
    UserTableLock(Workspace& ws, std::filesystem::path sharedFolder, std::string claim,
                  bool placeOfFiles = false);
    ~UserTableLock();
    UserTableLock(UserTableLock&& other) noexcept;
    UserTableLock& operator=(UserTableLock&& other) noexcept;
    UserTableLock(const UserTableLock&) = delete;
    UserTableLock& operator=(const UserTableLock&) = delete;

    bool Held() const { return held_; }
    // The held table; nullopt when not held or unreadable.
    std::optional<std::vector<UserTableLine>> Read() const;
    // Gives "cntrl.hld" back the name "cntrl.csv", when the holder file
    // still holds this workstation's line: a lock that another workstation
    // broke and took is left to it (and the event log says so). So is one
    // whose holder's line has grown so old meanwhile that another may have
    // broken it: the name freed is given back. 0 or a file error number.
    int Release();
    // Writes `table` under a name of this holder's own, puts it in the
    // place of "cntrl.hld" and gives it the name "cntrl.csv", which releases
    // the lock; the program folder's copy is written too. A holder whose
    // lock another workstation broke and took writes nothing, and one whose
    // line has grown so old that another may have broken the lock puts
    // nothing in place (a stall before or inside the step). When the new
    // table cannot be written, or the lock is no longer this workstation's,
    // the old table is kept and the lock released (where it is still held).
    // 0 when the new table stands in the held table's place, freed by this
    // holder or by one that broke the lock since: the change is made. Else a
    // file error number.
    int Replace(const std::vector<UserTableLine>& table);

private:
    Workspace* ws_ = nullptr;
    std::filesystem::path folder_;
    std::string claim_;
    bool held_ = false;
    bool placeOfFiles_ = false;
};

// Takes the lock on the table of `sharedFolder` (the shared folder, as
// SharingPath names it), waiting with the timed notice while another
// workstation holds it. A lock is broken only when it is stale by its age as
// the copy engine judges holds (FolderClock.h): its holder's line older than
// StaleHoldAge on the shared folder's clock, a lock without a holder's line
// held (or its line set aside) that long by the same clock, or a lock seen
// unchanged for that long; the break is logged, and what stopped holders
// left beside the lock goes once it is that old. A folder or link standing
// under the holder file's name, which no holder could ever replace, is told
// (kWrongHolderMessage) and returns a lock that is not held, the table
// given back its free name. An interrupted rewrite becomes the table;
// a lost table is restored from the program folder's copy once the user has
// given the site's verification code (logged as well); with nothing to
// restore it asks whether to turn networking off (Yes ends the program; No
// returns a lock that is not held). No message waits on the user while the
// lock is held.
UserTableLock TestCntrlHld(Workspace& ws, const std::filesystem::path& sharedFolder);

// The user table in `sharedFolder` in any of its forms (free, held or being
// rewritten): the first file named "cntrl.*", letter case ignored, else the
// table a holder holds in a place of files. The table
// moves between its names as workstations take it and let it go, and one
// listing may see it under none: a folder that shows none is looked at
// again, as the lock does, before the table counts as missing.
std::optional<std::filesystem::path> FindUserTable(const std::filesystem::path& sharedFolder);

// ---- Passwords ----

// The old keyless digest of `text` (a password followed by the three level
// letters), as tables written before hold it. Used only to accept such an
// entry once; nothing new is ever digested this way.
std::string Encrypted(std::string_view text);
// The level word's first three letters in lower case.
std::string LevelLetters(std::string_view level);

enum class PasswordKind { NotSet, OldDigest, Hashed };
PasswordKind PasswordKindOf(const UserTableLine& user);

// The one password check, in constant time: a hash is verified, an old
// digest compared with the digest of the typed password. A user without a
// password matches nothing.
bool CheckUserPassword(const UserTableLine& user, std::string_view typed);

enum class PasswordOutcome {
    Done,
    UnknownUser,  // no line of the table names the id
    Refused,      // wrong password, or no verification code for a first one
    NotHeld,      // the lock is not held
    Failed,       // the table could not be read, or the new one written; the table is unchanged
    // The log-on's password is right, but the hash that was to replace the
    // old digest could not be stored.
    VerifiedNotStored,
};

// The log-on's check of `typed` against the first line of `table` (the held
// table as read) naming `id`. A line that still holds the old digest is given
// a hash of the password; no other line is touched. The lock is released in
// every case.
PasswordOutcome CheckLogOnPassword(UserTableLock& lock, std::vector<UserTableLine> table, std::string_view id,
                                   std::string_view typed, HashCost cost = HashCost::Interactive);

// A new password for the user: each line naming `id` is checked on its own,
// and only a line that `oldPassword` opens takes the new password; a line
// without a password, or with another password, keeps what it has. Refused
// when no line is opened. The lock is released in every case.
PasswordOutcome ChangePassword(UserTableLock& lock, std::string_view id, std::string_view oldPassword,
                               std::string_view newPassword, HashCost cost = HashCost::Interactive);

// The first password of a user who has none, allowed only with the site's
// verification code: knowing the id is not enough. Only the lines naming
// `id` that have no password yet take it. The lock is released in every case.
PasswordOutcome SetFirstPassword(UserTableLock& lock, const SiteState& site, std::string_view id,
                                 std::string_view newPassword, std::string_view verificationCode,
                                 HashCost cost = HashCost::Interactive);

}  // namespace varsen
