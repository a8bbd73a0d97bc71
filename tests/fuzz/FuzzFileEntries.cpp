// The entries of the text files of the working and the program folder
// (FuzzEntries.h): the settings and site files, the line lists, the small
// files that say where the data are and how the workstation shares, the
// note save mark and the daily backup markers.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RestartMarkers.h"
#include "printing/ServeDates.h"
#include "printing/SlipList.h"
#include "sharing/LogOn.h"
#include "store/NoteSaveMark.h"
#include "store/PointerFile.h"
#include "store/formats/CallHome.h"
#include "store/formats/Exceptions.h"
#include "store/formats/GroupFile.h"
#include "store/formats/RestartFile.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SettingsState.h"
#include "store/formats/SharingFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen::fuzz {

namespace {

std::string FileOf(const fs::path& file) {
    return ReadFileBytes(file).value_or("(none)");
}

SettingsLoadResult LoadSettings(Workspace& ws) {
    SettingsState settings;
    return LoadSettingsFile(settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()});
}

// The first of the rules of `checks` that broke; empty when none did.
std::string FirstBroken(const std::vector<std::string>& checks) {
    for (const std::string& check : checks) {
        if (!check.empty())
            return check;
    }
    return {};
}

// A staff file read as the start reads it; one without its end line
// repaired as the start repairs it, which then reads whole and keeps the
// staff members read (else every start would repair it again).
std::string StaffFile(const fs::path& work) {
    StaffTable table;
    if (LoadStaffTable(table, work) != StaffFileStatus::EndLineMissing)
        return {};
    if (RepairTeacherFile(work) != kFileOk)
        return "a staff file without its end line could not be repaired";
    StaffTable repaired;
    if (LoadStaffTable(repaired, work) != StaffFileStatus::Complete)
        return "a repaired staff file needs the repair again";
    if (repaired.rows.size() != table.rows.size())
        return "the repair of the staff file lost a staff member";
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        if (repaired.rows[i].key != table.rows[i].key || repaired.rows[i].code != table.rows[i].code)
            return "the repair of the staff file changed the staff member " + table.rows[i].key;
    }
    return {};
}

// The slip list read, and rewritten with its students as the print task
// manager rewrites it: every student line comes back as it went.
std::string SlipList(const fs::path& work) {
    const SlipListFile slips = ReadSlipList(work);
    slips.Cleared();
    const std::vector<SlipListLine> students = slips.Students();
    if (WriteSlipList(work, students) != kFileOk)
        return "the slip list could not be rewritten";
    if (ReadSlipList(work).Students() != students)
        return "the slip list rewritten lost or changed a student";
    return {};
}

// The reminders loaded as the print task manager loads them; a file it
// repaired loads the second time without a repair.
std::string ServeDates(Workspace& ws) {
    FillConsequences(ws);
    const std::string repaired = FileOf(ws.WorkFile(kServeDatesFile));
    FillConsequences(ws);
    return FileOf(ws.WorkFile(kServeDatesFile)) == repaired ? std::string()
                                                            : "the reminders are repaired at every opening";
}

// The exceptions read, and pruned as the closing prunes them: a pruned
// file is pruned to itself.
std::string Exceptions(const Workspace& ws) {
    const fs::path& work = ws.paths.WorkingDir;
    ReadExceptions(work);
    if (PruneExceptions(work, ws.dates.dj) != PruneOutcome::Pruned)
        return {};
    const std::string pruned = FileOf(ws.WorkFile(kExceptionsFile));
    ReadExceptions(work);
    PruneExceptions(work, ws.dates.dj);
    return FileOf(ws.WorkFile(kExceptionsFile)) == pruned ? std::string()
                                                          : "the exceptions pruned are pruned again";
}

// The restart markers read, and rewritten as a new marker rewrites them:
// every marker comes back as it went.
std::string RestartFile(const Workspace& ws) {
    LoadRestartMarkerList(ws);
    const RestartFileReading read = ReadRestartFile(ws.paths.WorkingDir);
    if (!read.present || read.error != kFileOk || read.markers.empty())
        return {};
    if (WriteRestartFile(ws.paths.WorkingDir, read.markers) != kFileOk)
        return "the restart file could not be rewritten";
    return ReadRestartFile(ws.paths.WorkingDir).markers == read.markers
               ? std::string()
               : "the restart file rewritten lost or changed a marker";
}

}  // namespace

FuzzResult SettingsEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    Put(station.Work() / kSettingsFile, bytes);
    const Tree before = TreeOf(station.root.Path());
    const SettingsLoadResult first = LoadSettings(station.ws);
    result.damaged = first.status != SettingsLoadStatus::Loaded;
    const std::string mended = FileOf(station.ws.WorkFile(kSettingsFile));
    const SettingsLoadResult second = LoadSettings(station.ws);
    if (second.status == SettingsLoadStatus::MendedForRelaunch)
        result.broken = "the settings ask for a fresh launch at every start";
    else if (FileOf(station.ws.WorkFile(kSettingsFile)) != mended)
        result.broken = "the settings are mended at every start";
    else if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"work"});
             !outside.empty())
        result.broken = "outside the working folder: " + outside;
    return result;
}

