#pragma once
// The markers a workstation keeps in the shared folder, and how it tells its
// own from another's.
//
// A publisher's marker ("<name>.pub") is named for the user who logged on,
// or for the workstation without a log-on, and holds a stamp: the id of the
// station (the random id its working folder keeps, base/WorkingFolderLock.h)
// and a token of the run that posted it. Names are given by people and
// repeat (one user at two workstations, a second workstation set up under
// the first one's name); the stamp does not. So a marker is a workstation's
// own only by its stamp, whatever its name. Whether the run that posted it
// still runs, the working folder's lock says: only one program at a time
// holds it, and it is free once that program has ended or died.
//
// A station id is one running program's: it claims the id at the shared
// folder (sharing/StationClaim.h).
//
// The sign-on marker and the notice of new data ("<station>.act",
// "<station>.tkl") belong to one workstation's run under one user id: the id
// and a tag of the station, so that two workstations logged on under one id
// never take or remove each other's.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// The id of this workstation's station: the one its working folder keeps.
std::string StationId(const Workspace& ws);

// The stamp of the run `runId` of the station `stationId`, as a publisher's
// marker holds it.
std::string PublisherMarkerStamp(std::string_view stationId, std::string_view runId);
// This run's stamp.
std::string PublisherMarkerStamp(const Workspace& ws);

// Writes this run's stamp as the whole of `marker`. Returns 0 or a file error.
int PostPublisherMarker(const Workspace& ws, const std::filesystem::path& marker);

// Whether `marker` is this workstation's by its stamp: posted by this run,
// or by an earlier run of this station while no other program works with its
// working folder (a run killed or closed without signing off). A marker of an
// older version names the computer, the working folder and a process: it is
// this workstation's when it names this computer and this working folder
// (reached by any path) while no other program works with the folder; its
// process id, which a restart gives to another program, says nothing. A
// marker without a readable stamp, one of another station, and one of
// another program still working with this folder stand for another
// publisher.
bool OwnPublisherMarker(const Workspace& ws, const std::filesystem::path& marker);

// The station id the stamp of the publisher's marker `marker` names:
// letters and digits, as every station id is; nullopt for a stamp of an
// older version, which names none, or one that reads as no stamp.
std::optional<std::string> PublisherMarkerStation(const std::filesystem::path& marker);

// The name (without extension) of this workstation's sign-on marker and
// notice of new data under the logged-on user id: the id made safe for a
// file name, "@" and a tag of this station ("@" is no character of a safe
// name). nullopt without a user id.
std::optional<std::string> StationMarkerName(const Workspace& ws);

// That marker or notice in `shared`, with `extension` (".act", ".tkl").
std::optional<std::filesystem::path> StationFile(const Workspace& ws, const std::filesystem::path& shared,
                                                 std::string_view extension);

// Between the user id and the tag of the station in the name of a sign-on
// marker or notice of new data (StationMarkerName).
inline constexpr std::string_view kStationTagMark = "@";

}  // namespace varsen
