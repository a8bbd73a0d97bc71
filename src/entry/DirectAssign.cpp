/*
 * Runs the direct assignment window: filling it, storing an assignment or Bravo points, forcing a
 * level, giving a fresh start and toggling the lock on level four. The actions that add an entry
 * read the date box, check the route, copy the record, put the entry within a journalled change
 * and then restore the date order. Force and Fresh Start first send a chosen offence through
 * DirectAssignOk, so they depend on its results. All of them work on the shared CurrentStudent,
 * which must already be the student of the window.
 */
#include "entry/DirectAssign.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceDialogs.h"
#include "entry/EncoderSteps.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/RatingTerm.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/History.h"
#include "store/records/TextFiles.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The staff key is looked up from this many characters of the staff box.
constexpr std::size_t kStaffBoxCodeLength = 4;
constexpr std::size_t kForceCaptionLevelAt = 12;  // the 13th character

// Levels outside 1 to 4 are pulled to the nearest end, so 0 gives "1" and 7 gives "4", and the
// result is one valid digit in captions and entries.
char LevelDigit(int level) {
    return static_cast<char>('0' + std::clamp(level, 1, 4));
}

// The staff key of the staff box, or nullopt (with the staff warning set)
// when the box still holds its prompt or names nobody in the staff table.
std::optional<std::string> StaffKeyOfBox(Workspace& ws, const std::string& staffBox, DialogResult& result) {
    if (staffBox != kStaffBoxPrompt) {
        // substr shortens a longer box text to its code and accepts a shorter one, even an empty
        // one. The key that comes back is still checked against the staff table before it is used.
        std::string key = LookUpStaff(ws, staffBox.substr(0, kStaffBoxCodeLength), StaffLookup::CodeToKey);
        if (ws.staff.FindKey(key))
            return key;
    }
    result.warning = kNoStaffWarning;
    return std::nullopt;
}

// The record window is closed and opened again on the student, and this
// window closes.
void ShowAgainAndClose(Workspace& ws, DialogResult& result) {
    // The problem of a failed redisplay is only added to the list; the window closes all the same.
    ReopenCurrentRecord(ws);
    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    result.close = true;
}

// Force and Fresh Start store an offence still chosen first, holding the
// window open; they go on only once it is stored.
bool StorePendingAssignment(Workspace& ws, DirectAssignForm& form, DialogResult& result) {
    // No offence chosen means nothing is pending, which counts as success.
    if (form.infraction.empty())
        return true;
    // Makes DirectAssignOk return right after its commit, before it redisplays the student,
    // publishes or asks the window to close.
    form.holdWindow = true;
    DialogResult pending = DirectAssignOk(ws, form);
    // The fields are copied one by one so that the caller's result carries the warning and
    // problems of the pending assignment. When it was not stored, the false result stops Force or
    // Fresh Start.
    result.warning = pending.warning;
    result.problems = std::move(pending.problems);
    result.stored = pending.stored;
    return pending.stored;
}

// A publisher's role word is parked for as long as the object lives, so
// that closing the record window does not apply waiting requests under the
// record being worked on.
class ParkedPublisherRole {
public:
    explicit ParkedPublisherRole(Workspace& ws) : ws_(ws), saved_(ws.paths.NetUserStatus) {
        // Only a role that publishes is replaced; for other roles both constructor and destructor
        // leave NetUserStatus alone.
        parked_ = RightsOf(saved_).publishes;
        if (parked_)
            ws_.paths.NetUserStatus = "xxx";
    }
    // Restoring in the destructor covers each way out of the scope, early returns included.
    ~ParkedPublisherRole() {
        if (parked_)
            ws_.paths.NetUserStatus = saved_;
    }
    // A copy would put the role back when it is destroyed, while the first object still needs it
    // parked.
    ParkedPublisherRole(const ParkedPublisherRole&) = delete;
    ParkedPublisherRole& operator=(const ParkedPublisherRole&) = delete;

private:
    Workspace& ws_;
    std::string saved_;
    bool parked_ = false;
};

}  // namespace

