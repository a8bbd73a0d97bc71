/*
 * Carries out the repair tools on the student file, from counting records to renumbering and
 * deleting them. The blank-name and grade tools rebuild the file through one helper, the two
 * deleting tools hand a list of record numbers to DeleteListedStudents, and renumbering writes in
 * place inside a journalled change. A tool that is cancelled or fails returns to the caller. After
 * success, LostRecordRecovery and DeleteWithdrawnStudents also return, while the other tools that
 * write something end the program.
 */
#include "maintenance/RecordRepair.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/WorkFiles.h"
#include "groups/MemberChanges.h"
#include "maintenance/UtilitiesLoad.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Secrets.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/RemoveStudent.h"
#include "store/opening/SafeNet.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

constexpr const char* kWithdrawnTitle = "Delete All Withdrawn Students";
constexpr char kWithdrawnFlag = 'W';
constexpr std::string_view kPhotoLinkFile = "IDlink.txt";
constexpr long kRenumberBase = 1000;

// True only for OK; any other answer counts as a refusal.
bool Confirmed(Workspace& ws, const std::string& text, const std::string& title,
               MsgIcon icon = MsgIcon::None) {
    return Ask(ws.platform, {text, title, MsgButtons::OkCancel, icon}) == MsgAnswer::Ok;
}

void TellFileError(Workspace& ws, int error, const std::string& what) {
    Tell(ws.platform, what + " (" + FileErrorText(error) + ").", std::string(kRepairTitle),
         MsgIcon::Exclamation);
}

// The rebuild shared by the blank-name and grade tools: fixdata.dat for the
// next start-up; nullopt (told) when it could not be made.
std::optional<RebuildResult> Rebuild(Workspace& ws, const RebuildLeaveOut& leaveOut, std::string_view line) {
    const RebuildResult result = RebuildStudentFile(ws, leaveOut, line);
    // Hidden on success and failure alike, before any message is shown.
    if (ws.platform.progress)
        ws.platform.progress->Hide();
    if (result.fileError != kFileOk) {
        TellFileError(ws, result.fileError, "The repaired student file could not be written");
        // The files the rebuild closed are opened again for the program to go on.
        if (ws.openFiles)
            ws.openFiles(ws, OpenMode::SkipCheck);
        return std::nullopt;
    }
    return result;
}

}  // namespace

RecordCounts CountRecords(const Workspace& ws) {
    RecordCounts counts;
    const RecordFile& file = ws.store.students;
    counts.current = ws.store.RecordCount;
    // Divided as floating point so that a partial record at the end shows up: with records of 256
    // bytes, a length of 640 gives 2.5.
    counts.possible = static_cast<double>(file.FileLength()) / static_cast<double>(kStudentRecordLength);
    const long whole = file.Count();
    // Starts at the last counted record, because markers belong behind the students; one further
    // forward is not counted. The lower limit of 1 keeps the record number valid when RecordCount
    // is 0.
    for (long n = std::max(1L, counts.current); n <= whole; ++n) {
        if (file.View(n).starts_with("zzz"))
            ++counts.endMarkers;
    }
    return counts;
}

// 3.0 gives "3" and 2.5 gives "2.5". The format drops trailing zeros, and its ten significant
// digits keep the text well within the buffer.
std::string PossibleCountText(double possible) {
    if (possible == std::floor(possible))
        return std::to_string(static_cast<long>(possible));
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", possible);
    return text;
}

void ResetEndMarker(Workspace& ws) {
    const long place = LastStudentRecord(ws.store.students) + 1;
    if (!Confirmed(ws, "Reset maindata marker at record #" + NumberText(place), std::string(kRepairTitle)))
        return;
    // CountStudents writes the marker as it counts, and its result replaces RecordCount. The place
    // worked out above serves only the question.
    ws.store.RecordCount = CountStudents(ws);
    ws.store.students.Flush();
    Tell(ws.platform, "Marker set. Now relaunch the program.", std::string(kRepairTitle));
    EndProgram(ws);
}

