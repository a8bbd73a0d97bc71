#pragma once
// The files the user table's lock is made of in the shared folder, beside
// the table's own names ("cntrl.csv" free, "cntrl.hld" held): the holder's
// line, lines set aside by a release or a break under way, and each
// holder's place, a folder of its own that holds the new table it drafts
// and the names it gives the table for a moment as it gives it back (or,
// where the share lets no folder be made, files of its own: the held table
// under the place's name and the draft beside it). Every
// step that changes them is one rename, link or creation that one
// workstation only can make; a workstation that breaks the lock takes the
// other holders' places away before it acts, so a holder stalled past the
// stale age, whose lock another broke meanwhile, finds each of its later
// steps failing and never lets the table stand free under the new holder.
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

// A holder's place, through which it makes every change to the table's
// names. A workstation that breaks the lock takes every other holder's
// place away before it acts, so a holder stopped past the stale age whose
// lock was broken finds each of its later renames failing, never landing
// on the table another holds. A place is a folder of the holder's own
// beside the table; where the shared folder lets no folder be made (a share
// that grants rights to files only), it is made of files: the held table
// itself under the place's name, which the holder frees by giving it the
// table's free name, and the new table's draft beside it, made empty when
// the lock is taken and filled in place. Either way, each step that puts a
// table under one of the table's names moves a name the holder made before
// it found its claim standing, and that a breaker takes away.
enum class Place { Folder, Files };
std::filesystem::path PlacePath(const std::filesystem::path& folder, const std::string& claim);

// How making the place of a holder went.
enum class PlaceOpened {
    Folder,     // the place's folder stands, and the claim still does after it was made
    NoFolders,  // the shared folder lets no folder be made: the place is to be made of files
    Lost,       // the claim went meanwhile (a breaker took it before the place stood)
};
// Makes the folder of the place of the holder of `claim`, once it holds the
// lock.
PlaceOpened OpenPlace(const std::filesystem::path& folder, const std::string& claim);

// Makes the draft of a place of files, empty: 0 or a file error.
int OpenFilePlace(const std::filesystem::path& folder, const std::string& claim);

// Removes the holder's place and what it holds, once its work is done; of a
// place of files the draft only, never the table under the place's name.
void ClosePlace(const std::filesystem::path& folder, const std::string& claim, Place kind);

// The table a holder holds in its place of files, or stopped between two of
// its names left in its place (neither "cntrl.csv" nor "cntrl.hld" stands
// meanwhile): the lock is held.
std::optional<std::filesystem::path> PlacedTable(const std::filesystem::path& folder);

// Taken by a workstation that has just written its claim: every other
// holder's place is taken away (a table found in one becomes the held
// table, where neither of the table's names stands) and removed.
void FenceOtherPlaces(const std::filesystem::path& folder, const std::string& claim);

// The new table a holder writes before it takes the held table's place:
// in its place, so that a holder whose lock was broken while it stalled
// never writes where the new holder's table stands.
std::filesystem::path DraftPath(const std::filesystem::path& folder, const std::string& claim, Place kind);

// Taken by a new holder: what stopped holders left, once it has stood
// unchanged for the stale age on the shared folder's clock.
void RemoveLeftLockFiles(const std::filesystem::path& folder);

// Whether a claim set aside under `aside` was written so lately that no
// workstation can yet have broken the lock it held.
bool ClaimStillYoung(const std::filesystem::path& aside);

// Puts the new table `draft` in the place of the held table, while the
// holder's claim (set aside under `aside`) is still young, or where a
// workstation that broke the lock since holds it. 0 when the new table
// stands as "cntrl.hld".
int PutTableInPlace(const std::filesystem::path& folder, const std::filesystem::path& draft,
                    const std::filesystem::path& aside);

// Gives the held table its free name for the holder of `claim`, whose claim
// is set aside under `aside`, through the holder's place: a holder whose
// place was taken away renames nothing. 0 when the table stands free.
int FreeHeldTable(const std::filesystem::path& folder, const std::filesystem::path& aside,
                  const std::string& claim);

}  // namespace tablelock
}  // namespace varsen