DirectAssignView OpenDirectAssign(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    DirectAssignView view;
    view.name = NameWorkOf(ws);
    view.caption = view.name + " - " + std::string(kDirectAssignCaption);
    view.date = ws.dates.dt;

    const auto& table = ws.site.DirectAssignTable;
    // The limit counts table positions, not shown lines, so empty entries use up part of it.
    for (std::size_t i = 0; i < table.size() && i < kMaxDirectAssignLines; ++i) {
        if (!table[i].empty())
            view.infractions.push_back(table[i]);
    }
    // A stable sort keeps lines that compare equal in table order.
    std::stable_sort(view.infractions.begin(), view.infractions.end(), SortTextLess);
    view.consequences = ConsequenceListItems(ws.site);
    for (const StaffRow& row : ws.staff.rows)
        view.staffCodes.push_back(row.code);

    const std::string& term = ws.settings.VarsenTerm;
    view.levels[0] = RatingLevelName(term, 1) + " (no demerits)";
    view.levels[1] =
        RatingLevelName(term, 2) +
        (ws.settings.SpecialRequest.find('k') != std::string::npos ? " (1 demerit)" : " (5 demerits)");
    // The figure is the lowest that passes the maximum of the level before: with VarsenTwoMax at 9
    // the text says 10 demerits. The next level does the same with VarsenThreeMax.
    view.levels[2] =
        RatingLevelName(term, 3) + " (" + std::to_string(ws.site.VarsenTwoMax + 1) + " demerits)";
    view.levels[3] =
        RatingLevelName(term, 4) + " (" + std::to_string(ws.site.VarsenThreeMax + 1) + " demerits)";
    // The caption names the action a click will take, not the present state, and ToggleLockOnFour
    // reads the direction back from it.
    const bool locked = ws.store.CurrentStudent.Flags().find(kFlagLockedOnFour) != std::string::npos;
    view.lockCaption = locked ? kUnlockCaption : kLockCaption;
    return view;
}

// The check runs on a copy because ValidateStaffCode may change its argument, and the box must
// keep what was typed. A bad code costs only the last character, so the text is expected to be
// checked after each keystroke. An empty text is left out, since there is no character to remove.
StaffBoxEdit StaffBoxChanged(std::string text) {
    StaffBoxEdit edit;
    std::string code = text;
    ValidateStaffCode(code);
    if (code == kBadStaffCode && !text.empty()) {
        text.pop_back();
        edit.beep = true;
    }
    edit.text = std::move(text);
    return edit;
}

int StaffListIndex(const std::vector<std::string>& staffCodes, std::string_view boxText) {
    // A listed code is compared without the exemption mark and the padding
    // it may carry.
    for (std::size_t i = 0; i < staffCodes.size(); ++i) {
        const std::string& code = staffCodes[i];
        // Without the mark, find gives npos and substr keeps the whole code. The box text itself
        // is not trimmed, so blanks around it prevent a match.
        if (TrimBlanks(code.substr(0, code.find(kStaffExemptMark))) == boxText)
            return static_cast<int>(i);
    }
    return -1;
}

// Drops the first two characters, of which DirectAssignOk uses the first as the offence code: "B
// Tardy" gives "Tardy". A line of two characters or fewer gives an empty text.
std::string InfractionText(std::string_view line) {
    return line.size() > 2 ? std::string(line.substr(2)) : std::string();
}

std::string ForceCaption(int level) {
    std::string caption(kForceCaption);
    // Overwrites one character in place, so kForceCaption must have at least 13 characters with
    // the level digit as the 13th.
    caption[kForceCaptionLevelAt] = LevelDigit(level);
    return caption;
}

// Offence B, consequence 3 and level 2 give "B32" between the staff key and the day code. A level
// out of range is clamped by LevelDigit and not rejected.
std::string AssignmentEntry(std::string_view staffKey, char offence, char consequence, int level,
                            std::string_view dayCode) {
    std::string entry(1, kKindAssignment);
    entry += staffKey;
    entry += offence;
    entry += consequence;
    entry += LevelDigit(level);
    return entry + std::string(dayCode);
}