void RemoveBlankNames(Workspace& ws) {
    if (!Confirmed(ws, "Remove blank names?", std::string(kRepairTitle)))
        return;
    // The rebuild keeps every record that holds a student, whatever its
    // first letter: only blank names, names that begin with a control
    // character and end markers are dropped.
    const std::optional<RebuildResult> result = Rebuild(ws, {}, "Searching for records with blank names.");
    if (!result)
        return;
    // Students put back in the place of blank records are not among the blank names.
    const std::string named = BlankRecordsText(*result);
    // A student put back counts as kept and would hide the blank record it replaced, so PutBack()
    // is added again. With 100 records read, 98 kept and 1 put back, the message says 3.
    Tell(ws.platform,
         NumberText(result->recordsRead - result->studentsKept + result->PutBack()) +
             " blank names found. Relaunch your program." + (named.empty() ? "" : "\r\r" + named),
         std::string(kRepairTitle));
    EndProgram(ws);
}

void KeepOnlyGrades(Workspace& ws) {
    const std::optional<std::string> grades =
        AskText(ws.platform, {"Enter the grades you want to KEEP", ws.settings.GradeSpan, ""});
    if (!grades)
        return;
    const std::string keep = *grades;
    // Only the first character of the grade code is looked for in the typed text, and a record
    // without a grade is unwanted. Typing "12" keeps the codes that begin with 1 or with 2.
    const auto unwanted = [&keep](const StudentRecord& record) {
        const std::string grade = record.GradeCode();
        return grade.empty() || keep.find(grade[0]) == std::string::npos;
    };
    // This pass only counts, so that the user sees the numbers before agreeing. The rebuild below
    // uses the same test, so the count and the removal follow one rule.
    long students = 0, removed = 0;
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const StudentRecord record(ws.store.students.Read(n));
        if (!IsStudentRecord(record))
            continue;
        ++students;
        removed += unwanted(record) ? 1 : 0;
    }
    // An empty answer matches no grade and ends here as well. The test for students above 0 keeps
    // a file without students, where 0 equals 0, from getting this message.
    if (students > 0 && removed == students) {
        Tell(ws.platform,
             "No student is in the grades \"" + keep +
                 "\": keeping only these grades would remove every "
                 "student. Nothing was changed.",
             std::string(kRepairTitle), MsgIcon::Exclamation);
        return;
    }
    // NumberText begins with a blank: it is cut off at the start of the line and serves as the
    // space after "of the".
    if (!Confirmed(ws,
                   "Keep only these grades\r\r" + NumberText(removed).substr(1) + " of the" +
                       NumberText(students) + " students, those of the other grades, will be removed.",
                   keep))
        return;
    if (AskVerificationCode(ws.platform, ws.site, "Enter verification code to remove records",
                            "Unwanted Grades") != CodeAnswer::Accepted)
        return;
    const std::optional<RebuildResult> result = Rebuild(
        ws, [&unwanted](long, const StudentRecord& record) { return unwanted(record); },
        "Searching for records with unwanted grades.");
    // Without a result the error has been told already, and the program goes on.
    if (result)
        EndProgram(ws);
}

