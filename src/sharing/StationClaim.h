#pragma once
// A station id is one running program's: the program claims it at the
// shared folder, where every program that may run with it looks, in
// "<id>.stn", and renews the claim on its own timer from then on, whatever
// its user does (a poll put off by a busy user puts off nothing of it).
//
// The claim holds the run that made it and what tells where that run was:
// the identity of the working folder's lock it held (this boot of this
// computer, its disk and node), the computer, the working folder and the
// boot, each as a fingerprint; and the run whose claim it took over, where
// it took one over. It is written whole, through a temporary file that
// takes its name, and renewed by a new stamp of the file, never of one put
// under its name meanwhile.
//
// A claim of another run is ended when it was made through the very lock
// this program holds, or by this very folder on this computer since it
// started (this program holds the folder's lock), when this folder made it
// on an earlier start of this computer (it was last renewed before the
// computer started: a restart ends every program), when it has gone
// unrenewed for kClaimGoneAge, or when it is empty or unreadable while this
// program holds the folder's lock (a program stopped while it wrote it).
// Damage is never another program: every claim is written whole under its
// name, so a running program that finds its own claim emptied, cut,
// overwritten, unreadable or with a folder or link in its place (a sync
// program, an antivirus, a person tidying the share) writes it anew and
// keeps its id, its role and its run; only a claim that reads as another
// run's makes it give way. Any other claim (another computer,
// a disk image, a folder moved and copied back) is watched at the start:
// seen renewed, another program runs as this station, and this one takes a
// new id and says so; left unrenewed, it is taken over with no word, so
// that a folder whose earlier run is gone keeps its id, its role and its
// publisher's marker. A running program that finds its claim taken over
// gives way, unless it renewed it all along and the claim names it as the
// one taken over (a computer started again a moment before it judged this
// program's claim left from before its start): it then takes its claim
// back, and the other gives way at its next renewal.
#include <chrono>
#include <filesystem>
#include <string_view>

namespace varsen {

struct Workspace;

// The claim of a station id in the shared folder: "<id>" and this.
inline constexpr std::string_view kStationClaimExtension = ".stn";
// A claim judged ended, set aside by the run that takes it over:
// "<id>-<run>" and this.
inline constexpr std::string_view kStationClaimAsideExtension = ".stx";

// How often a running program renews its claim.
inline constexpr std::chrono::seconds kClaimRenewal{30};
// A claim not renewed for this long, on the shared folder's clock, was left
// by a program that stopped: two renewals missed, and half a third.
inline constexpr std::chrono::seconds kClaimGoneAge{75};

// What the user is told when this workstation takes a new id: it saw
// another program renew the claim of its id.
inline constexpr std::string_view kStationTakenMessage =
    "VRS has found that this workstation's data folder is in use by another running VRS program, or was "
    "copied from it. This workstation goes on as a workstation of its own.";
inline constexpr std::string_view kStationTakenTitle = "Network Sharing";
// The wait window's caption while a claim is watched at the start.
inline constexpr std::string_view kClaimCheckCaption =
    "Checking whether another VRS program is running as this workstation";

enum class StationClaim {
    Held,        // this run holds the station's id at the shared folder
    TookNewId,   // another run held it: this one took a new id (the user was told)
    NotClaimed,  // no shared folder, or the claim could not be written
};

// Claims this workstation's station id at `shared` where the program starts
// to share (log-on, the publisher's start, the sharing set-up), watching a
// claim of another run that it cannot tell ended (up to kClaimGoneAge, in
// the wait window); takes a new id, and tells the user, where another
// running program holds it (only while this program holds its working
// folder's lock: without it, the folder may be that program's own). From
// then on RenewStationClaim keeps it.
StationClaim ClaimStation(Workspace& ws, const std::filesystem::path& shared);

// The claim timer's tick, and each poll: renews the claim this run holds,
// or claims the id again where the claim went or was damaged (written anew,
// no word to the user, the event log told once). A claim another run took
// over is taken back (see above), or given up, the id with it, and the user
// told: only where `mayGiveWay` (no other sharing work of this program is
// under way), else at a later tick. Nothing before ClaimStation.
void RenewStationClaim(Workspace& ws, const std::filesystem::path& shared, bool mayGiveWay);

// Gives up this run's claim at `shared`, where it still holds it (signing off).
void ReleaseStationClaim(Workspace& ws, const std::filesystem::path& shared);

// Whether the claim this run holds still names this run, as it reads now.
bool StillHoldsStationClaim(const Workspace& ws);

}  // namespace varsen
