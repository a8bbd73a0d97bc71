/*
 * Changes all student records in one go, for four tools that share one path. A tool first makes
 * sure that this workstation may change them, then puts its questions, and only then hands a small
 * function to ChangeEveryRecord. That runner makes the records current one after another, lets the
 * function alter and write the current one, and commits the whole as a single journalled change.
 * The functions therefore work on the shared `store.CurrentStudent` and report a file error as
 * their result, kFileOk meaning go on. Zeroing out goes further than the others: it also empties
 * the extension file and ends the program.
 */
#include "maintenance/SemesterTools.h"

#include <functional>
#include <optional>
#include <string>

#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/WorkFiles.h"
#include "platform/Progress.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/formats/Secrets.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr std::string_view kZeroOutWarning =
    "The routine that you have just selected will clear the discipline records of every student in your "
    "school.\r\n\r\nIt is recommended that you use Semester/Quarter Restart unless you are planning to "
    "completely reinitialize your Varsen Data Base.\r\n\r\nAre you sure this is what you want to do?";
constexpr std::string_view kZeroOutBackUp =
    "If you need to stop and back up your current data, click CANCEL now and back up into your backup folder "
    "(Back Up Data). "
    "Otherwise click OK.";

// Whether this workstation may change every record; the privilege warning
// is shown when not.
bool MayChangeEveryRecord(Workspace& ws) {
    // LocalOnly stands for a change that cannot be sent to the publisher as a request, so a route
    // other than Refused means that it may be made here.
    return CheckChangeAllowed(ws, ChangeKind::LocalOnly) != ChangeRoute::Refused;
}

// Ok and Yes both count as consent, so one helper serves the OkCancel and the YesNo questions;
// another answer, such as Cancel or No, stops the tool.
bool Confirmed(Workspace& ws, std::string_view text, std::string_view title, MsgButtons buttons,
               MsgIcon icon = MsgIcon::None) {
    const MsgAnswer answer = Ask(ws.platform, {std::string(text), std::string(title), buttons, icon, 0});
    return answer == MsgAnswer::Ok || answer == MsgAnswer::Yes;
}

// Runs `changeOne` on every student record, each made the current student
// in turn, as one change of many records; `changeOne` writes what it
// changes. Timers stay stopped throughout. False, the user told, when the
// change could not be written (nothing was).
bool ChangeEveryRecord(Workspace& ws, const std::string& what, const std::string& caption, Progress* progress,
                       const std::function<int(StoreState&, long)>& changeOne) {
    TimerGuard timers(ws.Timers());
    // The writes made by `changeOne` belong to this change and stand only once Commit succeeds.
    // The message below that nothing was changed rests on this, so `changeOne` must not write
    // files outside the change.
    JournalledChange change(ws, what);
    StoreState& store = ws.store;
    if (progress)
        progress->Show(caption, static_cast<int>(store.RecordCount));
    int error = kFileOk;
    {
        // The inner block gives the borrowed current student back before the commit and before a
        // message is shown.
        ScopedCurrentStudent borrowed(store);
        // Record numbers start at 1 and run up to and including RecordCount. The first error ends
        // the loop, so later records are not visited; with no records the loop is skipped and an
        // empty change is committed.
        for (long n = 1; n <= store.RecordCount && error == kFileOk; ++n) {
            if (progress)
                progress->SetValue(static_cast<int>(n));
            // The record has to be current before `changeOne` runs, because the functions read and
            // alter `store.CurrentStudent` and use `n` only to say where it is written.
            borrowed.MakeCurrent(n);
            error = changeOne(store, n);
        }
    }
    if (progress)
        progress->Hide();
    // Commit is reached only when each record was written without error. Its own failure then
    // takes the same way out as a failed record, so the caller sees one result for both.
    if (error == kFileOk)
        error = change.Commit();
    if (error != kFileOk) {
        Tell(ws.platform,
             "The student records could not be written (" + change.ErrorText(error) +
                 "); nothing was changed.",
             caption, MsgIcon::Exclamation);
        return false;
    }
    // Set only after a successful commit, since this flag is what gets the changed data published
    // at the next tick.
    ws.DataChanged = true;
    return true;
}