bool LostRecordRecovery(Workspace& ws) {
    if (!Confirmed(
            ws,
            "If a student's record is missing, make sure you have closed VRS normally and then checked "
            "again after relaunching it before you proceed with this process.",
            "Lost RecordRecovery", MsgIcon::Critical))
        return false;
    Tell(ws.platform,
         "If a student's record is missing, follow these steps to see if you can recover it from one of your "
         "backups. Repeat this process starting with your most recent back up and then if necessary "
         "with each subsequent earlier back up until the missing record is recovered.\r\r"
         "Please note: Records that you have recently removed intentionally are not recovered here; the "
         "Search button of Roll Back Data finds them by their ID number in the daily backups.",
         "Lost Record Recovery - Instructions");
    const fs::path media = ws.paths.RemovableFolder;
    const std::string folder = PathShown(media);
    if (!Confirmed(ws,
                   "Make sure the backup is in " + folder +
                       " (insert the USB stick that holds it).\r\rPlease note: You may repeatedly see the "
                       "\"Building Student List\" progress bar.",
                   "Lost Record Recovery - Insert back up disk."))
        return false;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("  Creating copy of file from disk. This may take a little time.", 0);
    // Shared by the two ways out of the copying stage, so that the progress window is gone before
    // any message appears.
    auto hide = [progress] {
        if (progress)
            progress->Hide();
    };

    // The empty folder is tested first, so no lookup is made without one. This return comes before
    // the event is logged, so the log shows only attempts that reached the copying.
    if (media.empty() || !FileExistsCi(media, kStudentFile)) {
        hide();
        Ask(ws.platform, {"The backup folder " + folder +
                              " does not contain the file: maindata.dat. Please try another "
                              "backup.",
                          "File Not Found", MsgButtons::OkCancel, MsgIcon::Critical});
        return false;
    }
    AppendEvent(ws, " ==== User has called Lost Data Recovery Routine ====");
    int error = kFileOk;
    const std::optional<std::string> copy = ReadFileBytes(ResolveFileName(media, kStudentFile), error);
    // The backup goes to the safeNet file and not over the student file, so current records are
    // untouched by this step. When the read failed, nothing is written and error keeps the reason
    // for it.
    if (copy)
        error = WriteFileAtomic(ws.WorkFile(kSafeNetFile), *copy);
    hide();
    if (error != kFileOk) {
        const std::string text = FileErrorText(error);
        Tell(ws.platform, text, std::to_string(error), MsgIcon::Exclamation);
        // These two errors suggest that the drive or folder is not there, so a hint about the USB
        // stick follows the plain error text.
        if (error == kDeviceUnavailable || error == kPathNotFound)
            Tell(ws.platform, "Make sure the USB stick that holds " + folder + " is inserted correctly.",
                 text, MsgIcon::Critical);
        return false;
    }
    // The missing students are looked for in the copy just written, so it must be in place before
    // this call.
    VerifyDataFiles(ws, VerifyMode::DataRecovery, StoreRecordSearch());
    AppendEvent(ws, " ====  Lost Data Recovery Routine was completed  ====");
    Tell(ws.platform, "Now check to see if your missing record has been recovered.", "Process Complete");
    // True means that the routine ran to its end, not that a record was recovered.
    return true;
}

WithdrawnDeletion DeleteWithdrawnStudents(Workspace& ws) {
    WithdrawnDeletion result;
    // Lives until the function returns, so the timers start again on every way out, including the
    // early return when the deletion did not run.
    TimerGuard timers(ws.Timers());
    Progress* progress = ws.platform.progress;
    std::vector<ListedStudent> withdrawn;
    if (progress)
        progress->Show("Scaning student records", static_cast<int>(ws.store.RecordCount));
    // The scan only gathers record numbers and names. Nothing is deleted until the whole list is
    // handed over after the loop.
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        const StudentRecord record(ws.store.students.Read(n));
        // The W may stand anywhere among the flags. Records that hold no student are passed over
        // even if they carry one.
        if (IsStudentRecord(record) && record.Flags().find(kWithdrawnFlag) != std::string::npos)
            withdrawn.push_back({n, NameToLastCommaFirst(record.StudentName())});
    }
    if (progress)
        progress->Hide();

    const ListDeletion deletion = DeleteListedStudents(
        ws, withdrawn,
        DeletionWording{
            {}, "Enter verification code to remove records", kWithdrawnTitle, "withdrawn, deleted"});
    // When the deletion did not run, the spare copy stays and nothing is published.
    if (!deletion.ran)
        return result;
    result.ran = true;
    result.deleted = deletion.deleted;
    Tell(ws.platform, NumberText(result.deleted) + " records deleted", kWithdrawnTitle);
    // The spare copy would otherwise offer the deleted students back.
    RemoveFile(ws.WorkFile(kSafeNetFile));
    // Published last, after the deletions are done and the spare copy is gone.
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    return result;
}

