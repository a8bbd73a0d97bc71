/*
 * Deals with files missing from the working folder before the data are opened, and works out the
 * start date of the school year. Both spare routines go through PutSpareInPlace, which uses a
 * spare up by renaming it. CheckSettingsFile does not look for a spare itself, so the spare of
 * vrs.dat counts only if RecoverSettingsSpares has run first. SetSchoolCalendar leaves its result
 * in ws.dates.StartUpDate, which it moves into the archive's year when an archive is open.
 */
#include "app/SpareCopies.h"

#include <array>
#include <utility>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/StaffTable.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// A spare becomes the missing file it stands for. The rename never replaces
// a file, so a data file that appeared meanwhile is kept.
int PutSpareInPlace(Workspace& ws, std::string_view dataFile, std::string_view spare) {
    // Having nothing to do counts as success, so kFileOk does not tell the caller that a spare was
    // used.
    if (ws.WorkFileExists(dataFile) || !ws.WorkFileExists(spare))
        return kFileOk;
    int rc = RenameNoReplace(ws.WorkFile(spare), ws.paths.WorkingDir / std::string(dataFile));
    // The data file can turn up between the check and the rename. It then wins, the spare stays
    // where it is, and the caller sees success.
    return rc == kFileAlreadyExists ? kFileOk : rc;
}

// The first run of exactly four digits in an archive label: its first year.
std::optional<int> FirstYearOf(const std::string& label) {
    // Each run of digits is measured whole, so four digits inside a longer number do not count:
    // "2007-2008" gives 2007, and "12345 2006" gives 2006. A character that is no digit moves the
    // scan on by one, which keeps the loop from standing still.
    for (std::size_t i = 0; i < label.size();) {
        std::size_t j = i;
        while (j < label.size() && label[j] >= '0' && label[j] <= '9')
            ++j;
        if (j - i == 4)
            return std::stoi(label.substr(i, 4));
        i = j == i ? i + 1 : j;
    }
    return std::nullopt;
}

// The settings file from the removable-media folder, for the default working
// folder. Errors here count as a folder without the file.
void LoadSettingsFromRemovableMedia(Workspace& ws) {
    const fs::path home = ws.DefaultWorkingDir();
    const fs::path media = ws.paths.RemovableFolder;
    MsgAnswer answer =
        Ask(ws.platform,
            {"File vrs.dat is missing in " + PathShown(home) +
                 ", would you like to load a copy from your removable-media folder " + PathShown(media) + "?",
             "Error opening file", MsgButtons::OkCancel, MsgIcon::None, 0});
    // The same media folder is looked at again after each OK, which gives the user time to change
    // the disk. The loop is left with a settings file found, or through EndProgram on Cancel.
    for (;;) {
        if (answer == MsgAnswer::Cancel)
            EndProgram(ws);
        // A packed data set on the media is a program; programs found among
        // data files are never run, so only a settings file is taken from there.
        if (FileExistsCi(media, kSettingsFile))
            break;
        answer = Ask(ws.platform, {"There is no file: vrs.dat on this disk. Would you like to try another?",
                                   "Error opening file.", MsgButtons::OkCancel, MsgIcon::None, 0});
    }
    // The whole file is read before anything is written, so a failed read leaves no partial
    // settings file in the default folder.
    if (auto bytes = ReadFileBytes(ResolveFileName(media, kSettingsFile)))
        WriteFileAtomic(home / kSettingsFile, *bytes);
}

}  // namespace

// Joins the label's first year to the month and day of the start date, whose own year is ignored:
// "08-15-08" read month first, with the label "2006-2007", gives 15 August 2006. It gives nullopt
// when either text cannot be read, or when the day does not exist in that year, such as 29
// February in 2007.
std::optional<std::string> StartDateInArchiveYear(const std::string& startDate,
                                                  const std::string& archiveLabel, bool usa) {
    std::optional<int> year = FirstYearOf(archiveLabel);
    std::optional<ParsedDate> date = ParseDateText(startDate, usa);
    if (!year || !date)
        return std::nullopt;
    std::chrono::year_month_day moved{std::chrono::year{*year}, date->month, date->day};
    if (!moved.ok())
        return std::nullopt;
    return StartDateText(moved);
}

