/*
 * Gives a new workspace its school-year names and default data folders, resolves bare file names
 * against its folders, and reads time through its clock. The constructor sets neither WorkingDir
 * nor BasePath, which WorkFile, WorkFileExists and BaseFile resolve against. The clock is
 * optional, so each time helper copes with its absence.
 */
#include "store/Workspace.h"

#include <cstdlib>

#include "base/FileSystem.h"
#include "store/records/DayCode.h"

namespace varsen {

Workspace::Workspace() {
    SchoolYearNames names = NamesForSchoolYear();
    dates.StartUpDate = names.StartUpDate;
    dates.VRSDIR = names.VRSDIR;
    dates.LastYearFolder = names.LastYearFolder;
    dates.NextYearFolder = names.NextYearFolder;
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to ".", so the data root becomes "./vrs", relative to the
    // current folder.
    const std::filesystem::path homeDir(home && *home ? home : ".");
    paths.DataRoot = homeDir / "vrs";
    paths.RemovableFolder = homeDir / "varsen-diskette";
}

OwnFile Workspace::WorkFile(std::string_view name) const {
    return ResolveOwnFileName(paths.WorkingDir, name);
}

bool Workspace::WorkFileExists(std::string_view name) const {
    return FileExistsCi(paths.WorkingDir, name);
}

std::filesystem::path Workspace::BaseFile(std::string_view name) const {
    return ResolveFileName(paths.BasePath, name);
}

std::chrono::local_seconds LocalNow(const Workspace& ws) {
    if (!ws.platform.clock)
        return {};
    const LocalDateTime now = ws.platform.clock->Now();
    return std::chrono::local_days{now.date} + now.time.to_duration();
}

std::chrono::year_month_day Today(const Workspace& ws) {
    return ws.platform.clock ? ws.platform.clock->Now().date : std::chrono::year_month_day{};
}

std::optional<std::chrono::year_month_day> TodayWithoutCode(const Workspace& ws) {
    const std::chrono::year_month_day today = Today(ws);
    // Without a clock, Today gives a zero date, which is not ok(), so it never reaches
    // PlaceInOpenYear.
    if (!today.ok() || PlaceInOpenYear(ws.dates, today) != DayInOpenYear::Before)
        return std::nullopt;
    return today;
}

std::filesystem::path SharedOrWorkingFolder(const Workspace& ws) {
    return ws.paths.SharingPath.empty() ? ws.paths.WorkingDir : std::filesystem::path(ws.paths.SharingPath);
}

void StampLastActivity(Workspace& ws) {
    // Without a clock the earlier stamp stays, rather than being reset to the epoch.
    if (ws.platform.clock)
        ws.LastActivityTime = LocalNow(ws);
}

}  // namespace varsen
