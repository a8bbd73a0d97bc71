#include "app/CalendarYear.h"

#include "app/StartUpRun.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "platform/Clock.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/DayCode.h"
#include "years/YearFolders.h"

namespace varsen {

namespace fs = std::filesystem;

void FollowTheCalendar(StartUpRun& run) {
    Workspace& ws = run.ws;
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
    if (year && *year > run.names.firstYear) {
        const SchoolYearNames next = NamesForSchoolYear(*year);
        Trace(ws, "Today lies past the school year " + run.names.YearText + ": offering " + next.YearText);
        const MsgAnswer answer =
            Ask(ws.platform, {"Today, " + ShortDateText(today, probe.USA) + ", lies past the end of the " +
                                  run.names.YearText +
                                  " school year that your data belong to: nothing can be entered into it "
                                  "with a date of today.\r\n\r\nWould you like to begin the " +
                                  next.YearText + " school year now?",
                              "New School Year", MsgButtons::YesNo, MsgIcon::Question, 0});
        if (answer != MsgAnswer::Yes)
            EndProgram(ws);
        run.names = next;
        DateState& dates = ws.dates;
        dates.LastYearFolder = run.names.LastYearFolder;
        dates.VRSDIR = run.names.VRSDIR;
        dates.NextYearFolder = run.names.NextYearFolder;
        Trace(ws, "VRSDIR = " + dates.VRSDIR);
    }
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
           " school year that the data in " + FolderText(folder) +
           " belong to: nothing can be entered into them with a date of today. Please relaunch the program "
           "and install the data of the new school year.";
}

}  // namespace varsen