std::string BravoEntry(std::string_view staffKey, int points, std::string_view dayCode) {
    std::string entry(1, kKindBravo);
    entry += staffKey;
    entry += "..";
    // Gives a digit only for 0 to 9; the caller has to keep the points in that range. Five points
    // end in "..5" before the day code.
    entry += static_cast<char>('0' + points);
    return entry + std::string(dayCode);
}

// The word takes the place of kind, staff key and codes, while the level digit stays directly in
// front of the day code as in AssignmentEntry: level 3 gives "FORCE3".
std::string ForceEntry(int level, std::string_view dayCode) {
    std::string entry = "FORCE";
    entry += LevelDigit(level);
    return entry + std::string(dayCode);
}

// Checks the form in a fixed order, and the first failure sets the one warning that is shown;
// nothing has been written by then. The form's holdWindow decides how it ends: set, the function
// stops after the commit so that Force or Fresh Start can go on; clear, the student is shown again
// and the window closes.
DialogResult DirectAssignOk(Workspace& ws, DirectAssignForm& form) {
    DialogResult result;
    TestBenchLine(ws, "AdminAssgnClose Clicked");
    StampLastActivity(ws);

    const char consequence = ConsequenceCharacter(ws.site, form.consequence);
    if (form.infraction.empty()) {
        result.warning = kNoInfractionWarning;
        return result;
    }
    if (consequence == '\0') {
        result.warning = kNoConsequenceWarning;
        return result;
    }
    // StaffKeyOfBox tests for the prompt too, but only after the date has been read; asking here
    // makes the missing staff member the first complaint.
    if (form.staffBox == kStaffBoxPrompt) {
        result.warning = kNoStaffWarning;
        return result;
    }
    const DateBoxReading date = ReadDateBox(ws, DateBox::DirectAssign, form.dateBox);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        result.warning = DateBoxWarning(date, kAssignDateWarning);
        return result;
    }
    const std::optional<std::string> staffKey = StaffKeyOfBox(ws, form.staffBox, result);
    if (!staffKey)
        return result;
    // Comes after the form checks, so the question of rights is raised only for a complete
    // assignment.
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return result;

    // Must be taken before the entry goes in, because the comparison after the commit decides
    // whether to publish.
    const int levelBefore = ComputeVarsenLevel(ws.store.CurrentStudent, ws.site, ws.settings).level;
    const StudentRecord before = ws.store.CurrentStudent;
    // The first character of the chosen line is the offence code; the empty line was turned away
    // above, so it exists.
    const std::string entry =
        AssignmentEntry(*staffKey, form.infraction[0], consequence, form.holdLevel, *dayCode);
    {
        // The entry and the date order it may call for are one change.
        JournalledChange change(ws, "Direct assignment: an entry for " + CurrentStudentLabel(ws));
        if (!PutDialogEntry(ws, entry, route, before, result))
            return result;
        // The record is reopened between putting the entry and sorting by date, so SynchIfOlder
        // works on the reopened record.
        ReopenCurrentRecord(ws);
        SynchIfOlder(ws, *dayCode, result);
        if (!CommitDialogChange(ws, change, result))
            return result;
    }
    if (form.holdWindow)
        return result;

    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    // Publishing runs only when the assignment moved the student to another
    // level; the published data show levels, not single entries.
    if (ComputeVarsenLevel(ws.store.CurrentStudent, ws.site, ws.settings).level != levelBefore) {
        ScopedCurrentStudent shown(ws.store);
        ws.Sharing().PublishNow(ws, PublishMoment::Running);
    }
    result.close = true;
    TestBenchLine(ws, "Exit AdminAssgn");
    return result;
}

