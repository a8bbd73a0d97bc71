#pragma once
// Signing on to sharing against the user table: the workstation profile, the
// user look-up, the role ceiling and downgrade, the one-publisher rule, the
// sign-on marker, the sharing file and, for a publisher, the notes merge and
// the comparison with the published data set. Also the password set-up and
// change, and the turn-off of networking, as the log-on window offers them.
// The window (sharing/gui/frmLogOn) only gathers what the user typed and
// shows what these routines answer.
//
// No password is ever logged, traced or shown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/Secrets.h"

namespace varsen {

struct Workspace;

// The workstation's default user and role, in the program folder.
inline constexpr std::string_view kProfileFile = "VrsProfile";
// A leftover publisher marker that never counts as a publisher.
inline constexpr std::string_view kLeftoverPublisherMarker = "tempPub.pub";
// A newer copy of the network administration program waiting to replace it.
inline constexpr std::string_view kNetAdminProgram = "VRSNetAdmin.exe";
inline constexpr std::string_view kNetAdminUpdate = "VRSNetAdmin.tmp";
inline constexpr std::string_view kNetAdminNotAvailable =
    "The network administration program is not available on this system.";

inline constexpr std::string_view kLogOnSetUpTitle = "VRS Sharing Setup";
inline constexpr std::string_view kWrongPasswordMessage = "This password is incorrect. Please try again.";
inline constexpr std::string_view kCapsLockHint = " [Perhaps you have CAPS LOCK on.]";
inline constexpr std::string_view kUnknownUserMessage = "That UserID was not found. Please try again.";
inline constexpr std::string_view kUnknownUserToChangeMessage =
    "Unknown user. Password not changed. Please correct your name and try again.";
inline constexpr std::string_view kShortPasswordMessage =
    "Please use a minimum of 5 characters when choosing your password.";
inline constexpr std::string_view kPasswordMismatchMessage =
    "Please try again. Make sure that you enter your password exactly the same both times.";
inline constexpr std::string_view kWrongOldPasswordMessage =
    "The old password is not correct. Please try again.";
inline constexpr std::string_view kFirstPasswordCodePrompt =
    "Setting a first password needs the site's verification code. Please enter it now.";
inline constexpr std::string_view kFirstPasswordRefusedMessage =
    "The verification code is not correct. Password not set.";
inline constexpr std::string_view kNoLockMessage =
    "The network control file could not be opened. Please try again.";
inline constexpr std::string_view kPasswordNotUpdatedMessage =
    "Your password is correct and you are logged on, but the network control file could not be updated "
    "with the new form of your password. This will be tried again at your next log-on.";

// The options of the log-on window's "Status:" frame.
enum class RoleOption { None, Publisher, Editor, Contributor, Subscriber, Staff };

// The option a role or level word selects by its first three letters in
// lower case ("pub", "edi", "con", "sub", "sta"); None for any other.
RoleOption RoleOptionOf(std::string_view word);
// The role word the log-on writes: "Publish", "Edit", "Contribute",
// "Subscribe", "Staff"; empty for None.
std::string RoleWord(RoleOption option);
// The role the user may log on in: the selected option, lowered to the
// highest one the level word allows ("pub" and "edi" any, "con" Contributor,
// "sub" Subscriber, any other Staff). None stays None.
RoleOption LimitRole(RoleOption selected, std::string_view level);

struct Profile {
    std::string userName;
    std::string role;
    std::string staffCode;  // the staff mode's two lines
    std::string team;
};
// The profile of `basePath`; nullopt when there is none.
std::optional<Profile> ReadProfile(const std::filesystem::path& basePath);

// What the log-on window starts with.
struct LogOnStart {
    std::string userId;  // the profile's user, or empty
    RoleOption role = RoleOption::Subscriber;
    bool hasProfile = false;
    bool staffMode = false;
    bool netAdminPresent = false;
};
// The window's load: reads the profile into ProfileUserName and ProfileRole
// and tells the user when it is missing or its role cannot be read.
LogOnStart LoadLogOn(Workspace& ws);

// What the user typed and chose in the window.
struct LogOnForm {
    std::string userId;
    std::string password;
    std::string password2;  // "Repeat the Password:"
    RoleOption role = RoleOption::None;
    bool skipNetData = false;  // "Launch without updating data from network"
    bool setAsDefault = false;
};

enum class LogOnResult {
    LoggedOn,       // the window closes and the start-up goes on
    Stopped,        // told the user why; the window stays as it was
    FirstPassword,  // the user has no password yet: the window asks for a new one
};

struct LogOnOutcome {
    LogOnResult result = LogOnResult::Stopped;
    // FirstPassword: the option the user's level selects (None: the level
    // word cannot be read, and the window stays as it was).
    RoleOption role = RoleOption::None;
};

// The log-on. On success the profile, the marker in the shared folder, the
// sharing file, UserId and NetUserStatus are written; a publisher merges the
// notes after another publisher and fetches a newer publication. Every
// outcome but a verified password refuses.
LogOnOutcome LogOn(Workspace& ws, const LogOnForm& form, HashCost cost = HashCost::Interactive);

enum class PasswordSetResult {
    Set,        // the new password is stored and the sharing file written: Log On follows
    TryAgain,   // too short or the boxes differ: both boxes are emptied
    Refused,    // the old password or the verification code was wrong; nothing changed
    Cancelled,  // the user cancelled the question for the old password or the code
    Failed,     // told the user; the table is unchanged
};

// "Set Password": checks the two boxes, asks for the old password (or, for a
// first password, for the site's verification code), and stores a hash of
// the new password in every line naming the user. The lock on the table is
// released on every path.
PasswordSetResult SetPassword(Workspace& ws, const LogOnForm& form, HashCost cost = HashCost::Interactive);

// RegisterSharing: "sharing.txt" written with the role word of `option` and
// the shared folder.
int RegisterSharing(Workspace& ws, RoleOption option);

// The picture's hidden action: asks, and on Yes deletes "sharing.txt" and
// ends the program.
void TurnOffNetworking(Workspace& ws);

// "Network Admin": the administration program is not part of this system;
// the user is told so.
void NetworkAdmin(Workspace& ws);

}  // namespace varsen
