#pragma once
// The files the user table's lock is made of in the shared folder, beside
// the table's own names ("cntrl.csv" free, "cntrl.hld" held): the holder's
// line, lines set aside by a release or a break under way, the new table a
// holder drafts, and the names a holder gives the table for a moment as it
// gives it back. Every step that changes them is one rename, link or
// creation that one workstation only can make; a holder stalled past the
// stale age, whose lock another broke meanwhile, undoes what it did
// without ever letting the table stand free under the new holder.
// For the lock itself (sharing/UserTable.h) only.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

namespace tablelock {

// Between two looks at a lock held by another workstation.
inline constexpr std::chrono::milliseconds kLockPoll{100};

// The holder file (kUserTableHolderFile) of `folder`.
std::filesystem::path HolderPath(const std::filesystem::path& folder);

// A line no other workstation writes: who takes the lock, and a random
// token of this taking.
std::string NewClaim(const Workspace& ws);

// The line of a holder file; nullopt when there is none, or when what stands
// under its name is no plain file of one name (ReadFileBytes).
std::optional<std::string> ClaimIn(const std::filesystem::path& file);
std::optional<std::string> ReadClaim(const std::filesystem::path& folder);

// What stands under the holder file's name: nothing, a holder's line, or
// an entry no holder writes (a folder, a link), which no workstation can
// ever replace with its own line.
struct Holder {
    enum class Kind { None, Line, Wrong } kind = Kind::None;
    std::string claim;
};
Holder ReadHolder(const std::filesystem::path& folder);

// A wrong entry that is still there a moment later: a holder's file is a
// file of a second name only while a file system without a no-replace
// rename moves it.
bool HolderStaysWrong(const std::filesystem::path& folder);

// The name of the claim: who wrote it, for the event log.
std::string ClaimOwner(const std::string& claim);

// Writes `claim` as the holder file, only when there is none: of two
// workstations that claim one lock, one only succeeds.
bool CreateClaim(const std::filesystem::path& folder, const std::string& claim);

// Whether `name` (lower case) is that of a holder's line set aside.
bool IsAsideName(std::string_view name);

// Sets the holder file aside when it holds `claim`, under a name of the
// taker's own; a holder taking its own line aside (`taker` == `claim`) also
// finds it where another set it aside meanwhile. The name it now bears, or
// nullopt. While it stands, the lock it came from counts as held.
std::optional<std::filesystem::path> SetClaimAside(const std::filesystem::path& folder,
                                                   const std::string& claim, const std::string& taker);

// Whether the holder file holds `claim`, or an aside holds it where another
// workstation set it aside meanwhile.
bool ClaimStands(const std::filesystem::path& folder, const std::string& claim);

// When neither of the table's names stands, a holder's moment between them
// (a release stopped there, or stalled past the stale age and still going)
// holds the table: it gets back the name it had. True when a name was given
// back.
bool RestoreTableNames(const std::filesystem::path& folder);

// A holder that gave the held table its free name as a second name, and
// then found its line old, takes the free name back, never removing a free
// table that the holder of the moment made of it meanwhile.
void TakeBackFreeName(const std::filesystem::path& folder, const std::string& claim);

// The new table a holder writes before it takes the held table's place:
// under a name of its own, so that a holder whose lock was broken while it
// stalled never writes where the new holder's table stands.
std::filesystem::path DraftPath(const std::filesystem::path& folder, const std::string& claim);

// Taken by a new holder: what stopped holders left, once it has stood
// unchanged for the stale age on the shared folder's clock.
void RemoveLeftLockFiles(const std::filesystem::path& folder);

// Whether a claim set aside under `aside` was written so lately that no
// workstation can yet have broken the lock it held.
bool ClaimStillYoung(const std::filesystem::path& aside);

// Puts the new table `draft` in the place of the held table, while the
// holder's claim (set aside under `aside`) is still young. 0 when the new
// table stands as "cntrl.hld".
int PutTableInPlace(const std::filesystem::path& folder, const std::filesystem::path& draft,
                    const std::filesystem::path& aside);

// Gives the held table its free name for the holder of `claim`, whose claim
// is set aside under `aside`. 0 when the table stands free.
int FreeHeldTable(const std::filesystem::path& folder, const std::filesystem::path& aside,
                  const std::string& claim);

}  // namespace tablelock
}  // namespace varsen