void SetSchoolCalendar(Workspace& ws, const SchoolYearNames& names) {
    DateState& dates = ws.dates;
    Trace(ws, "Checking to see if user is running a non-standard school calendar");
    // The date from the names is only the default: when NZ.dat exists, its first line replaces it
    // entirely, even if that line is empty.
    dates.StartUpDate = names.StartUpDate;
    if (ws.WorkFileExists(kYearStartFile)) {
        auto lines = ReadTextLines(ws.WorkFile(kYearStartFile));
        const std::string line = lines && !lines->empty() ? lines->front() : std::string();
        Trace(ws, "NZ.dat exists and contains:" + line);
        dates.StartUpDate = line;
    }
    Trace(ws, "StartUpDate=" + dates.StartUpDate);
    Trace(ws, "Checking to see if ARCHIVE or CURRENT");
    if (dates.Archive != "current") {
        const bool usa = ws.platform.clock ? ws.platform.clock->MonthFirst() : dates.USA;
        // A date that cannot be moved into the archive's year stays as it was. The day and month
        // order comes from the clock when there is one, otherwise from the stored USA setting.
        if (auto moved = StartDateInArchiveYear(dates.StartUpDate, dates.Archive, usa))
            dates.StartUpDate = *moved;
        Trace(ws, "StartUpDate switched for archive:" + dates.StartUpDate);
    }
    Trace(ws, "Archive=" + dates.Archive);
}

int RecoverDataFileSpares(Workspace& ws) {
    const WriteKindForTesting fromSpares(WriteKind::InstallFromSource);
    // What a spare lacks of the file it stands for is lost: the user is
    // told, and the event log keeps it.
    struct Spare {
        std::string_view dataFile, spare, checking, traced, told;
    };
    const std::array<Spare, 2> spares{{
        {kExtensionFile, kCleanExtensionFile, "Checking to see if extend.dat is missing",
         "RX.dat had to be recovered as extend.dat was missing",
         "The extension file extend.dat was missing from your working folder. It was put back from RX.dat, "
         "its copy from the last opening of your data files: older history added since then may be lost."},
        {kStudentFile, kSafeNetFile, "Checking to see if maindata.dat is missing",
         "safenet.bkp had to be recovered as maindata.dat was missing",
         "The student file maindata.dat was missing from your working folder. It was put back from "
         "safeNet.bkp, its copy taken when the program last started: anything entered since then is lost."},
    }};
    for (const Spare& s : spares) {
        Trace(ws, std::string(s.checking));
        // This must be noted before the rename. Afterwards the data file is there and the spare is
        // gone, so a recovery would look the same as a file that was never missing.
        const bool missing = !ws.WorkFileExists(s.dataFile) && ws.WorkFileExists(s.spare);
        // The first failure ends the loop, so a failed extend.dat leaves maindata.dat untried and
        // the caller gets the error code.
        if (int rc = PutSpareInPlace(ws, s.dataFile, s.spare); rc != kFileOk)
            return rc;
        if (!missing || !ws.WorkFileExists(s.dataFile))
            continue;
        Trace(ws, std::string(s.traced));
        AppendEvent(
            ws, std::string(s.dataFile) + " was missing: " + std::string(s.spare) + " was put in its place");
        Tell(ws.platform, std::string(s.told), std::string(kFileErrorTitle), MsgIcon::Exclamation);
    }
    return kFileOk;
}

// Works like RecoverDataFileSpares, but puts the files back without a trace line, an event or a
// message. It too stops at the first error, leaving the later pairs untouched.
int RecoverSettingsSpares(Workspace& ws) {
    const WriteKindForTesting fromSpares(WriteKind::InstallFromSource);
    const std::array<std::pair<std::string_view, std::string_view>, 3> pairs{{
        {kSettingsFile, kSettingsSpareFile},
        {kSiteFile, kSiteSpareFile},
        {kStaffFile, kStaffSpareFile},
    }};
    for (const auto& [dataFile, spare] : pairs) {
        if (int rc = PutSpareInPlace(ws, dataFile, spare); rc != kFileOk)
            return rc;
    }
    return kFileOk;
}

void CheckSettingsFile(Workspace& ws, const std::string& defaultDir) {
    if (ws.WorkFileExists(kSettingsFile))
        return;
    // The default folder has no other folder to fall back on, so only there is the removable media
    // offered. If a copy is loaded the start-up carries on, whereas the switch of folders below
    // always ends the program.
    if (SameFolder(ws.paths.WorkingDir, ws.DefaultWorkingDir())) {
        LoadSettingsFromRemovableMedia(ws);
        return;
    }
    const std::string fallback = defaultDir.empty() ? FolderText(ws.DefaultWorkingDir()) : defaultDir;
    Tell(ws.platform,
         "File vrs.dat is missing in " + PathShown(ws.paths.WorkingDir) + ". Switching to " +
             PathShown(fallback) + " directory.",
         "Error opening file", MsgIcon::None);
    CloseAllFiles(ws);
    // The new folder goes into the pointer file and this function leaves ws.paths as it is, so the
    // switch is not carried out within this run. A failed write is only traced, and the program
    // ends either way.
    if (int rc = WritePointerFile(ws, fallback); rc != kFileOk)
        Trace(ws, std::string(kSitePathNotRewrittenTrace) + std::to_string(rc));
    EndProgram(ws);
}

}  // namespace varsen