// The key of a staff code typed for a swap and the code as the table
// writes it; nullopt when no code was typed (the swap ends) and an empty key
// when the code names nobody (the user was told).
struct TypedStaff {
    std::string key;
    std::string code;
};
// Callers must tell three results apart: nullopt becomes Cancelled, an empty key becomes Invalid,
// and a filled key lets the swap go on.
std::optional<TypedStaff> AskStaff(Workspace& ws, const std::string& prompt, const std::string& title) {
    // A cancelled box and an empty answer both turn into an empty string here, so both end the
    // swap without a message.
    const std::string typed = AskText(ws.platform, {prompt, title, "", false}).value_or("");
    if (typed.empty())
        return std::nullopt;
    TypedStaff staff;
    // The typed code is looked up to a key and that key back to a code. The second step gives the
    // spelling used in the later question, and a result starting with '!' shows that the key names
    // nobody.
    staff.key = LookUpStaff(ws, typed, StaffLookup::CodeToKey);
    staff.code = LookUpStaff(ws.staff, staff.key, StaffLookup::KeyToCode);
    // A code the table lacks would move a whole group onto a key that names
    // nobody; such a swap is refused.
    if (staff.code.starts_with('!')) {
        Tell(ws.platform, typed + " is not a staff code.", title, MsgIcon::Exclamation);
        // The emptied key is the sign of refusal that SwapTwoGroups tests; `code` still holds the
        // '!' text and must not be used then.
        staff.key.clear();
    }
    return staff;
}

}  // namespace

SemesterStatus ZeroOutStudentRecords(Workspace& ws, Progress* progress) {
    if (!MayChangeEveryRecord(ws))
        return SemesterStatus::Refused;
    // The second warning appears only when the first was accepted, and nothing has been written up
    // to the verification code below, so leaving at one of these questions needs no undoing.
    if (!Confirmed(ws, kZeroOutWarning, kZeroOutTitle, MsgButtons::OkCancel) ||
        !Confirmed(ws, kZeroOutBackUp, kZeroOutTitle, MsgButtons::OkCancel))
        return SemesterStatus::Cancelled;
    // A cancelled code box is treated like a wrong code: both show the same notice and return
    // Cancelled.
    if (AskVerificationCode(ws.platform, ws.site, std::string(kZeroOutCodePrompt),
                            std::string(kZeroOutCodeTitle)) != CodeAnswer::Accepted) {
        ws.Windows().ShowTimedNotice(ws, std::string(kZeroOutRefused));
        return SemesterStatus::Cancelled;
    }

    // The history is a fixed-length field, so the empty cell is filled up with spaces to
    // kHistoryLength; the old entries are thereby overwritten over the full length.
    std::string emptyHistory(kEmptyHistoryCell);
    emptyHistory.resize(kHistoryLength, ' ');
    std::vector<std::string> problems;
    const bool written = ChangeEveryRecord(
        ws, "Zero out: every student's history cleared", "Clearing out student records.", progress,
        [&](StoreState& store, long n) {
            StudentRecord& student = store.CurrentStudent;
            student.SetHistory(emptyHistory);
            student.SetDataSinceCode(ws.dates.dj);
            student.SetStageMarks(kEmptyStageMarks);
            student.SetRestartCode(kNoRestart);
            // The emptied record is written first and validated afterwards, within the same
            // journalled change.
            if (const int error = store.students.Write(n, student.Bytes()); error != kFileOk)
                return error;
            // Demerits, level and consequence byte follow the empty history.
            const ValidationResult validation = ValidateStudentRecord(ws);
            // Only a failed write stops the run. Another validation status counts as success, as
            // the derived fields were merely brought into line.
            return validation.status == ValidationStatus::WriteFailed ? validation.fileError : kFileOk;
        });
    // The extension file may be emptied only after the commit. If the change failed, the old
    // histories still stand and may still link to extension records.
    if (!written)
        return SemesterStatus::FileError;

    // No history links to an extension record any more: the file keeps its
    // counter alone.
    CloseAllFiles(ws);
    const std::filesystem::path extensions = ResolveFileName(ws.paths.WorkingDir, kExtensionFile);
    // A failure here is reported but does not stop the tool: the cleared histories are already
    // committed and no longer refer to the extension records.
    if (const int error = WriteFileAtomic(extensions, ExtensionRecord::Counter(1).Bytes()); error != kFileOk)
        Tell(ws.platform,
             std::string(kExtensionFile) + " could not be emptied (" + FileErrorText(error) +
                 "); the records it holds are no longer used.",
             std::string(kZeroOutTitle), MsgIcon::Exclamation);
    ws.Windows().ShowTimedNotice(ws, std::string(kZeroOutDone));
    // No status follows because this path does not come back to the caller; a return value is seen
    // only when the clearing was not carried out.
    EndProgram(ws);
}

