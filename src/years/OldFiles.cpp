#include "years/OldFiles.h"

#include <array>
#include <utility>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/DailyBackup.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

// The endings of the five files of a daily backup slot's set, as the daily
// backup names them; a slot's marker is "Last " + slot + "." + its day code.
constexpr std::array<std::string_view, 5> kBackupEndings{kDailyStudentBackupSuffix, kDailyStaffBackupSuffix,
                                                         kDailySettingsBackupSuffix, kDailySiteBackupSuffix,
                                                         kDailyExtensionBackupSuffix};

// Files the program writes for the running year alone.
constexpr std::array<std::string_view, 7> kTransientFiles{
    // The copy window's markers and the start-up's publisher notice.
    "nopub.txt", "datarefused", "downloadanyway", "samedata.dat", "bumper.txt",
    // Drafts of a spare copy and of a rebuilt student file.
    "safenet.tmp", "fixdata.tmp"};

// Spare copies and the file each stands in for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kSpareFiles{{
    {"safenet.bkp", kStudentFile},
    {"rx.dat", kExtensionFile},
    {"vrs.prv", kSettingsFile},
    {"site.prv", kSiteFile},
    {"site.bak", kSiteFile},
    {"teacher.prv", kStaffFile},
}};

bool IsDailyBackupFile(std::string_view lower) {
    const std::string marker = LowerAscii(kBackupMarkerPrefix);
    for (std::string_view slotName : kBackupSlots) {
        const std::string slot = LowerAscii(slotName);
        if (!lower.starts_with(slot)) {
            if (lower.starts_with(marker) && lower.substr(marker.size()).starts_with(slot) &&
                lower.substr(marker.size() + slot.size()).starts_with("."))
                return true;
            continue;
        }
        for (std::string_view ending : kBackupEndings) {
            if (lower.substr(slot.size()) == LowerAscii(ending))
                return true;
        }
    }
    return false;
}

}  // namespace

bool IsTransientYearFile(const fs::path& folder, std::string_view name) {
    const std::string lower = LowerAscii(name);
    if (IsDailyBackupFile(lower) || IsAtomicWriteTempName(name))
        return true;
    for (std::string_view transient : kTransientFiles) {
        if (lower == transient)
            return true;
    }
    for (const auto& [spare, original] : kSpareFiles) {
        if (lower == spare)
            return FileExistsCi(folder, original);
    }
    return false;
}

ClearOutResult ClearOutOldFiles(Workspace& ws, const fs::path& folder, const std::string& thisYear) {
    const WriteKindForTesting housekeeping(WriteKind::Housekeeping);
    ClearOutResult result;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec))
            names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names) {
        if (LowerAscii(name) == kSharingFile) {
            // Never into a folder made for it: a year folder is made only by
            // the way its data come. A sharing file already set up in this
            // year's folder is kept.
            const fs::path next = ResolveFileName(folder.parent_path(), thisYear);
            if (IsFolder(next) && !FileExistsCi(next, kSharingFile) &&
                RenameNoReplace(folder / name, next / kSharingFile) == kFileOk)
                result.sharingMoved = true;
            continue;
        }
        if (!IsTransientYearFile(folder, name))
            continue;
        if (RemoveFile(folder / name) == kFileOk) {
            result.removed.push_back(name);
        } else {
            // A file in use stays until a later launch finds it free.
            Trace(ws, "Not removed from last year's folder: " + name);
            result.notRemoved.push_back(name);
        }
    }
    return result;
}

void ClearOutLastYear(Workspace& ws) {
    const fs::path working(FolderText(ws.paths.WorkingDir));
    if (!YearOfFolderName(working.filename().string()))
        return;
    const fs::path parent = working.parent_path();
    const fs::path thisYear = ResolveFileName(parent, ws.dates.VRSDIR);
    const fs::path lastYear = ResolveFileName(parent, ws.dates.LastYearFolder);
    if (!IsFolder(lastYear) || !HoldsWholeYear(thisYear))
        return;
    const ClearOutResult cleared = ClearOutOldFiles(ws, lastYear, ws.dates.VRSDIR);
    if (!cleared.removed.empty())
        Trace(ws, "Cleared out of last year's folder: " + std::to_string(cleared.removed.size()) + " files");
}

}  // namespace varsen