DialogResult AwardBravoPoints(Workspace& ws, const DirectAssignForm& form, int points) {
    DialogResult result;
    // Points out of range end the call without any message, and this also keeps BravoEntry from
    // being given zero or a negative number.
    if (points < 1 || points > kMaxBravoPoints)
        return result;
    const DateBoxReading date = ReadDateBox(ws, DateBox::DirectAssign, form.dateBox);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        // Date trouble is told in a message box at once, whereas a missing staff member comes back
        // as result.warning.
        Tell(ws.platform, DateBoxWarning(date, kBravoDateMessage), "VRS", MsgIcon::Exclamation);
        return result;
    }
    const std::optional<std::string> staffKey = StaffKeyOfBox(ws, form.staffBox, result);
    if (!staffKey)
        return result;
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return result;
    const std::string question =
        "Award " + std::to_string(points) + " points to " + NameWorkOf(ws) + " from " + form.staffBox + "?";
    // Asked after the checks, so a Yes leads straight to the write; any other answer leaves the
    // record unchanged and the window open.
    if (Ask(ws.platform, {question, "Bravo Points", MsgButtons::YesNo, MsgIcon::Question, 0}) !=
        MsgAnswer::Yes)
        return result;

    // Copied only after the Yes, directly ahead of the change that PutDialogEntry makes.
    const StudentRecord before = ws.store.CurrentStudent;
    {
        JournalledChange change(ws, "Bravo points: an entry for " + CurrentStudentLabel(ws));
        if (!PutDialogEntry(ws, BravoEntry(*staffKey, points, *dayCode), route, before, result))
            return result;
        ReopenCurrentRecord(ws);
        SynchIfOlder(ws, *dayCode, result);
        if (!CommitDialogChange(ws, change, result))
            return result;
    }
    if (auto problem = ShowStudentAgain(ws))
        result.problems.push_back(*problem);
    result.close = true;
    return result;
}

namespace {

// What Force and Fresh Start do first: store a pending assignment, read the
// date box and check that this workstation may change the record. Nothing
// when any of these stops the action (the user has been told).
struct LevelChangeStart {
    std::string dayCode;
    ChangeRoute route;
};
// Carries the day code and route over to the caller, so neither has to be worked out again after a
// pending assignment is stored. That assignment may already be in the history when the date or the
// route stops the action here, and the caller then returns without a level change.
std::optional<LevelChangeStart> StartLevelChange(Workspace& ws, DirectAssignForm& form,
                                                 std::string_view dateMessage, DialogResult& result) {
    if (!StorePendingAssignment(ws, form, result))
        return std::nullopt;
    const DateBoxReading date = ReadDateBox(ws, DateBox::DirectAssign, form.dateBox);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        Tell(ws.platform, DateBoxWarning(date, dateMessage), "VRS", MsgIcon::Exclamation);
        return std::nullopt;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return std::nullopt;
    return LevelChangeStart{*dayCode, route};
}

}  // namespace

// Shows the record again and closes the window whether the user says yes or no; only a start that
// failed leaves the window open.
DialogResult ForceLevel(Workspace& ws, DirectAssignForm& form) {
    DialogResult result;
    const std::optional<LevelChangeStart> start = StartLevelChange(ws, form, kForceDateMessage, result);
    if (!start)
        return result;
    // A reference into start, which lives to the end of the function.
    const std::string& dayCode = start->dayCode;
    const ChangeRoute route = start->route;

    const std::string name = NameWorkOf(ws);
    const std::string term = ws.settings.VarsenTerm;
    const std::string level(1, LevelDigit(form.holdLevel));
    const bool yes =
        Ask(ws.platform, {"Force " + name + " onto " + term + " " + level + " as of " + form.dateBox + "?",
                          "FORCE " + UpperAscii(term) + " " + level + " - " + name, MsgButtons::YesNo,
                          MsgIcon::Question, 0}) == MsgAnswer::Yes;
    // The entry and the date order it may call for are one change.
    JournalledChange change(ws, "Force: an entry for " + CurrentStudentLabel(ws));
    // Stays false after a No or a failed entry, and then the date order is not touched.
    bool forced = false;
    if (yes) {
        const StudentRecord before = ws.store.CurrentStudent;
        forced = PutDialogEntry(ws, ForceEntry(form.holdLevel, dayCode), route, before, result);
    }

    // Has to exist before ShowAgainAndClose closes and reopens the record, and it lasts until the
    // function returns.
    ParkedPublisherRole parked(ws);
    if (forced)
        SynchIfOlder(ws, dayCode, result);
    CommitDialogChange(ws, change, result);
    ShowAgainAndClose(ws, result);
    return result;
}