FuzzResult SiteEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    Put(station.Work() / kSiteFile, bytes);
    const Tree before = TreeOf(station.root.Path());
    SiteState site;
    SiteLoadResult first = LoadSiteFile(station.ws.paths, site);
    if (first.status == SiteLoadStatus::NeedsFirstRunUpdate) {
        // As the start brings it up to date and asks for a fresh launch.
        if (WriteFirstRunUpdate(station.Work()) != kFileOk)
            return result;
        first = LoadSiteFile(station.ws.paths, site);
        if (first.status == SiteLoadStatus::NeedsFirstRunUpdate)
            result.broken = "the site file is brought up to date at every start";
    }
    result.damaged = first.status != SiteLoadStatus::Loaded || !first.refused.empty();
    const std::string loaded = FileOf(station.ws.WorkFile(kSiteFile));
    SiteState again;
    const SiteLoadResult second = LoadSiteFile(station.ws.paths, again);
    if (!result.broken.empty())
        return result;
    if (second.status != first.status)
        result.broken = "the site file loads one way, then another";
    else if (FileOf(station.ws.WorkFile(kSiteFile)) != loaded)
        result.broken = "the site file is rewritten at every start";
    else if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"work"});
             !outside.empty())
        result.broken = "outside the working folder: " + outside;
    return result;
}

FuzzResult ListsEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    LoadSiteFile(ws.paths, ws.site);
    for (std::string_view name : {kStaffFile, kFlagFile, kCallHomeFile, kSlipListFile, kServeDatesFile,
                                  kExceptionsFile, kRestartFile})
        Put(station.Work() / name, bytes);
    const Tree before = TreeOf(station.root.Path());
    const GroupFile groups(station.Work());
    groups.Read();
    groups.ReadForNewStudent();
    ReadCallHomeList(station.Work());
    CallHomeRequestCount(station.Work());
    result.broken = FirstBroken({StaffFile(station.Work()), SlipList(station.Work()), ServeDates(ws),
                                 Exceptions(ws), RestartFile(ws)});
    if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the working folder: " + outside;
    return result;
}

FuzzResult SharingFilesEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    const std::string text = WithFolders(bytes, station.root);
    for (std::string_view name : {kSharingFile, kPublisherIdFile})
        Put(station.Work() / name, text);
    Put(station.Program() / kProfileFile, text);
    Put(station.Program() / kDataPathFile, text);
    // A redirect may name the pointer file beside the working folder.
    Put(station.Work() / kDataPathFile, text);
    const Tree before = TreeOf(station.root.Path());
    ReadSharingFile(station.Work());
    ReadPublisherId(station.Work());
    ReadProfile(station.Program());
    LoadLogOn(ws);
    ReadPointerFile(ws);
    // The log-on's load writes its trace only.
    auto traced = [](const std::string& entry) {
        return entry == "program/" + std::string(kStartUpLogFile) ||
               entry == "work/" + std::string(kEventLogFile);
    };
    result.broken = Difference(Without(before, traced), Without(TreeOf(station.root.Path()), traced));
    if (!result.broken.empty())
        result.broken = "a reader wrote: " + result.broken;
    return result;
}

FuzzResult NoteSaveMarkEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    // Temporary files beside a note and beside the file outside, which only
    // a mark of the note's own may take away.
    Put(station.Work() / "NotesVRS26" / "1" / ".General.txt.tmp77", "a note half written");
    Put(station.root / "outside" / ".victim.txt.tmp77", "outside");
    Put(station.Work() / kNoteSaveMarkFile, WithFolders(bytes, station.root));
    const Tree before = TreeOf(station.root.Path());
    FinishStoppedNoteSave(station.ws, NoteSaveLook::WhenReachable);
    FinishStoppedNoteSave(station.ws, NoteSaveLook::Now);
    const Tree after = TreeOf(station.root.Path());
    // The mark, the event log, what is told after a stop, and the note's
    // temporary file may change; never a note.
    auto free = [](const std::string& entry) {
        return entry == "work/" + std::string(kNoteSaveMarkFile) ||
               entry == "work/" + std::string(kEventLogFile) || entry == "work/" + std::string(kUntoldFile) ||
               entry == "work/NotesVRS26/1/.General.txt.tmp77";
    };
    if (std::string changed = Difference(Without(before, free), Without(after, free)); !changed.empty())
        result.broken = "a note save mark changed " + changed;
    else if (FileExistsCi(station.Work(), kNoteSaveMarkFile))
        result.broken = "the mark stays after it was looked at";
    return result;
}

FuzzResult BackupMarkersEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    // The first byte names the slot and the next two its day code; the rest
    // is the marker. A second marker of the slot holds it too.
    const std::size_t slot = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % kBackupSlots.size();
    std::string code = bytes.size() >= 3 ? std::string(bytes.substr(1, 2)) : std::string("AB");
    bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 3));
    const auto name =
        EntryName(std::string(kBackupMarkerPrefix) + std::string(kBackupSlots[slot]) + "." + code);
    if (!name)
        return result;
    Put(station.Work() / *name, bytes);
    Put(station.Work() /
            (std::string(kBackupMarkerPrefix) + std::string(kBackupSlots[(slot + 1) % 6]) + ".AA"),
        bytes);
    ListDailyBackups(ws);
    DailyBackupOf(ws, Today(ws));
    if (!station.OpenRecords())
        return result;
    const Tree before = TreeOf(station.root.Path());
    try {
        DailyBackUp(ws);
    } catch (const ProgramEndRequested&) {
        result.broken = "a backup marker ended the program";
    }
    if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the working folder: " + outside;
    return result;
}

}  // namespace varsen::fuzz
