#include "app/CalendarYear.h"

#include "app/StartUpRun.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "platform/Clock.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/records/DayCode.h"
#include "years/YearFolders.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// This year's folder beside the working folder, by this year's names.
fs::path ThisYearsFolder(const Workspace& ws) {
    return ResolveFileName(fs::path(FolderText(ws.paths.WorkingDir)).parent_path(), ws.dates.VRSDIR);
}

// Line 1 of the saved pointer file: the folder the archive assistant left,
// which the way back leads to.
fs::path FolderLeftForArchive(const fs::path& savedPointer) {
    const auto lines = ReadTextLines(savedPointer);
    std::string folder = lines && !lines->empty() ? lines->front() : std::string();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

}  // namespace

void FollowTheCalendar(StartUpRun& run) {
    Workspace& ws = run.ws;
    // An earlier year opened through the archive assistant: this year is the
    // year its way back leads to, and no question is asked about the
    // archive's own year.
    // A way back that leads where the pointer already does was left behind:
    // no archive is open.
    const PointerFileContents pointer = ReadPointerFile(ws);
    const fs::path wayBack = pointer.error == kFileOk && !pointer.savedCopy.empty()
                                 ? FolderLeftForArchive(pointer.savedCopy)
                                 : fs::path();
    const bool archive = !wayBack.empty() && !SameFolder(wayBack, ws.paths.WorkingDir);
    const fs::path thisYearsData = archive ? wayBack : ws.paths.WorkingDir;
    // A January school of the south keeps each year under the name of the
    // year before: every year folder name of this launch says so, from here on.
    const bool southern = SouthernCalendarFolder(thisYearsData);
    // The data decide which year this is once they are a year ahead of the
    // release (the program has moved on into a later year before).
    int thisYear = run.names.firstYear;
    if (const std::optional<int> dataYear = DataYearOfName(
            fs::path(FolderText(thisYearsData)).filename().string(), southern, run.names.firstYear))
        thisYear = std::max(thisYear, *dataYear);
    if (!archive) {
        DateState probe;
        probe.StartUpDate = run.names.StartUpDate;
        if (ws.WorkFileExists(kYearStartFile)) {
            const auto lines = ReadTextLines(ws.WorkFile(kYearStartFile));
            if (lines && !lines->empty())
                probe.StartUpDate = lines->front();
        }
        const Clock& clock = *ws.platform.clock;
        probe.USA = clock.MonthFirst();
        const std::chrono::year_month_day today = clock.Now().date;
        const std::optional<int> year = SchoolYearOf(probe, today);
        if (year && *year > thisYear) {
            const SchoolYearNames next = NamesForSchoolYear(*year);
            const std::string dataYearText = NamesForSchoolYear(thisYear).YearText;
            Trace(ws, "Today lies past the school year " + dataYearText + ": offering " + next.YearText);
            const MsgAnswer answer =
                Ask(ws.platform, {"Today, " + ShortDateText(today, probe.USA) +
                                      ", lies past the end of the " + dataYearText +
                                      " school year that your data belong to: nothing can be entered into it "
                                      "with a date of today.\r\n\r\nWould you like to begin the " +
                                      next.YearText + " school year now?",
                                  "New School Year", MsgButtons::YesNo, MsgIcon::Question, 0});
            if (answer != MsgAnswer::Yes)
                EndProgram(ws);
            thisYear = *year;
        }
    }
    const SchoolYearNames names = YearFolderNames(thisYear, southern);
    if (names.firstYear != run.names.firstYear || names.VRSDIR != run.names.VRSDIR) {
        run.names = names;
        DateState& dates = ws.dates;
        dates.LastYearFolder = run.names.LastYearFolder;
        dates.VRSDIR = run.names.VRSDIR;
        dates.NextYearFolder = run.names.NextYearFolder;
        Trace(ws, "VRSDIR = " + dates.VRSDIR);
    }
    // This year's data of a January school count from January 1: data that
    // do not yet (no year-start file) are put on its calendar once.
    if (southern && !archive && SameFolder(ws.paths.WorkingDir, ThisYearsFolder(ws)) &&
        !ws.WorkFileExists(kYearStartFile))
        ConvertDatesToJanuaryYear(ws);
}

void SettleOpenYear(StartUpRun& run) {
    Workspace& ws = run.ws;
    const std::string name = fs::path(FolderText(ws.paths.WorkingDir)).filename().string();
    const std::optional<int> folderYear = YearOfFolderName(name, run.names.firstYear);
    // Counted from this year's folder as the year checks named it, which a
    // January school keeps one year back.
    const std::optional<int> thisYear = YearOfFolderName(ws.dates.VRSDIR, run.names.firstYear);
    ws.dates.OpenYear = run.names.firstYear + (folderYear && thisYear ? *folderYear - *thisYear : 0);
    Trace(ws, "Open school year: " + NamesForSchoolYear(ws.dates.OpenYear).YearText);
}

std::string OpenYearEndedMessage(int openYear, const fs::path& folder) {
    return "Today lies past the end of the " + NamesForSchoolYear(openYear).YearText +
           " school year that the data in " + PathShown(folder) +
           " belong to: nothing can be entered into them with a date of today. Please relaunch the program "
           "and install the data of the new school year.";
}

}  // namespace varsen
