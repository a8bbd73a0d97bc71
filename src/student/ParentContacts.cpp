/*
 * Fills the parent-contact window and turns its form into one history entry. OK checks contact,
 * date and staff first, so a bad form ends with a warning before any record is touched. It then
 * asks whether the change is allowed, makes the window's own student current and puts the entry in
 * front of the history. Entry and date order share one journalled change, and the result tells the
 * window what to show and whether to close.
 */
#include "student/ParentContacts.h"

#include "base/Text.h"
#include "entry/DirectAssign.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"

namespace varsen {

namespace {

constexpr std::size_t kStaffBoxCodeLength = 4;
constexpr int kContactKinds = 9;

}  // namespace

ParentContactsView OpenParentContacts(const Workspace& ws) {
    ParentContactsView view;
    view.recordNumber = ws.store.CurrentRecordNumber;
    view.caption = NameWorkOf(ws) + std::string(kParentContactCaption);
    view.date = ws.dates.dt;
    // ContactTypes is read from index 1 to 9 while the list counts from 0, so highlighted item 0
    // is type 1; OK adds the same 1 when it builds the entry.
    for (int i = 1; i <= kContactKinds; ++i)
        view.contactTypes.push_back(ws.settings.ContactTypes[static_cast<std::size_t>(i)]);
    for (const StaffRow& row : ws.staff.rows)
        view.staffCodes.push_back(row.code);
    return view;
}

// kind must be 1 to 9: only then does adding it to '0' give the single digit that keeps the later
// characters in place. Kind 3 gives "C", the key, "3", "..", the day code.
std::string ContactEntry(std::string_view staffKey, int kind, std::string_view dayCode) {
    std::string entry(1, kKindContact);
    entry += staffKey;
    entry += static_cast<char>('0' + kind);
    entry += "..";
    return entry + std::string(dayCode);
}

DialogResult ParentContactOk(Workspace& ws, long recordNumber, const ParentContactForm& form) {
    DialogResult result;
    if (form.contact < 0 || form.contact >= kContactKinds) {
        result.warning = kNoContactWarning;
        return result;
    }
    const DateBoxReading date = ReadDateBox(ws, DateBox::ParentContact, form.dateBox);
    if (!date.code) {
        result.warning =
            DateBoxWarning(date, kAssignDateWarning, kContactAfterTodayWarning, kOutsideOpenYearWarning);
        return result;
    }
    // Without this test the first four characters of the prompt would be taken for a staff code.
    if (form.staffBox == kStaffBoxPrompt) {
        result.warning = kNoStaffWarning;
        return result;
    }
    // The code is checked before it is looked up, and the key the look-up
    // gives (the staff-code window may have added one) must be in the table.
    std::string code =
        TrimBlanks(form.staffBox.substr(0, std::min(form.staffBox.size(), kStaffBoxCodeLength)));
    ValidateStaffCode(code);
    const std::string key =
        code == kBadStaffCode || code.empty() ? std::string() : LookUpStaff(ws, code, StaffLookup::CodeToKey);
    if (!ws.staff.FindKey(key)) {
        result.warning = kNoStaffWarning;
        return result;
    }
    // There is no record to write to, so the window closes without a warning.
    if (recordNumber < 1 || recordNumber > ws.store.RecordCount) {
        result.close = true;
        return result;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::ParentContact);
    if (route == ChangeRoute::Refused)
        return result;

    // The record window closes; the contact goes to the student this window
    // was opened for, read again.
    ws.StudentWindow().CloseRecordWindow(ws);
    MakeCurrent(ws.store, recordNumber);
    // This copy must be taken before the entry goes in, because PutDialogEntry is given the record
    // as it stood.
    const StudentRecord before = ws.store.CurrentStudent;
    bool written = false;
    {
        // The contact and the date order it may call for are one change.
        JournalledChange change(ws, "Parent contact: an entry for " + CurrentStudentLabel(ws));
        change.TellWhenFinished(
            "The program stopped while it was entering a parent contact for " + CurrentStudentLabel(ws) +
            ". It was entered when the program started again: there is no need to enter it "
            "again.");
        // If the entry cannot be put, the block ends without a commit and written stays false.
        if (PutDialogEntry(ws, ContactEntry(key, form.contact + 1, *date.code), route, before, result)) {
            SynchIfOlder(ws, *date.code, result);
            written = CommitDialogChange(ws, change, result);
        }
    }
    // The record window was closed above, so the student is shown again even when nothing was
    // written; the block has ended by then, and the journalled change with it.
    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    if (!written)
        return result;
    result.close = true;
    TestBenchLine(ws, "Exit ParentContact");
    return result;
}

}  // namespace varsen
