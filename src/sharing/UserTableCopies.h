#pragma once
// The copies of the user table that put it back when the shared folder has
// lost it. Every workstation keeps one in its program folder ("VrsNet"),
// taken at each start and whenever it rewrites the table, and posts the same
// in the shared folder ("cntrl-copy." and a tag of its station), so that a
// workstation whose own copy is older finds a newer one there. Each copy
// says when the table was seen so, on the shared folder's clock: taken
// before the table is read, or before a rewrite puts it in place, so never
// later than the table stood so. The copy of the program folder keeps the
// table's own bytes, and that moment beside it ("VrsNet.seen", with a
// fingerprint of the copy it speaks of); a copy of an earlier version, or
// the program folder's "cntrl.csv" that a person put there, says nothing
// of when, and counts as older than any that does.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// When the table in the program folder's copy ("VrsNet") was seen so.
inline constexpr std::string_view kUserTableCopySeenFile = "VrsNet.seen";
// A copy in the shared folder: this and a tag of the station that keeps it.
inline constexpr std::string_view kPostedUserTableCopyPrefix = "cntrl-copy.";

// The words a restore from a copy adds: the copy's age between these two,
// or the second form where its age is not known.
inline constexpr std::string_view kRestoredCopyAge = "The copy shows the user table as it was ";
inline constexpr std::string_view kRestoredCopyAgeAfter =
    " ago: a password set or changed since then must be set again.";
inline constexpr std::string_view kRestoredCopyAgeUnknown =
    "How old the copy is cannot be told: a password set or changed since it was made must be set again.";
// The notice when the copy put back was another workstation's.
inline constexpr std::string_view kUserTableRestoredFromPosted =
    "Networking Error, a copy of the VRS Control file kept in the shared folder by another workstation was "
    "used to solve this problem.";

// Keeps this workstation's copies of the table `bytes`, as it was seen at
// `seenAt` on the clock of the shared folder `shared` (nullopt: not known).
void KeepUserTableCopies(Workspace& ws, const std::filesystem::path& shared, std::string_view bytes,
                         std::optional<std::chrono::nanoseconds> seenAt);
// The same for the table's lines.
void KeepUserTableCopies(Workspace& ws, const std::filesystem::path& shared,
                         const std::vector<std::string>& lines,
                         std::optional<std::chrono::nanoseconds> seenAt);

// Whether the program folder's "cntrl.csv", which a person put there, is
// among the copies: the lock offers it, the start does not (it goes to the
// network-down window instead).
enum class PersonsCopy { Offered, NotOffered };

// Whether this workstation finds a copy it could put back as the table of
// `shared`: its own, or one another posted there.
bool HasUserTableCopy(const Workspace& ws, const std::filesystem::path& shared, PersonsCopy persons);

// Puts the newest copy found (this workstation's own, or one another
// posted in `shared`) in the shared folder as its table, once the user has
// given the site's verification code, and tells how old it is and that a
// password set or changed since must be set again; the event log keeps it.
// False when there is no copy, the code was not given or the table could not
// be written.
bool RestoreNewestUserTableCopy(Workspace& ws, const std::filesystem::path& shared, PersonsCopy persons);

// The age `age` in words: "12 minutes", "3 hours", "2 days".
std::string AgeInWords(std::chrono::milliseconds age);

}  // namespace varsen