SemesterStatus SetDataCollectedSince(Workspace& ws, Progress* progress) {
    if (!MayChangeEveryRecord(ws))
        return SemesterStatus::Refused;
    const std::string title(kDataSinceTitle);
    // Record 5's date is offered, whoever that is; a smaller school is offered today.
    std::string proposal = OpenYearDayText(ws.dates, Today(ws));
    // The count is tested before record 5 is read. With 5 records its date is offered; with 4
    // there is no such record and today's date stays in the box.
    if (ws.store.RecordCount >= 5)
        proposal =
            ConvertDateCode(ws.dates, StudentRecord(ws.store.students.Read(5)).DataSinceCode(), Today(ws));
    const std::string answer =
        AskText(ws.platform, {"Enter the date you would like to show on all student records for 'Data "
                              "collected since'",
                              title, proposal, false})
            .value_or("");
    if (answer.empty())
        return SemesterStatus::Cancelled;
    // The question shows the text as typed, because the date is interpreted only afterwards. An
    // unreadable date can thus be confirmed first and still be refused below, before a record is
    // touched.
    if (!Confirmed(ws, "Change ALL student records to show the date added as: " + answer + "?", title,
                   MsgButtons::YesNo, MsgIcon::Question))
        return SemesterStatus::Cancelled;
    const DateBoxReading date = ReadDateBox(ws, DateBox::AllDataSince, answer);
    // This refers into `date`, which must live until ChangeEveryRecord returns, as the function
    // passed to it reads the day code for each record.
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        Tell(ws.platform, DateBoxWarning(date, answer + " is not a valid date. Please try again."), title,
             MsgIcon::Exclamation);
        return SemesterStatus::Invalid;
    }
    const bool written = ChangeEveryRecord(
        ws, "Data collected since: every student's date set", "Changing all 'Data Collected Since' dates",
        progress, [&](StoreState& store, long n) {
            store.CurrentStudent.SetDataSinceCode(*dayCode);
            return store.students.WriteChanged(n, store.CurrentStudent.Bytes());
        });
    return written ? SemesterStatus::Done : SemesterStatus::FileError;
}

// Exchanges two groups in a single pass. The key a record held before the pass decides where it
// goes, so no temporary key is needed.
SemesterStatus SwapTwoGroups(Workspace& ws, GroupField field, Progress* progress) {
    if (!MayChangeEveryRecord(ws))
        return SemesterStatus::Refused;
    const bool roll = field == GroupField::RollRoom;
    const std::string kind = roll ? "roll room" : "advisor";
    const std::string title = roll ? "Swap two roll room groups" : "Swap two advisor groups";
    const std::optional<TypedStaff> first = AskStaff(ws, "Enter first " + kind + " staff code", title);
    if (!first)
        return SemesterStatus::Cancelled;
    // An empty key means AskStaff has already told the user, so no second message is shown here.
    if (first->key.empty())
        return SemesterStatus::Invalid;
    const std::optional<TypedStaff> second = AskStaff(ws, "Enter second " + kind + " staff code", title);
    if (!second)
        return SemesterStatus::Cancelled;
    if (second->key.empty())
        return SemesterStatus::Invalid;
    const std::string question = "Swap " + first->code + "'s group with " + second->code + "'s group?";
    if (!Confirmed(ws, question, title, MsgButtons::OkCancel))
        return SemesterStatus::Cancelled;

    const bool written = ChangeEveryRecord(
        ws, "Swap groups: " + first->code + " and " + second->code,
        "Swapping " + first->code + "'s group with " + second->code + "'s group?", progress,
        [&](StoreState& store, long n) {
            StudentRecord& student = store.CurrentStudent;
            const std::string key = roll ? student.RollStaffKey() : student.AdvisorStaffKey();
            std::string_view to;
            // The else-if lets a record move only once. With keys 3 and 7, a record holding 3 gets
            // 7 and is not turned back to 3. If the same code was typed twice, a matching record
            // simply gets its own key again; records of other groups are not written at all.
            if (key == first->key)
                to = second->key;
            else if (key == second->key)
                to = first->key;
            else
                return static_cast<int>(kFileOk);
            roll ? student.SetRollStaffKey(to) : student.SetAdvisorStaffKey(to);
            return store.students.WriteChanged(n, student.Bytes());
        });
    return written ? SemesterStatus::Done : SemesterStatus::FileError;
}

SemesterStatus FlipRollAndAdvisorCodes(Workspace& ws, Progress* progress) {
    if (!MayChangeEveryRecord(ws))
        return SemesterStatus::Refused;
    if (!Confirmed(ws, "Flip all Roll Room and Advisor Codes.", kFlipTitle, MsgButtons::OkCancel))
        return SemesterStatus::Cancelled;
    const bool written =
        ChangeEveryRecord(ws, "Flip roll room and advisor codes", "Flipping Roll Room and Advisor Codes.",
                          progress, [](StoreState& store, long n) {
                              StudentRecord& student = store.CurrentStudent;
                              // The old roll key must be saved before it is overwritten. With roll
                              // 3 and advisor 7, roll becomes 7 and advisor then takes the saved
                              // 3; without the copy both would end as 7. Flipping a second time
                              // restores the first state.
                              const std::string roll = student.RollStaffKey();
                              student.SetRollStaffKey(student.AdvisorStaffKey());
                              student.SetAdvisorStaffKey(roll);
                              return store.students.WriteChanged(n, student.Bytes());
                          });
    return written ? SemesterStatus::Done : SemesterStatus::FileError;
}

}  // namespace varsen