void BlindDelete(Workspace& ws) {
    const std::optional<std::string> typed =
        AskText(ws.platform, {"Enter record number:", "Blind Delete", ""});
    if (!typed)
        return;
    const long n = LeadingNumber(*typed);
    RecordFile& file = ws.store.students;
    // The limit is the whole file and not RecordCount, so that a record behind the counted ones
    // can still be named and answered. With RecordCount 50 and 52 records in the file, 51 gets the
    // message below and 53 returns silently.
    if (n < 1 || n > file.Count())
        return;
    const StudentRecord record(file.Read(n));
    const std::string name = NameToLastCommaFirst(record.StudentName());
    if (Ask(ws.platform, {"Delete this student's record?" + std::string(14, ' '), name, MsgButtons::YesNo,
                          MsgIcon::Question}) != MsgAnswer::Yes)
        return;
    if (!IsStudentRecord(record) || n > ws.store.RecordCount) {
        Tell(ws.platform, "Record #" + NumberText(n) + " holds no student; nothing was deleted.",
             "Blind Delete");
        return;
    }
    const ListDeletion deletion =
        DeleteListedStudents(ws, {{n, name}},
                             DeletionWording{{},
                                             "Enter verification code to delete this student record",
                                             "Blind Delete",
                                             "deleted by record number"});
    // The selection is cleared even when the deletion was refused, so no record is current
    // afterwards.
    ws.store.CurrentRecordNumber = 0;
    // With nothing deleted there is no reason to relaunch, and the program goes on.
    if (deletion.deleted == 0)
        return;
    Tell(ws.platform, "Please Relaunch VRS");
    EndProgram(ws);
}

void RenumberStudents(Workspace& ws) {
    // Every student's number changes: asked as the other whole-school tools ask.
    if (AskVerificationCode(ws.platform, ws.site, "Enter verification code to renumber the students",
                            "@ Fix for Dorvan") != CodeAnswer::Accepted)
        return;
    RecordFile& file = ws.store.students;
    {
        // Every new number and the mark that the fix is done are one change:
        // a stop part way never leaves half the school renumbered.
        JournalledChange change(ws, "Renumbering: every student numbered by its record");
        change.TellWhenFinished(
            "The program stopped while it was renumbering the students. The renumbering was completed when "
            "the program started again.");
        for (long r = 1; r <= ws.store.RecordCount; ++r) {
            StudentRecord record(file.Read(r));
            // The number depends on the position alone: record 1 becomes 1001 and record 250
            // becomes 1250. Running the tool again on the same order gives the same numbers.
            record.SetStudentNumber(std::to_string(r + kRenumberBase));
            // Returning here leaves the change without its Commit, which is why the message can
            // say that nothing was changed.
            if (int error = file.Write(r, record.Bytes()); error != kFileOk) {
                TellFileError(ws, error,
                              "Record #" + NumberText(r) + " could not be written; nothing was changed");
                return;
            }
        }
        change.RewriteBytes(kDorvanFixedFile, "");
        if (int error = change.Commit(); error != kFileOk) {
            TellFileError(ws, error, "The student numbers could not be written; nothing was changed");
            return;
        }
    }
    // The inner block has closed by now, so the change object is gone before the program is ended.
    Tell(ws.platform, "Data has been fixed");
    EndProgram(ws);
}

void WritePhotoLinks(Workspace& ws) {
    std::vector<std::string> lines;
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const StudentRecord record(ws.store.students.Read(n));
        // Trimmed first, or the padding behind a one-word name would be taken for the blank to
        // replace.
        std::string name = TrimRight(record.StudentName());
        // A name without a blank is written as it stands.
        if (std::size_t blank = name.find(' '); blank != std::string::npos)
            name[blank] = '_';
        // Only the first blank has become an underscore: number 1001 with the name "Smith Ann Lee"
        // gives "1001,Smith_Ann Lee.jpg".
        lines.push_back(TrimBlanks(record.StudentNumber()) + "," + name + ".jpg");
    }
    // A failed write returns before the files are closed, so the program can go on working with
    // them.
    if (int error = WriteTextFileAtomic(ws.WorkFile(kPhotoLinkFile), lines); error != kFileOk) {
        TellFileError(ws, error, "IDlink.txt could not be written");
        return;
    }
    CloseAllFiles(ws);
    EndProgram(ws);
}

}  // namespace varsen