DialogResult GiveFreshStart(Workspace& ws, DirectAssignForm& form) {
    DialogResult result;
    const std::optional<LevelChangeStart> start = StartLevelChange(ws, form, kFreshStartDateMessage, result);
    if (!start)
        return result;
    const std::string& dayCode = start->dayCode;
    const ChangeRoute route = start->route;

    const std::string name = NameWorkOf(ws);
    if (Ask(ws.platform, {"Give " + name + " a Fresh Start effective " + form.dateBox + "?",
                          "FRESH START - " + name, MsgButtons::YesNo, MsgIcon::Question, 0}) ==
        MsgAnswer::Yes) {
        JournalledChange change(ws, "Fresh start: an entry for " + CurrentStudentLabel(ws));
        // Must come before ApplyFreshStartChanges, or the copy would already hold the changed
        // stage and PutDialogEntry could not tell what the fresh start altered.
        const StudentRecord before = ws.store.CurrentStudent;
        ApplyFreshStartChanges(ws.store.CurrentStudent);
        // Date order and commit follow only when the entry was put; the window closes in either
        // case.
        if (PutDialogEntry(ws, FreshStartEntry(dayCode), route, before, result)) {
            SynchIfOlder(ws, dayCode, result);
            CommitDialogChange(ws, change, result);
        }
    }
    ShowAgainAndClose(ws, result);
    return result;
}

LockResult ToggleLockOnFour(Workspace& ws, std::string_view lockCaption) {
    LockResult lock;
    lock.lockCaption = lockCaption;
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused)
        return lock;

    StudentRecord& student = ws.store.CurrentStudent;
    // The caption, not the flags, gives the direction. The search is case-sensitive, so the unlock
    // caption must contain "Un" and the lock captions must not.
    const bool unlocking = lockCaption.find("Un") != std::string_view::npos;
    std::string flags = student.Flags();
    const char from = unlocking ? kFlagLockedOnFour : kFlagFreeSlot;
    // Swaps one slot in place, so the flags keep their length. When the wanted character is
    // absent, flags and caption stay as they were.
    if (const auto at = flags.find(from); at != std::string::npos) {
        flags[at] = unlocking ? kFlagFreeSlot : kFlagLockedOnFour;
        student.SetFlags(flags);
        lock.lockCaption = unlocking ? kRelockCaption : kUnlockCaption;
    }
    // The request goes also when nothing changed, so that the publisher's
    // flags match this workstation's.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
    // The record write and the flag request go in together, and the request is sent only on a
    // route that needs one. A failed write is reported as a problem, but the window still closes
    // and the student is shown again.
    if (const int error = WriteWithRequests(
            ws, "Lock on Four: the flags of " + CurrentStudentLabel(ws),
            [&ws] { return WriteCurrentRecord(ws); },
            SendingIf(SendsRequest(route), [&] { SendFlagChange(ws, student, student.Flags()); }));
        error != kFileOk)
        lock.result.problems.push_back("The record of " + TrimBlanks(student.StudentName()) +
                                       " could not be written (" + FileErrorText(error) + ").");
    lock.result.close = true;
    if (auto problem = ShowStudentAgain(ws))
        lock.result.problems.push_back(*problem);
    return lock;
}

void ShowRestartMarkerFor(Workspace& ws) {
    ws.Years().ShowRestartMarker(ws, "Set Restart Marker for " + NameWorkOf(ws));
}

// Set on closing whether or not an action was carried out.
void DirectAssignClosed(Workspace& ws) {
    ws.DataChanged = true;
}

}  // namespace varsen
