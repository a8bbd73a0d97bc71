#include "store/opening/OpenFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/RatingTerm.h"
#include "store/opening/CutStudentFile.h"
#include "store/opening/ExtensionCheck.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpeningRepairs.h"
#include "store/opening/RecordLookup.h"
#include "store/opening/TeacherData.h"
#include "store/records/History.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTopRatingTitle = kDefaultRatingTitles[0];

void Remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// An earlier year's data are open: say so on the main window and share nothing.
void ShowArchiveNotice(Workspace& ws) {
    ws.Windows().ShowArchiveNotice(ws,
                                   "[" + ws.dates.Archive + "]" + "\r" +
                                       "close this program and relaunch VRS to return to your current data");
    Remove(ws.WorkFile(kSafeNetFile));
    ws.paths.NetUserStatus.clear();
}

}  // namespace

bool PutRebuiltFileInPlace(Workspace& ws) {
    if (!ws.WorkFileExists(kFixedDataFile))
        return false;
    Trace(ws, "fixdata.dat found");
    std::error_code ec;
    fs::rename(ws.WorkFile(kFixedDataFile), ws.WorkFile(kStudentFile), ec);
    if (!ec)
        return true;
    Trace(ws, "--- ERROR TRAP - OpenFiles/FixedDataFileError/" + ec.message());
    Tell(ws.platform, "Please relaunch your computer and try again.", "VRS", MsgIcon::Critical);
    EndProgram(ws);
}

namespace {

[[noreturn]] void NoRecordsFound(Workspace& ws) {
    if (Ask(ws.platform, {"No records are found. Would you like to try backed up data?",
                          std::string(kRepairTitle), MsgButtons::YesNo, MsgIcon::None, 0}) == MsgAnswer::Yes)
        ws.Windows().ShowRollBackWindow(ws);
    EndProgram(ws);
}

// A counter short of the records already in the file would hand out the
// number of an extension in use; the next spill would overwrite it. Raised
// to the record count, and logged. False when the counter is below 1.
bool RaiseExtensionCounter(Workspace& ws) {
    StoreState& store = ws.store;
    store.CurrentExtension = ExtensionRecord(store.extensions.Read(1));
    const long counter = store.CurrentExtension.CounterValue();
    const long records = store.extensions.Count();
    if (counter >= 1 && counter < records) {
        store.CurrentExtension = ExtensionRecord::Counter(records);
        store.extensions.Write(1, store.CurrentExtension.Bytes());
        AppendEvent(ws, "OpenFiles: extension counter" + NumberText(counter) + " was below the" +
                            NumberText(records) + " records of the extension file, raised to" +
                            NumberText(records));
    }
    return counter >= 1;
}

// The count RX.dat kept at the last opening, bounded by what a link can
// name; 0 when there is none.
long CleanCopyCount(const Workspace& ws) {
    if (!ws.WorkFileExists(kCleanExtensionFile))
        return 0;
    RecordFile rx;
    if (rx.OpenForReading(ws.WorkFile(kCleanExtensionFile), kExtensionRecordLength) != kFileOk)
        return 0;
    const long count = ExtensionRecord(rx.Read(1)).CounterValue();
    return count >= 1 && count <= kMaxLinkedExtension ? count : 0;
}

// A counter record that lost bytes (zeroed, or cut with the file) is written
// whole, counting the larger of what its number still says, the records the
// file holds and the count RX.dat kept: so the check does not write a smaller
// count over the clean copy's, and the chain mend can put back the records
// the file lost. Told with the other repairs when the count had to be made
// again. False when record 1 is not such, and for a file whose count cannot
// be read that holds no record of older history, nor its clean copy.
bool MendLostExtensionCounter(Workspace& ws, OpeningRepairs& repairs) {
    StoreState& store = ws.store;
    if (!IsLostExtension(store.extensions.View(1)))
        return false;
    // Stray digits of the damaged record count only where a count can be one.
    const long read = ExtensionRecord(store.extensions.Read(1)).CounterValue();
    const long counter = read >= 1 && read <= kMaxLinkedExtension ? read : 0;
    const long counted = std::max({counter, store.extensions.Count(), CleanCopyCount(ws)});
    if (counter < 1 && counted < 2)
        return false;
    JournalledChange change(ws, "Opening: the count of the extension file's records");
    change.TellWhenFinished({});  // a repair of the opening: what it tells, it tells once written
    store.CurrentExtension = ExtensionRecord::Counter(counted);
    store.extensions.Write(1, store.CurrentExtension.Bytes());
    change.Log("OpenFiles: record 1 of " + std::string(kExtensionFile) +
               ", the count of its records, was damaged" +
               (read != 0 ? " (it read" + NumberText(read) + ")" : std::string()) + ": written whole as" +
               NumberText(counted));
    std::string told;
    if (counted != counter) {
        told =
            "The first record of the extension file, which counts its records of older history, was "
            "damaged. The records were counted again.";
        change.TellOnceWritten(OpeningRepairsText({told}), std::string(kFileErrorTitle));
    }
    if (int error = change.Commit(); error != kFileOk)
        StudentFileNotWritten(ws, "OpenFiles/ExtensionCounter", error);
    if (!told.empty())
        repairs.told.push_back(told);
    return true;
}

// Record 1 of extend.dat holds the number of the last extension record. A
// counter record that lost bytes is written whole and counted again; a file
// too short to hold any extension is given a fresh counter; any other
// counter that cannot be read stops the program.
void CheckExtensionCounter(Workspace& ws, OpeningRepairs& repairs) {
    StoreState& store = ws.store;
    if (MendLostExtensionCounter(ws, repairs) || RaiseExtensionCounter(ws))
        return;
    const std::string title(kFileErrorTitle);
    Tell(ws.platform, "Error in extension file, attempting file repair.", title, MsgIcon::Critical);
    if (store.extensions.Count() < 2) {
        store.CurrentExtension = ExtensionRecord::Counter(1);
        if (store.extensions.Write(1, store.CurrentExtension.Bytes()) == kFileOk) {
            Tell(ws.platform, "File Repaired." + std::string(20, ' '), title, MsgIcon::Critical);
            return;
        }
    }
    Tell(ws.platform,
         "Extension file repair was NOT successfull. Please call " + ws.support.Phone + " for assistance.",
         title, MsgIcon::Exclamation);
    EndProgram(ws);
}

[[noreturn]] void TeacherFileBad(Workspace& ws, const std::string& errorText) {
    Trace(ws, "--- ERROR TRAP - OpenFiles/TeacherFileBad/" + errorText);
    Tell(ws.platform, "Fatal error reading TEACHER.DAT in " + ws.paths.WorkingDir.string() + " " + errorText,
         "VRS", MsgIcon::Critical);
    EndProgram(ws);
}

void LoadStaff(Workspace& ws) {
    if (!ws.WorkFileExists(kStaffFile)) {
        ws.Windows().ShowVerificationWindow(ws);
        EndProgram(ws);
    }
    switch (LoadStaffTable(ws.staff, ws.paths.WorkingDir)) {
        case StaffFileStatus::Complete:
        case StaffFileStatus::Overfull:
            return;
        case StaffFileStatus::EndLineMissing:
            Trace(ws, "OpenFiles is calling sub RepairTeacherData");
            RepairTeacherData(ws);
        case StaffFileStatus::NotFound:
            TeacherFileBad(ws, "the file cannot be opened");
    }
}

void SetDefaultTitles(Workspace& ws) {
    for (std::size_t i = 0; i < ws.settings.VarsenAliases.size(); ++i)
        ws.settings.VarsenAliases[i] = DefaultRatingTitle(ws.settings.VarsenTerm, i);
}

}  // namespace

