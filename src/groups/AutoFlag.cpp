/*
 * Flags the students of a member list one at a time, and clears one flag from the whole store.
 * Begin must run first, because it settles the route that the later steps obey. KeepRolling then
 * takes the members in order, finds each record, applies the smart rule, and either flags the
 * student itself or returns true with that student held in current_ and currentName_. The caller
 * answers yes by calling AddTheFlag, or no by not calling it, and then calls KeepRolling again. A
 * failed write sets writeFailed_, which ends the run.
 */
#include "groups/AutoFlag.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "groups/MemberChanges.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/StaffTable.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/Names.h"
#include "store/records/StudentFlags.h"

namespace varsen {

namespace {

constexpr std::size_t kRegisterLength = 6;
constexpr std::size_t kDayCodeAt = 6;

}  // namespace

bool SmartRuleQualifies(std::optional<int> age, int days, bool reverse) {
    if (!age)
        return reverse;
    // With days at 14, an age of 14 qualifies under either rule, 10 only without the reverse and
    // 20 only with it.
    if (*age == days)
        return true;
    return reverse ? *age > days : *age < days;
}

std::optional<int> NewestEntryAge(const Workspace& ws, const StudentRecord& student) {
    HistoryWalk walk(student, ws.store.extensions);
    // One step is enough: the first entry the walk gives is taken as the newest, so the result
    // rests on the order HistoryWalk goes in.
    if (!walk.Next())
        return std::nullopt;
    return DaysSince(ws.dates, walk.Cell().substr(kDayCodeAt, 2));
}

RegisterChange AddFlagToRegister(std::string_view flags, char flag) {
    RegisterChange change{RegisterAdd::Added, std::string(flags)};
    if (flags.find(flag) != std::string_view::npos) {
        change.outcome = RegisterAdd::AlreadyHeld;
        return change;
    }
    std::string trimmed = TrimRight(flags);
    const auto free = trimmed.find(kFlagFreeSlot);
    if (free == std::string::npos) {
        change.outcome = RegisterAdd::Full;
        return change;
    }
    trimmed[free] = flag;
    trimmed += "???????";
    change.flags = trimmed.substr(0, kRegisterLength);
    return change;
}

std::string FullRegisterMessage(std::string_view shown) {
    std::string name = NameToFirstLast(shown);
    if (!name.empty())
        name.pop_back();
    return "The flag register for " + name + " is full. This flag could not be added.";
}

AutoFlagRun::AutoFlagRun(Workspace& ws, AutoFlagSettings settings, std::vector<AutoFlagMember> members)
    : ws_(ws), settings_(settings), members_(std::move(members)) {
    // The student numbers are the key unless the first member has none.
    byName_ = members_.empty() || TrimRight(members_.front().number).empty();
}

bool AutoFlagRun::Begin() {
    route_ = CheckChangeAllowed(ws_);
    return route_ != ChangeRoute::Refused;
}

// runRow_ is the index of the next member to take, so this is already true while the question
// about the last member is open.
bool AutoFlagRun::AtEnd() const {
    return runRow_ >= MemberCount();
}

long AutoFlagRun::FindMember(const AutoFlagMember& member) {
    // The record number kept with the row finds the member wherever the
    // list stands, as long as the record still holds the listed student.
    const long n = member.recordNumber;
    // The range is tested first, so that a zero or outdated number never reaches Read.
    if (n >= 1 && n <= ws_.store.RecordCount &&
        NameToLastCommaFirst(StudentRecord(ws_.store.students.Read(n)).StudentName()) ==
            TrimRight(member.name))
        return n;
    // One kind of key serves the whole list: in a numbered list, a member without a number gets an
    // empty key and is passed over.
    const std::string key = TrimRight(byName_ ? member.name : member.number);
    if (key.empty())
        return 0;
    LookupOptions options;
    options.dataCheck = true;  // a member not found is passed over, without the spelling dialog
    // The run keeps the member's record number itself; the lookup leaves no
    // record current behind it.
    ScopedCurrentStudent borrowed(ws_.store);
    const StudentLookup found = FindStudentByName(ws_, key, options);
    return found.found ? found.recordNumber : 0;
}

bool AutoFlagRun::Qualifies(const StudentRecord& student) const {
    return SmartRuleQualifies(NewestEntryAge(ws_, student), settings_.days, settings_.reverse);
}

bool AutoFlagRun::AsksAbout() const {
    return settings_.way == FlagWay::FullPrompting ||
           (settings_.way == FlagWay::Smart && settings_.smartPrompt);
}

bool AutoFlagRun::KeepRolling() {
    if (route_ == ChangeRoute::Refused)
        return false;
    while (!AtEnd() && !writeFailed_) {
        const AutoFlagMember& member = members_[static_cast<std::size_t>(runRow_)];
        // Moved on before any question is asked, so the next call starts with the following member
        // whether or not this one was flagged.
        ++runRow_;
        current_ = FindMember(member);
        if (current_ == 0)
            continue;
        const StudentRecord student(ws_.store.students.Read(current_));
        currentName_ = student.StudentName();
        shown_ = NameToLastCommaFirst(NameToFirstLast(currentName_));
        if (settings_.way == FlagWay::Smart && !Qualifies(student))
            continue;
        if (AsksAbout())
            return true;
        AddTheFlag();
    }
    // Also reached when the write failed in an AddTheFlag called between two KeepRolling calls:
    // the loop is then not entered, and AtEnd must still become true.
    if (writeFailed_)
        runRow_ = MemberCount();
    return false;
}

void AutoFlagRun::AddTheFlag() {
    if (current_ == 0 || route_ == ChangeRoute::Refused || writeFailed_)
        return;
    StoreState& store = ws_.store;
    // The record is read again: the record window may have changed it while
    // the question was open, or the file moved under a waiting question.
    if (current_ > store.RecordCount ||
        StudentRecord(store.students.Read(current_)).StudentName() != currentName_) {
        // The full stored name is the identity here. A student no longer found under it is dropped
        // without a message, and the run goes on.
        current_ = FindStudentNameQuietly(ws_, TrimRight(currentName_));
        if (current_ == 0)
            return;
    }
    StudentRecord student(store.students.Read(current_));
    const RegisterChange change = AddFlagToRegister(student.Flags(), settings_.flag);
    // Nothing is written or sent for a student who has the flag, so a second run over the same
    // list leaves them alone.
    if (change.outcome == RegisterAdd::AlreadyHeld)
        return;
    if (change.outcome == RegisterAdd::Full) {
        Tell(ws_.platform, FullRegisterMessage(shown_), "VRS", MsgIcon::None);
        return;
    }
    student.SetFlags(change.flags);
    ScopedCurrentStudent borrowed(store);
    // The flag and the request that tells the publisher of it, in one change
    // of its own for each student: a run stopped part-way leaves each student
    // flagged with its request, or untouched.
    JournalledChange flagged(ws_, "Auto flag: " + TrimBlanks(currentName_) + " flagged " + settings_.flag);
    borrowed.MakeCurrent(current_, student);
    if (route_ == ChangeRoute::Request)
        MarkSentToNet(ws_);
    // The request is made only after a good write, and Commit comes last. Its error replaces the
    // write's, so a failure of either kind reaches the one message below; after a failed write
    // Commit is not called.
    int error = WriteCurrentRecord(ws_);
    if (error == kFileOk) {
        if (SendsRequest(route_))
            SendFlagsToNet(ws_);
        error = flagged.Commit();
    }
    if (error != kFileOk) {
        writeFailed_ = true;
        Tell(ws_.platform,
             "The record of " + TrimBlanks(currentName_) + " could not be written (" +
                 flagged.ErrorText(error) + "). The flagging has stopped.",
             "VRS", MsgIcon::Exclamation);
        return;
    }
    ws_.DataChanged = true;
}

AutoFlagQuestion AutoFlagRun::Question() const {
    AutoFlagQuestion question;
    if (current_ < 1 || current_ > ws_.store.RecordCount)
        return question;
    const StudentRecord student(ws_.store.students.Read(current_));
    question.id = student.StudentNumber();
    question.grade = GradeCodeToText(student.GradeCode(), ws_.dates.USA, ws_.settings.CANADA);
    // Only a grade text that starts with a number gets the word: "7th" becomes "7th Grade",
    // "Kindergarten" stays as it is.
    if (LeadingNumber(question.grade) > 0)
        question.grade += " Grade";
    question.roll = LookUpStaff(ws_.staff, student.RollStaffKey(), StaffLookup::KeyToCode) + " / " +
                    LookUpStaff(ws_.staff, student.AdvisorStaffKey(), StaffLookup::KeyToCode);
    return question;
}

long UnflagGroup(Workspace& ws, const std::string& groupTitle) {
    if (Ask(ws.platform, {"Are you sure you would like to remove all students from this group?",
                          "Unflag " + groupTitle, MsgButtons::YesNo}) != MsgAnswer::Yes)
        return -1;
    if (groupTitle.empty())
        return -1;
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return -1;
    const long changed = FreeFlagInEveryRecord(ws, groupTitle[0], route);
    // Zero is a real result, meaning that no record was changed; -1 is kept for a removal that did
    // not run.
    Tell(ws.platform, std::to_string(changed) + " Students have been removed from " + groupTitle, "VRS",
         MsgIcon::None);
    return changed;
}

}  // namespace varsen
