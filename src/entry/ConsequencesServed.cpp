#include "entry/ConsequencesServed.h"

#include "store/WorkspaceLogs.h"
#include "entry/ConsequenceEngine.h"
#include "entry/EncoderSteps.h"
#include "store/records/History.h"
#include "store/rules/VarsenRules.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kOwedBit = 1;

// Serving a stage clears its slip bit; a cleared-slip marker in Flags (left
// where a stage of the credit set was not credited) is freed, and with it
// the consequence is no longer owed.
void ApplyServedChanges(StudentRecord& student, char consequence) {
    if (consequence >= '1' && consequence <= '7') {
        const int stage = consequence - '0';
        student.SetSlipState(static_cast<std::uint8_t>(student.SlipState() & ~(1 << stage)));
    }
    std::string flags = student.Flags();
    if (const auto at = flags.find(kClearedSlipMarker); at != std::string::npos) {
        flags[at] = kFlagFreeSlot;
        student.SetFlags(flags);
        student.SetConsequenceByte(static_cast<std::uint8_t>(student.ConsequenceByte() & ~kOwedBit));
    }
}

// Puts one entry in front and puts the history into date order when the
// entry is older than the one behind it. A record whose entry did not go in
// is given back as it was, so that no change of its fields is written later.
bool PutEntryInOrder(Workspace& ws, const std::string& entry, std::string_view dayCode, ChangeRoute route,
                     const StudentRecord& before, DialogResult& result) {
    const EntryPut put = PutStudentEntry(ws, entry, route);
    if (put.problem)
        result.problems.push_back(*put.problem);
    if (!put.added) {
        ws.store.CurrentStudent = before;
        return false;
    }
    result.stored = true;
    if (auto problem = SynchWhenOlder(ws, dayCode, 1))
        result.problems.push_back(*problem);
    return true;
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
    const std::optional<std::string> dayCode = DateBoxDayCode(ws, form.dateBox);
    if (!dayCode) {
        result.warning = kServedDateWarning;
        return result;
    }
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return result;

    StudentRecord& student = ws.store.CurrentStudent;
    StudentRecord before = student;
    ApplyServedChanges(student, consequence);
    if (!PutEntryInOrder(ws, ServedEntry(consequence, *dayCode), *dayCode, route, before, result))
        return result;

    if (form.freshStart) {
        before = student;
        ApplyFreshStartChanges(student);
        if (!PutEntryInOrder(ws, FreshStartEntry(*dayCode), *dayCode, route, before, result))
            return result;
    }

    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    result.close = true;
    TestBenchLine(ws, "Exit MarkServed");
    return result;
}

}  // namespace varsen