// The rating titles: VRalias.dat holds five lines; the older alias.dat held
// the four level names and is turned into VRalias.dat once.
void LoadRatingTitles(Workspace& ws) {
    const fs::path titles = ws.WorkFile(kRatingTitlesFile);
    if (ws.WorkFileExists(kOldRatingTitlesFile)) {
        const fs::path old = ws.WorkFile(kOldRatingTitlesFile);
        bool titlesKept = ws.WorkFileExists(kRatingTitlesFile);
        if (!titlesKept) {
            std::vector<std::string> lines{std::string(kTopRatingTitle)};
            if (auto oldLines = ReadTextLines(old)) {
                for (std::size_t i = 0; i < oldLines->size() && i < 4; ++i)
                    lines.push_back((*oldLines)[i]);
            }
            titlesKept = WriteTextFileAtomic(titles, lines) == kFileOk;
        }
        // Only once the titles stand in VRalias.dat is the old file given up.
        if (titlesKept)
            Remove(old);
    }
    if (!ws.WorkFileExists(kRatingTitlesFile)) {
        SetDefaultTitles(ws);
        return;
    }
    auto lines = ReadTextLines(titles);
    if (lines && lines->size() >= ws.settings.VarsenAliases.size()) {
        for (std::size_t i = 0; i < ws.settings.VarsenAliases.size(); ++i)
            ws.settings.VarsenAliases[i] = RatingTitleAsRead(ws.settings.VarsenTerm, i, (*lines)[i]);
        return;
    }
    const std::string& term = ws.settings.VarsenTerm;
    Tell(ws.platform,
         "There is an error in the file that stores your " + term +
             " Alias titles. It is being deleted. Your titles will be reset to the VRS defaults. Use Site "
             "Editor Option #1 to retitle your " +
             RatingTermPlural(term) + ".",
         "VRS", MsgIcon::None);
    Remove(titles);
    SetDefaultTitles(ws);
}

