/*
 * Runs the record rules on the workspace's current student, files and dates, and acts on their
 * results: it reopens the extension file, tells the user or ends the program. Validation first
 * probes the extension file, unless a ScanExtensionProbe is alive and has already done so for a
 * whole scan. The date-box functions only add the workspace's dates and today's date to the
 * explicit routines.
 */
#include "store/WorkspaceRules.h"

#include <string>
#include <utility>
#include <vector>

#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/HistoryMerge.h"
#include "store/records/StudentTarget.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The extension file must be open for the chain to be read; a closed one is
// reopened (without the start-up checks) once, and one replaced or changed
// behind the open handle is read afresh.
void ProbeExtensionFile(Workspace& ws) {
    // Above 0 while at least one ScanExtensionProbe lives, whose constructor has already probed.
    if (ws.store.scanProbes > 0)
        return;
    ws.store.extensions.Refresh();
    // Tested after Refresh, so it sees the state Refresh left. With no openFiles wired in, a
    // closed file stays closed.
    if (!ws.store.extensions.IsOpen() && ws.openFiles)
        ws.openFiles(ws, OpenMode::SkipCheck);
}

void ReportLinkZero(Workspace& ws) {
    Ask(ws.platform, {"An error has been found in " + TrimRight(ws.store.CurrentStudent.StudentName()) +
                          "'s record. Please call " + ws.support.Phone + " for assistance.",
                      "File needs to be repaired", MsgButtons::Ok, MsgIcon::Exclamation, 0});
}

}  // namespace

HistoryResult AddHistoryEntries(Workspace& ws, std::string_view codes, std::string_view date,
                                std::string_view flagKind, std::string_view staffKey, char kind) {
    return AddHistoryEntries(CurrentStudentTarget(ws.store), ws.Timers(),
                             CounselorMarkerOf(ws.site, ws.settings), codes, date, flagKind, staffKey, kind);
}

ScanExtensionProbe::ScanExtensionProbe(Workspace& ws) : ws_(ws) {
    // Probe first, then count: with the count already raised, ProbeExtensionFile would return at
    // once and the scan would start without a probe.
    ProbeExtensionFile(ws_);
    ++ws_.store.scanProbes;
}

ScanExtensionProbe::~ScanExtensionProbe() {
    // A count rather than a flag lets guards nest: with two alive it is 2, and the inner one's end
    // leaves 1, so probing stays off until the outer one ends too.
    --ws_.store.scanProbes;
}

ValidationResult ValidateStudentRecord(Workspace& ws) {
    ProbeExtensionFile(ws);
    ValidationResult result =
        ValidateStudentRecord(CurrentStudentTarget(ws.store), ws.site, ws.settings, ws.dates);
    // Only a link to record 0 is told to the user here; every other status is left to the caller,
    // who gets the whole result either way.
    if (result.status == ValidationStatus::LinkZero)
        ReportLinkZero(ws);
    return result;
}

ValidationResult NormalizeDemeritField(Workspace& ws) {
    return ValidateStudentRecord(ws);
}

void ReportDamagedExtension(Workspace& ws, const std::string& name, long recordNumber) {
    // The log is written before the message and the program's end, because the message asks the
    // user to send Log.dat and nothing after EndProgram runs.
    AppendEvent(ws, "Found in SynchDates");
    AppendEventLines(ws,
                     {PrintZoneLine({"", std::string(kModuleFoundTrace)}), PrintZoneLine({"", name}),
                      PrintZoneLine({"", "Extension Number =" + NumberText(recordNumber)}), RuleLine(40)});
    Ask(ws.platform, {"An error has been found in the record of " + name + "\r" +
                          "Please email the files 'extend.dat, 'maindata.dat' and 'Log.dat' to" +
                          ws.support.Email + " ASAP.",
                      std::string(kExtensionErrorText), MsgButtons::Ok, MsgIcon::Critical, 0});
    EndProgram(ws);
}

bool MergeMissingEntries(Workspace& ws, StudentRecord& kept, long keptAt, const StudentRecord& other) {
    const MergeResult result =
        MergeMissingEntries({kept, keptAt, ws.store.students, ws.store.extensions}, ws.Timers(), other);
    // ReportDamagedExtension does not return, so the result below is handed back only when
    // corruptedRecord is 0.
    if (result.corruptedRecord != 0)
        ReportDamagedExtension(ws, kept.StudentName(), result.corruptedRecord);
    return result.merged;
}

DateConversionResult ConvertDatesToJanuaryYear(Workspace& ws) {
    // The record files are closed before converted copies replace them; a handle left open could
    // go on using the old contents.
    CloseAllFiles(ws);
    // The converted files and the year-start file take their places in one
    // change: a stop between two of them would leave a file whose dates the
    // next start converted a second time.
    const auto switchIn = [&ws](const std::vector<std::pair<std::string, std::string>>& copies,
                                const std::vector<std::string>& yearStartLines) {
        // Runs only when RecodeDatesToJanuaryYear calls it with the copies and the year-start
        // lines. Replace and Rewrite gather the files, Commit switches them in together, and its
        // result goes back to the converter.
        JournalledChange change(ws, "Dates: the data files counted from 1 January");
        change.TellWhenFinished({});  // the start's own conversion: the event log says it was finished
        for (const auto& [name, copy] : copies)
            change.Replace(name, copy);
        change.Rewrite(kYearStartFile, yearStartLines);
        return change.Commit();
    };
    DateConversionResult r = RecodeDatesToJanuaryYear(ws.paths.WorkingDir, ws.dates, Today(ws), switchIn);
    // Success ends the program here, so the lines below deal only with a conversion that failed.
    if (r.Ok()) {
        Tell(ws.platform, "Your data files have been repaired");
        EndProgram(ws);
    }
    // A failure without a message shows the user nothing; the caller learns of it from the
    // returned result alone.
    if (!r.message.empty())
        Tell(ws.platform, r.message, "VRS", MsgIcon::Critical);
    return r;
}

DateBoxReading ReadDateBox(const Workspace& ws, DateBox box, std::string text) {
    // Today is read from the clock on each call, so a window left open past midnight is judged by
    // the new date. Without a clock the date passed on is empty.
    return ReadDateBox(ws.dates, Today(ws), box, std::move(text));
}

DateBoxStep StepDateBox(const Workspace& ws, DateBox box, std::string_view text, int days) {
    return StepDateBox(ws.dates, Today(ws), box, text, days);
}

LeftDateBox LeaveDateBox(const Workspace& ws, DateBox box, std::string typed,
                         const std::optional<LeftDateBox>& before) {
    return LeaveDateBox(ws.dates, Today(ws), box, std::move(typed), before);
}

DateBoxReading ReadLeftDateBox(const Workspace& ws, DateBox box, std::string text,
                               const std::optional<LeftDateBox>& left) {
    return ReadLeftDateBox(ws.dates, Today(ws), box, std::move(text), left);
}

}  // namespace varsen
