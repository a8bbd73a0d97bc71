#include "sharing/StationMarkers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/StationIdentity.h"
#include "base/Text.h"
#include "base/WorkingFolderLock.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The first field of a stamp of this version; an older version's names a
// computer there.
constexpr std::string_view kStationStamp = "station";
// The characters of the station id that tag its sign-on markers.
constexpr std::size_t kStationTagLength = 16;

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether no other program works with this workstation's working folder now:
// this one holds its lock, or nobody does.
bool NoOtherProgramHere(const Workspace& ws) {
    if (ws.folderLock.Holds(ws.paths.WorkingDir))
        return true;
    // A lock that cannot be looked at was never taken there either.
    return !WorkingFolderLockHeld(ws.paths.WorkingDir).value_or(false);
}

}  // namespace

std::string StationId(const Workspace& ws) {
    if (std::optional<std::string> id = StationIdOf(ws.paths.WorkingDir))
        return *id;
    // A working folder that keeps nothing (read only) is named by where it is.
    const std::string where = ThisComputer() + "\n" + ws.paths.WorkingDir.string();
    return Fingerprint(where) + Fingerprint(where + "\n");
}

std::string PublisherMarkerStamp(std::string_view stationId, std::string_view runId) {
    return CsvLine({std::string(kStationStamp), std::string(stationId), std::string(runId)});
}

std::string PublisherMarkerStamp(const Workspace& ws) {
    return PublisherMarkerStamp(StationId(ws), ws.RunId);
}

int PostPublisherMarker(const Workspace& ws, const fs::path& marker) {
    return WriteTextFileAtomic(marker, {PublisherMarkerStamp(ws)});
}

bool OwnPublisherMarker(const Workspace& ws, const fs::path& marker) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(marker);
    if (!lines || lines->empty())
        return false;
    const std::vector<std::string> fields = ReadCsvLine(lines->front());
    if (fields.size() != 3)
        return false;
    if (fields[0] == kStationStamp) {
        if (fields[1] != StationId(ws))
            return false;
        return fields[2] == ws.RunId || NoOtherProgramHere(ws);
    }
    // An older version's stamp: the computer, the working folder, a process id.
    if (!AllDigits(fields[2]) || fields[0] != ThisComputer() || fields[1].empty() ||
        !SameFolder(fs::path(fields[1]), ws.paths.WorkingDir))
        return false;
    return NoOtherProgramHere(ws);
}

std::optional<std::string> PublisherMarkerStation(const fs::path& marker) {
    // A station id is two fingerprints; a longer one is no id of this program.
    constexpr std::size_t kLongestStationId = 64;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(marker);
    if (!lines || lines->empty())
        return std::nullopt;
    const std::vector<std::string> fields = ReadCsvLine(lines->front());
    if (fields.size() != 3 || fields[0] != kStationStamp || fields[1].empty() ||
        fields[1].size() > kLongestStationId ||
        !std::all_of(fields[1].begin(), fields[1].end(), [](unsigned char c) { return std::isalnum(c); }))
        return std::nullopt;
    return fields[1];
}

std::optional<std::string> StationMarkerName(const Workspace& ws) {
    const std::optional<std::string> id = SafeName(ws.paths.UserId);
    if (!id)
        return std::nullopt;
    return *id + "@" + StationId(ws).substr(0, kStationTagLength);
}

std::optional<fs::path> StationFile(const Workspace& ws, const fs::path& shared, std::string_view extension) {
    const std::optional<std::string> name = StationMarkerName(ws);
    if (!name || shared.empty())
        return std::nullopt;
    return ResolveFileName(shared, *name + std::string(extension));
}

}  // namespace varsen