namespace {

// Twins the order check merged: the user hears whose records were joined,
// as the event log has it.
void TellMergedTwins(Workspace& ws, const CheckOrderResult& order) {
    const std::string text = MergedTwinsText(order.mergedNames);
    if (text.empty())
        return;
    Tell(ws.platform, text, std::string(kFileErrorTitle), MsgIcon::Exclamation);
    ChangesTold(ws);
}

// The record the caller was working on may have been moved or replaced by
// another workstation (or by the order check): find it again by its name.
void CheckHeldRecord(Workspace& ws, const std::string& heldName, long heldNumber) {
    StoreState& store = ws.store;
    if (heldNumber <= 0 || IsEndMarkerName(heldName))
        return;
    const StudentRecord onDisk(store.students.Read(heldNumber));
    if (onDisk.StudentName() == heldName) {
        store.CurrentRecordNumber = heldNumber;
        store.CurrentStudent = onDisk;
        return;
    }
    AppendEventLines(ws, {RuleLine(25)});
    AppendEvent(ws, "Sharing Conflict in OpenFiles:");
    AppendEventLines(ws, {"Holding: " + heldName + " became: " + onDisk.StudentName()});
    if (!heldName.empty() && static_cast<unsigned char>(heldName[0]) > 64) {
        AppendEventLines(ws, {"Searching for match"});
        if (const long n = FindRecordByName(ws, heldName); n != 0) {
            AppendEventLines(ws,
                             {"Match found was: " + NumberText(heldNumber) + " is now: " + NumberText(n)});
            store.CurrentStudent = StudentRecord(store.students.Read(n));
            store.CurrentRecordNumber = n;
        } else {
            AppendEventLines(ws, {"No match was found, warning user."});
            Tell(ws.platform,
                 "Unfortunately, another user on your network has altered the record you are working on. You "
                 "should probably stop what you are doing now and start again.",
                 "Sharing Conflict", MsgIcon::Exclamation);
            StudentRecord last(store.students.Read(store.RecordCount));
            last.MakeEndMarker();
            store.students.Write(store.RecordCount + 2, last.Bytes());
            store.CurrentStudent = last;
            store.CurrentRecordNumber = 0;
        }
    } else {
        AppendEventLines(ws, {"Blank name bail out"});
        // The number now names another student: none is current.
        store.CurrentRecordNumber = 0;
    }
    AppendEventLines(ws, {RuleLine(24)});
}

}  // namespace

// RecordCount becomes the last record that holds a student, wherever it
// stands and however long the file is, so no student is left outside the
// count. The record behind it is made the end marker when it is not one (a
// missing marker is written from the last student's record, as every writer
// of the marker takes the record in hand), and empty records further behind
// become end markers too. A file without any student counts 1.
long LastStudentRecord(const RecordFile& file) {
    long last = file.Count();
    while (last >= 1 && !IsStudentName(file.View(last)))
        --last;
    return last;
}

long CountStudents(Workspace& ws) {
    RecordFile& file = ws.store.students;
    const long total = file.Count();
    const long last = LastStudentRecord(file);
    StudentRecord record;
    if (last >= 1)
        record = StudentRecord(file.Read(last));
    else if (total >= 1)
        record = StudentRecord(file.Read(1));
    for (long n = last + 1; n <= std::max(total, last + 1); ++n) {
        StudentRecord behind = n > total ? record : StudentRecord(file.Read(n));
        const bool markerPlace = n == last + 1;
        if (markerPlace ? behind.IsEndMarker() : !behind.IsEmptySlot())
            continue;
        behind.MakeEndMarker();
        if (int error = file.Write(n, behind.Bytes()); error != kFileOk) {
            Trace(ws, "end marker not written, error " + std::to_string(error));
            continue;
        }
        if (markerPlace) {
            AppendChangeEvent(ws, "OpenFiles: end of file marker was missing after record" +
                                      NumberText(last) + ", written as record" + NumberText(n));
        }
    }
    return std::max(1L, last);
}

