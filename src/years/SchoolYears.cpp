#include "years/SchoolYears.h"

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"
#include "years/NewYearCheck.h"
#include "years/OldFiles.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

bool PathHolds(const fs::path& path, const std::string& part) {
    return !part.empty() && path.string().find(part) != std::string::npos;
}

// This year's folder holds the sharing set-up but no data: the published
// data set of the new year is fetched into it and the next launch works there.
[[noreturn]] void HandOverToNetwork(Workspace& ws, const fs::path& thisYear) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    CloseAllFiles(ws);
    const PointerFileContents pointer = ReadPointerFile(ws);
    if (pointer.error == kFileOk) {
        const std::string moved = ReplaceLastFiveCharacters(pointer.workingFolder, ws.dates.VRSDIR);
        if (int rc = WritePointerFile(ws, moved); rc != kFileOk)
            Trace(ws, "vrspath not rewritten, error " + std::to_string(rc));
    }
    const SharingFileContents sharing = ReadSharingFile(thisYear);
    ws.paths.SharingPath = SharingPathOf(sharing.sharedPath);
    ws.Fetch().CopyDataFiles(ws, fs::path(ws.paths.SharingPath), thisYear);
    CarryYearStartFile(ws.paths.WorkingDir, thisYear);
    Tell(ws.platform,
         "Data for the new year has been found on your network. Please relaunch your Varsen Program.",
         "VRS Update", MsgIcon::None);
    EndProgram(ws);
}

// True when the shared folder holds a published student file of `year`
// ("maindata." + publish sequence + "." + year).
bool HoldsPublishedStudentFile(const fs::path& shared, const std::string& year) {
    std::error_code ec;
    const std::string ending = "." + LowerAscii(year);
    for (const auto& entry : fs::directory_iterator(shared, ec)) {
        const std::string name = LowerAscii(entry.path().filename().string());
        if (name.starts_with("maindata.") && name.size() > 9 + ending.size() && name.ends_with(ending))
            return true;
    }
    return false;
}

}  // namespace

std::string RollOverMessage(int openYear) {
    return "Your software has been updated for the " + NamesForSchoolYear(openYear).YearText +
           " school year.";
}

void SchoolYears::LastYearDir(Workspace& ws) {
    Trace(ws, "Sub Called: LastYearDir");
    // A southern school's names came shifted from the start-up's calendar
    // step, which also put its data on the January calendar.
    const fs::path working = ws.paths.WorkingDir;
    if (!PathHolds(working, ws.dates.LastYearFolder))
        return;
    // Last year's old files stay until this year's folder holds its data
    // (ClearOutLastYear, at the end of the year checks): until then they are
    // the only backups of the school's data.
    std::error_code ec;
    const fs::path thisYear = ResolveFileName(working.parent_path(), ws.dates.VRSDIR);
    if (!fs::is_directory(thisYear, ec))
        return;
    // A pending roll-over carries the settings over in the new-year check.
    if (FileExistsCi(thisYear, kRebuildMarkerFile))
        return;
    if (FileExistsCi(thisYear, kSettingsFile))
        return;
    if (FileExistsCi(thisYear, kSharingFile))
        HandOverToNetwork(ws, thisYear);
    ws.Windows().ShowNewYearWindow(ws, "You must first install the new data for this year.");
    EndProgram(ws);
}

std::string SchoolYears::IsThisNewYear(Workspace& ws) {
    NewYearCheck check(ws, *this);
    const std::string verdict = check.Run();
    if (verdict != kFromTheTop)
        ClearOutLastYear(ws);
    return verdict;
}

void SchoolYears::RecoverArchive(Workspace& ws) {
    Trace(ws, "<><><><><><><><><><><><>");
    Trace(ws, "Sub: RecoverArcive called .... this will close all files several times");
    CloseAllFiles(ws);
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return;
    ws.paths.SharingPath = SharingPathOf(sharing.sharedPath);
    const fs::path shared(sharing.sharedPath);
    DateState& dates = ws.dates;
    // The publisher kept no data set of last year: nothing to fetch.
    if (!HoldsPublishedStudentFile(shared, dates.LastYearFolder))
        return;
    // Made here, once: a folder already there, even an incomplete one, is
    // never filled again.
    const fs::path archive = fs::path(FolderText(ws.paths.WorkingDir)).parent_path() / dates.LastYearFolder;
    std::error_code ec;
    if (FileExistsCi(archive.parent_path(), dates.LastYearFolder) || !fs::create_directory(archive, ec))
        return;
    // The download names the files after the year in VRSDIR.
    struct PutBack {
        DateState& dates;
        std::string year;
        ~PutBack() { dates.VRSDIR = year; }
    } putBack{dates, dates.VRSDIR};
    dates.VRSDIR = dates.LastYearFolder;
    ws.Fetch().CopyArchiveDataFiles(ws, shared, archive);
}

}  // namespace varsen
