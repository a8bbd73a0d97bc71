/*
 * Handles the window that marks a consequence served, from filling it to writing the entries.
 * MarkConsServedOk checks the choice, the date and the right to change before it touches the
 * record. It then changes the current student in memory, puts the served entry, and does the same
 * again for an optional fresh start, all inside one journalled change. The student is shown again
 * only after that change has been committed.
 */
#include "entry/ConsequencesServed.h"

#include "base/WorkFiles.h"
#include "entry/ConsequenceDialogs.h"
#include "entry/ConsequenceEngine.h"
#include "entry/EncoderSteps.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DateBoxes.h"
#include "store/records/History.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// Serving a stage clears its slip bit; a cleared-slip marker in Flags (left
// where a stage of the credit set was not credited) is freed, and with it
// the consequence is no longer owed.
void ApplyServedChanges(StudentRecord& student, char consequence) {
    // The position in kConsequenceCharacters gives the stage: position 2 is stage 3, so slip bit 3
    // is cleared and a slip state of 14 becomes 6. Special consequences lie beyond the stages, and
    // an unknown character gives npos; both fail the comparison and leave the slip state alone.
    if (const std::size_t at = kConsequenceCharacters.find(consequence);
        at < static_cast<std::size_t>(kStageCount)) {
        const int stage = static_cast<int>(at) + 1;
        student.SetSlipState(static_cast<std::uint8_t>(student.SlipState() & ~(1 << stage)));
    }
    std::string flags = student.Flags();
    if (const auto at = flags.find(kClearedSlipMarker); at != std::string::npos) {
        flags[at] = kFlagFreeSlot;
        student.SetFlags(flags);
        // The owed bit is dropped only when a marker was found; without one the consequence byte
        // stays as it is.
        student.SetConsequenceByte(static_cast<std::uint8_t>(student.ConsequenceByte() & ~kOwedBit));
    }
}

}  // namespace

MarkServedView OpenMarkConsServed(const Workspace& ws) {
    MarkServedView view;
    view.caption = NameWorkOf(ws) + " - " + std::string(kMarkServedCaption);
    view.consequences = ConsequenceListItems(ws.site);
    view.date = ws.dates.dt;
    return view;
}

std::string ServedEntry(char consequence, std::string_view dayCode) {
    // For consequence 3 this builds "So13.-" followed by the day code.
    std::string entry(1, kKindServed);
    entry += kSystemStaffKey;
    entry += consequence;
    entry += ".-";
    return entry + std::string(dayCode);
}

DialogResult MarkConsServedOk(Workspace& ws, const MarkServedForm& form) {
    DialogResult result;
    const char consequence = ConsequenceCharacter(ws.site, form.consequence);
    if (consequence == '\0') {
        result.warning = kNoConsequenceWarning;
        return result;
    }
    const DateBoxReading date = ReadDateBox(ws, DateBox::ConsequenceServed, form.dateBox);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        result.warning = DateBoxWarning(date, kInvalidDateMessage);
        return result;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return result;

    {
        // The served entry, the fresh start with it and the date order they
        // may call for are one change.
        JournalledChange change(ws, "Consequence served: the entries for " + CurrentStudentLabel(ws));
        StudentRecord& student = ws.store.CurrentStudent;
        // A copy, while student refers to the live buffer: PutDialogEntry needs the record as it
        // was before ApplyServedChanges.
        StudentRecord before = student;
        ApplyServedChanges(student, consequence);
        if (!PutDialogEntry(ws, ServedEntry(consequence, *dayCode), route, before, result))
            return result;
        SynchIfOlder(ws, *dayCode, result);

        if (form.freshStart) {
            // Taken afresh, so that the second entry is set against the record that already holds
            // the served entry.
            before = student;
            ApplyFreshStartChanges(student);
            if (!PutDialogEntry(ws, FreshStartEntry(*dayCode), route, before, result))
                return result;
            SynchIfOlder(ws, *dayCode, result);
        }
        // The early returns above leave this block without reaching the commit.
        if (!CommitDialogChange(ws, change, result))
            return result;
    }

    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    result.close = true;
    TestBenchLine(ws, "Exit MarkServed");
    return result;
}

}  // namespace varsen