int OpenFiles(Workspace& ws, OpenMode mode) {
    StoreState& store = ws.store;
    const bool fullCheck = mode != OpenMode::SkipCheck;

    TimerGuard timers(ws.Timers());
    Remove(ws.WorkFile(kRebuildMarkerFile));
    const std::string heldName = store.CurrentStudent.StudentName();
    const long heldNumber = store.CurrentRecordNumber;
    if (fullCheck && ws.dates.Archive != "current")
        ShowArchiveNotice(ws);

    CloseAllFiles(ws);
    TraceReopened(ws, {"OpenFiles had closed all files", "Log restarted"});
    if (mode == OpenMode::Normal) {
        // A writer killed between writing its temporary file and the rename leaves it behind.
        if (int removed = RemoveLeftTempFiles(ws.paths.WorkingDir, ProgramStartTime()); removed > 0)
            AppendEvent(ws,
                        "OpenFiles: removed" + NumberText(removed) + " temporary files of unfinished writes");
    }
    // A change of many records that a killed program left half done is
    // finished before anything reads the record files.
    FinishInterruptedChanges(ws);
    PutRebuiltFileInPlace(ws);
    if (!ws.WorkFileExists(kStudentFile)) {
        Trace(ws, "no maindata.dat OpenFiles is calling frmNewYear");
        ws.Windows().ShowNewYearWindow(ws);
        Trace(ws, "returning to OpenFiles from frmNewYear");
    }
    if (int error = store.students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); error != kFileOk) {
        Trace(ws, "--- ERROR TRAP - OpenFiles/maindata.dat/" + std::to_string(error));
        return error;
    }
    if (!ws.WorkFileExists(kExtensionFile)) {
        Trace(ws, "no extend.dat OpenFiles is calling frmTestDir");
        ws.Windows().ShowVerificationWindow(ws);
        Trace(ws, "returned from frmTestDir ... program will end");
        EndProgram(ws);
    }
    store.RecordCount = store.students.Count();
    // A file cut inside its first record is mended below like any other cut.
    if (store.students.FileLength() == 0)
        NoRecordsFound(ws);

    if (int error = store.extensions.Open(ws.WorkFile(kExtensionFile), kExtensionRecordLength);
        error != kFileOk) {
        Trace(ws, "--- ERROR TRAP - OpenFiles/extend.dat/" + std::to_string(error));
        return error;
    }
    // Repairs made without a question; the user hears of them all at once,
    // before any later step can end the program.
    OpeningRepairs repairs;
    CheckExtensionCounter(ws, repairs);
    Trace(ws, "OpenFiles is calling VerifyExtensions");
    if (VerifyExtensions(ws) == ExtensionCheckOutcome::Cancelled)
        EndProgram(ws);
    Trace(ws, "returned to OpenFiles from sub VerifyExtensions");

    // A blank record among the students is a student's record that was
    // lost: the rebuild puts the student back from a copy, or says where the
    // record stood, before the count or the order check could take the
    // record for the end of the file. Checked where the order check runs.
    // A file also cut short is mended first, which puts back every student
    // a copy holds and the file lacks; the rebuild then drops the blanks.
    const bool cutShort = StudentFileCutShort(store.students);
    auto rebuildBlanks = [&] {
        if (fullCheck && HoldsBlankRecords(store.students.WholeRecords())) {
            Trace(ws, "OpenFiles has found a blank record among the students");
            RepairLostEndOfFileMarker(ws);
        }
    };
    if (!cutShort)
        rebuildBlanks();
    if (cutShort)
        MendCutStudentFile(ws, repairs);
    else
        store.RecordCount = CountStudents(ws);
    // Records put back from a copy, or a cut last record written whole or
    // blank, may stand past the counter: raised now, not by the next opening.
    RepairExtensionChains(ws, repairs);
    RaiseExtensionCounter(ws);
    if (fullCheck)
        ReportJunkStudents(ws, repairs);
    TellOpeningRepairs(ws, repairs);
    if (cutShort)
        rebuildBlanks();
    LoadStaff(ws);
    LoadRatingTitles(ws);
    if (fullCheck) {
        Trace(ws, "OpenFiles is calling sub CheckOrder");
        // The twins it merges spill into the extension file after the chain
        // mend: the merge writes only records of the kept twin's own chain and
        // records past every one in use, each whole and with cells that read
        // as sound (ExtensionCellsText), so the next opening finds nothing to
        // mend in them.
        TellMergedTwins(ws, CheckOrder(ws));
        Trace(ws, "Returned to OpenFiles from sub CheckOrder");
    }
    CheckHeldRecord(ws, heldName, heldNumber);
    TestBenchLine(ws, "Exit OpenFiles");
    return kFileOk;
}

void ReloadAfterCopy(Workspace& ws) {
    StoreState& store = ws.store;
    if (store.CurrentRecordNumber > 0)
        return;
    const long kept = store.CurrentRecordNumber;
    Downloads& fetch = ws.Fetch();
    fetch.DDRS(ws);
    // The published files come over the local ones; none may be held open.
    CloseAllFiles(ws);
    fetch.CopyDataFiles(ws, fs::path(ws.paths.SharingPath), ws.paths.WorkingDir);
    OpenFiles(ws, OpenMode::SkipCheck);
    store.CurrentRecordNumber = kept;
}

void WireOpenFiles(Workspace& ws) {
    ws.openFiles = &OpenFiles;
}

}  // namespace varsen
