/*
 * Puts students into groups, takes them out and deletes the students of a list, by changing their
 * records. A change makes the student current for a while, edits that record in memory, writes it
 * back and, where the change route calls for it, sends a request with the new value. AddMembers
 * repeats AddToList until the asking ends. Auto fill and freeing a letter everywhere run through
 * the whole file inside one journalled change, while deletion removes record by record and follows
 * the renumbering. Rows from a list are checked against the file before use, since records may
 * have moved since the list was made.
 */
#include "groups/MemberChanges.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Secrets.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/NameOrder.h"
#include "store/opening/RemoveStudent.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "store/records/StudentFlags.h"

namespace varsen {

namespace {

constexpr char kFlagWithdrawn = 'W';
constexpr const char* kMemberWarningTitle = "WARNING...";
constexpr const char* kDeleteTitle = "WARNING";
constexpr const char* kDeleteQuestion =
    "You have selected a hidden routine that will delete all of these student records. Is this really what "
    "you want to do?";
constexpr const char* kDeleteCodePrompt = "Enter verification code to delete these student records";
constexpr const char* kAutoFillQuestion = "Fill this advisor's group with all the members of which roll?";

// The record of the current student could not be written: the user is told.
void TellNotWritten(Workspace& ws, int error) {
    Tell(ws.platform,
         "The record of " + TrimBlanks(ws.store.CurrentStudent.StudentName()) + " could not be written (" +
             FileErrorText(error) + ").",
         "VRS", MsgIcon::Exclamation);
}

// Writes the current student back; a failure is told. True when written.
bool WriteCurrent(Workspace& ws) {
    // DataChanged is set only after a successful write. Callers rely on the false result to stop,
    // and need not report the failure again.
    if (const int error = WriteCurrentRecord(ws); error != kFileOk) {
        TellNotWritten(ws, error);
        return false;
    }
    ws.DataChanged = true;
    return true;
}

// The same, with the requests `send` makes in one change with the record.
bool WriteCurrentWith(Workspace& ws, const std::function<void()>& send) {
    const std::string name = TrimBlanks(ws.store.CurrentStudent.StudentName());
    if (const int error = WriteWithRequests(
            ws, "Groups: the record of " + name, [&ws] { return WriteCurrentRecord(ws); }, send);
        error != kFileOk) {
        TellNotWritten(ws, error);
        return false;
    }
    ws.DataChanged = true;
    return true;
}

// Frees the first slot of `letter` in the current student's flags; false
// when the register does not hold it.
bool FreeFlag(Workspace& ws, char letter) {
    std::string flags = ws.store.CurrentStudent.Flags();
    const auto at = flags.find(letter);
    if (at == std::string::npos)
        return false;
    // The slot is overwritten in place, so the register keeps its length and the other letters
    // keep their slots. Only the record in memory changes here; the caller has to write it.
    flags[at] = kFlagFreeSlot;
    ws.store.CurrentStudent.SetFlags(flags);
    return true;
}

// The record of a listed student as it stands now: at `hint`, or wherever
// the same name and number stand after the file moved; 0 when gone.
long FindListed(Workspace& ws, const StudentRecord& listed, long hint) {
    // Name and number must both agree, so a namesake with another number is not taken for the
    // listed student.
    auto same = [&](long n) {
        const StudentRecord now(ws.store.students.Read(n));
        return now.StudentName() == listed.StudentName() && now.StudentNumber() == listed.StudentNumber();
    };
    // The hint is tried first, which spares reading the whole file as long as nothing moved. Its
    // range is checked before the record is read.
    if (hint >= 1 && hint <= ws.store.RecordCount && same(hint))
        return hint;
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (same(n))
            return n;
    }
    return 0;
}

}  // namespace

// These are the kinds AddToList has a case for; its switch returns without writing for the others,
// so a kind added here needs a case there too.
bool TakesNewMembers(ListKind kind) {
    return kind == ListKind::Flag || kind == ListKind::Roll || kind == ListKind::Advisor ||
           kind == ListKind::Ethnic;
}

// Sets the mark in memory only, so it has to come before the record is written. The Own route
// sends requests as well but leaves the mark alone.
void MarkSentToNet(Workspace& ws) {
    if (RouteOfChange(ws) == ChangeRoute::Request)
        ws.store.CurrentStudent.SetEditMark(std::string(1, kSentToPublisherMark));
}

void SendFlagsToNet(Workspace& ws, const std::optional<std::string>& flags) {
    // The route is worked out afresh at each call. A local change has nothing to send, and a
    // refused one ends in the warning.
    switch (RouteOfChange(ws)) {
        case ChangeRoute::Local:
            return;
        case ChangeRoute::Refused:
            WarnPrivilegeExceeded(ws);
            return;
        case ChangeRoute::Request:
        case ChangeRoute::Own: {
            const StudentRecord& student = ws.store.CurrentStudent;
            // Without a register given, the current student's own goes out, so the flags must be
            // changed before this is called. AddToList passes registers explicitly, because its
            // record already holds the last of them.
            SendFlagChange(ws, student, flags.value_or(student.Flags()));
            return;
        }
    }
}

// Asks for one student and adds that student to the target. The order matters: a withdrawal is
// dealt with first, then the group's field is set, and a single write at the end saves both.
// Returning early leaves the record on file untouched, and written tells the caller whether
// anything was saved.
AddedMember AddToList(Workspace& ws, const AddTarget& target) {
    AddedMember result;
    // The student found is current while it is changed, and only so long.
    ScopedCurrentStudent borrowed(ws.store);
    ws.lookup.NameToCheck.clear();
    const std::optional<std::string> answer =
        AskStudentAnswer(ws, "Enter student name for group " + target.caption);
    if (!answer) {
        result.askAgain = false;
        return result;
    }
    // A name not found may be typed again; a number not found ends the asking.
    if (!LookUpAnswer(ws, *answer).found) {
        result.askAgain = !IsStudentNumberAnswer(*answer);
        return result;
    }
    StudentRecord& student = ws.store.CurrentStudent;
    result.displayName = NameToLastCommaFirst(student.StudentName());

    // What goes to the publisher once the record is written: each flag
    // register in turn, or the one field changed.
    std::vector<std::string> sentFlags;
    std::optional<std::pair<char, std::string>> sentField;
    // A copy of the student from before any edit, taken here because the steps below change the
    // current record. The request for a changed field is made from it together with the new value.
    const StudentRecord known = student;
    bool lifted = false;
    if (student.Flags().find(kFlagWithdrawn) != std::string::npos) {
        const MsgAnswer lift =
            Ask(ws.platform, {NameWorkOf(ws) + " is marked: WITHDRAWN.  Shall we change that now?",
                              kMemberWarningTitle, MsgButtons::YesNoCancel});
        // Cancel gives up this student without a write. No goes on to add the student with the
        // withdrawal left standing, which keptWithdrawn reports.
        if (lift == MsgAnswer::Cancel)
            return result;
        if (lift == MsgAnswer::Yes) {
            lifted = FreeFlag(ws, kFlagWithdrawn);
            // The register without the W is sent as a step of its own, ahead of the one that
            // carries the new letter.
            sentFlags.push_back(student.Flags());
        } else {
            result.keptWithdrawn = true;
        }
    }

    switch (target.kind) {
        case ListKind::Flag: {
            const char letter = target.item.empty() ? kFlagFreeSlot : target.item[0];
            std::string flags = student.Flags();
            // A member already is left as it is, but for a lifted withdrawal.
            if (letter == kFlagFreeSlot || flags.find(letter) != std::string::npos) {
                if (!lifted)
                    return result;
                // Leaves the switch instead of returning, so that the lifted withdrawal still
                // reaches the write below.
                break;
            }
            // A register without a free slot keeps the student out of the group.
            if (const auto free = flags.find(kFlagFreeSlot); free != std::string::npos) {
                // The first free slot is used, which may be the one the W just left: with B added,
                // a register beginning "WA" becomes one beginning "BA".
                flags[free] = letter;
                student.SetFlags(flags);
                sentFlags.push_back(flags);
            }
            break;
        }
        case ListKind::Roll:
        case ListKind::Advisor: {
            // The list shows staff codes, but the record holds the staff member's key, so the code
            // is translated before it is stored or sent.
            const std::string key = LookUpStaff(ws, target.item, StaffLookup::CodeToKey);
            const bool roll = target.kind == ListKind::Roll;
            sentField = {roll ? kBioRoll : kBioAdvisor, key};
            if (roll)
                student.SetRollStaffKey(key);
            else
                student.SetAdvisorStaffKey(key);
            break;
        }
        case ListKind::Ethnic:
            sentField = {kBioEthnic, target.item};
            student.SetEthnicCode(TrimLeft(target.item));
            break;
        default:
            return result;
    }
    if (ws.store.CurrentRecordNumber == 0)
        return result;
    // Has to precede the write, so that the mark is saved with the change it belongs to.
    MarkSentToNet(ws);
    result.written = WriteCurrentWith(ws, SendingIf(SendsRequest(RouteOfChange(ws)), [&] {
                                          for (const std::string& flags : sentFlags)
                                              SendFlagsToNet(ws, flags);
                                          if (sentField) {
                                              // A fresh copy is handed over because known is
                                              // const.
                                              StudentRecord sent = known;
                                              SendBioChange(ws, sent, sentField->first, sentField->second);
                                          }
                                      }));
    return result;
}

void AddMembers(Workspace& ws, const AddTarget& target,
                const std::function<void(const AddedMember&)>& added) {
    // Permission is settled once before the first question, so nobody types a name for a change
    // that would be refused.
    if (!TakesNewMembers(target.kind) || CheckChangeAllowed(ws) == ChangeRoute::Refused)
        return;
    for (;;) {
        const AddedMember member = AddToList(ws, target);
        // Each member is already on file when the callback runs, so ending the questions later
        // does not undo earlier additions. Names that led to no write are not reported.
        if (member.written && added)
            added(member);
        if (!member.askAgain)
            return;
    }
}

// Gate for auto fill and list deletion, which touch many records at once. Auto fill returns
// quietly when this is false, whereas deletion shows the privilege warning.
bool ChangesWholeFile(const Workspace& ws) {
    const NetRole role = NetRoleOf(ws.paths.NetUserStatus);
    return role == NetRole::Publisher || role == NetRole::NotSharing;
}

// The result's ran stays unset when the role does not permit it or no roll is typed. Once a roll
// is given it is set, even if an unknown code then leaves changed at 0.
AutoFillResult AutoFillAdvisorGroup(Workspace& ws, const std::string& advisorItem) {
    AutoFillResult result;
    if (!ChangesWholeFile(ws))
        return result;
    const std::string advisorKey = LookUpStaff(ws, advisorItem, StaffLookup::CodeToKey);
    const std::optional<std::string> roll = AskText(ws.platform, {kAutoFillQuestion, "Auto Fill", ""});
    if (!roll || roll->empty())
        return result;
    result.ran = true;
    StoreState& store = ws.store;
    // May be null, so each use below tests it.
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Adding all the students from " + *roll + "'s roll to this group.",
                       static_cast<int>(store.RecordCount));
    const std::string rollKey = LookUpStaff(ws, *roll, StaffLookup::CodeToKey);
    // A code the staff table does not know gives no key, and no student
    // takes an advisor that is not on the staff.
    const bool known = ws.staff.FindKey(rollKey) && ws.staff.FindKey(advisorKey);
    ScopedCurrentStudent borrowed(store);
    // Every student of the roll takes the advisor in one change.
    JournalledChange change(ws, "Auto fill: the roll " + *roll + " given the advisor " + advisorItem);
    // An unknown code makes the condition false at once. The function still passes through the
    // commit and the hiding of the progress display.
    for (long n = 1; known && n <= store.RecordCount; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        borrowed.MakeCurrent(n);
        // Keys are compared, not the codes typed. Records that are no student are skipped.
        if (!IsStudentRecord(store.CurrentStudent) || store.CurrentStudent.RollStaffKey() != rollKey)
            continue;
        store.CurrentStudent.SetAdvisorStaffKey(advisorKey);
        if (!WriteCurrent(ws))
            break;
        // Counts every student of the roll that was written, including one who had this advisor
        // already.
        ++result.changed;
    }
    if (const int error = change.Commit(); error != kFileOk) {
        Tell(ws.platform,
             "The records could not be written (" + change.ErrorText(error) +
                 "); no student took the advisor.",
             "VRS", MsgIcon::Exclamation);
        result.changed = 0;
    }
    if (progress)
        progress->Hide();
    return result;
}

// Takes one student out of a flag group, working from a row of the member list. The row must read
// like "Lane, Ruth", and its record must still show that name and hold the letter; otherwise the
// list is out of date, and the function returns false with the file unchanged.
bool RemoveMember(Workspace& ws, long recordNumber, std::string_view displayName, char letter) {
    if (displayName.find(',') == std::string_view::npos || recordNumber < 1 ||
        recordNumber > ws.store.RecordCount)
        return false;
    const StudentRecord listed(ws.store.students.Read(recordNumber));
    if (NameToLastCommaFirst(listed.StudentName()) != displayName ||
        listed.Flags().find(letter) == std::string::npos)
        return false;
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return false;
    ScopedCurrentStudent borrowed(ws.store);
    borrowed.MakeCurrent(recordNumber);
    // The checks above found the letter in this record, so its result needs no test. The freed
    // register is what SendFlagsToNet then sends as the student's current flags.
    FreeFlag(ws, letter);
    if (route == ChangeRoute::Request)
        MarkSentToNet(ws);
    return WriteCurrentWith(ws, SendingIf(SendsRequest(route), [&ws] { SendFlagsToNet(ws); }));
}

// Returns -1 when nothing was attempted: no real group letter, the question not answered with OK,
// or the change refused. A result of 0 or more comes from FreeFlagInEveryRecord.
long RemoveAllMembers(Workspace& ws, char letter, const std::string& caption, long memberCount) {
    if (letter == '\0' || letter == kFlagFreeSlot)
        return -1;
    const std::string question =
        "Remove all" + NumberText(memberCount) + " members of group \"" + caption + "\" ... Is this correct?";
    if (Ask(ws.platform, {question, kMemberWarningTitle, MsgButtons::OkCancel}) != MsgAnswer::Ok)
        return -1;
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return -1;
    return FreeFlagInEveryRecord(ws, letter, route);
}

long FreeFlagInEveryRecord(Workspace& ws, char letter, ChangeRoute route) {
    // Freeing the free slot character itself would find a match in each register with room and
    // rewrite those records to no effect.
    if (letter == kFlagFreeSlot || route == ChangeRoute::Refused)
        return 0;
    long changed = 0;
    StoreState& store = ws.store;
    ScopedCurrentStudent borrowed(store);
    // Every record leaves the group in one change, never part of the school.
    JournalledChange change(
        ws, "Groups: freeing the group letter " + std::string(1, letter) + " in every record");
    for (long n = 1; n <= store.RecordCount; ++n) {
        borrowed.MakeCurrent(n);
        // Records without the letter are neither written nor counted, so the result is the number
        // of students who held it.
        if (!FreeFlag(ws, letter))
            continue;
        if (route == ChangeRoute::Request)
            MarkSentToNet(ws);
        if (!WriteCurrent(ws))
            break;
        // Sent after the write but before the commit, while the change is still open.
        if (SendsRequest(route))
            SendFlagsToNet(ws);
        ++changed;
    }
    if (const int error = change.Commit(); error != kFileOk) {
        Tell(ws.platform,
             "The records could not be written (" + change.ErrorText(error) + "); nobody left the group.",
             "VRS", MsgIcon::Exclamation);
        // A failed commit therefore gives the same result as a group nobody belonged to; the
        // message is what tells them apart.
        return 0;
    }
    return changed;
}

ListDeletion DeleteListedStudents(Workspace& ws, const std::vector<ListedStudent>& listed,
                                  const std::string& caption) {
    // Supplies the standard wording. The caption goes only into the reason written to the event
    // log.
    return DeleteListedStudents(ws, listed,
                                {kDeleteQuestion, kDeleteCodePrompt, kDeleteTitle,
                                 "deleted with the students of \"" + caption + "\""});
}

// Three gates come before any record is touched: the question, which is left out when its wording
// is empty, then the role, then the verification code. If one of them stops the deletion, ran
// stays unset. After that the targets are all gathered before the first removal, because removing
// a record renumbers those behind it.
ListDeletion DeleteListedStudents(Workspace& ws, const std::vector<ListedStudent>& listed,
                                  const DeletionWording& wording) {
    ListDeletion result;
    if (!wording.question.empty() &&
        Ask(ws.platform, {wording.question, kDeleteTitle, MsgButtons::YesNo}) != MsgAnswer::Yes)
        return result;
    if (!ChangesWholeFile(ws)) {
        WarnPrivilegeExceeded(ws);
        return result;
    }
    if (AskVerificationCode(ws.platform, ws.site, wording.codePrompt, wording.codeTitle) !=
        CodeAnswer::Accepted)
        return result;
    result.ran = true;

    // The students as the list shows them, each once; a row whose record
    // now holds someone else is passed over.
    struct Target {
        // The record number, corrected after each removal. The copy beside it lets FindListed
        // recognise the student if the number no longer fits.
        long hint;
        StudentRecord record;
    };
    std::vector<Target> targets;
    for (const ListedStudent& row : listed) {
        auto shows = [&](long n) {
            if (n < 1 || n > ws.store.RecordCount)
                return false;
            const StudentRecord record(ws.store.students.Read(n));
            return IsStudentRecord(record) && NameToLastCommaFirst(record.StudentName()) == row.displayName;
        };
        // A row without its record number (a list another window filled) is
        // found by its name.
        long n = row.recordNumber;
        // The name search result is not taken on trust: shows is asked again below, so a number
        // out of range or a student with another name drops the row.
        if (!shows(n))
            n = FindStudentNameQuietly(ws, RemoveFirstComma(row.displayName));
        // Rows are compared by record number, so two students of the same name in different
        // records both remain targets.
        const bool seen =
            std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.hint == n; });
        if (!seen && shows(n))
            targets.push_back({n, StudentRecord(ws.store.students.Read(n))});
    }

    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The student is looked for again right before removal, so a record that has changed hands
        // is not deleted in their place. One who is gone is skipped, and the loop goes on.
        const long n = FindListed(ws, targets[i].record, targets[i].hint);
        if (n == 0)
            continue;
        // Its line of the event log goes with the removal, in its change.
        const RemovedStudent removed = RemoveStudentRecord(ws, n, [&](const StudentRecord& before) {
            AppendChangeEvent(ws, TrimBlanks(before.StudentName()) + " [" +
                                      TrimBlanks(before.StudentNumber()) + "] - " + wording.logReason);
        });
        // The first failure ends the run. Unlike the whole-file changes above, no single change
        // spans the loop, so students removed earlier stay removed and remain in the count.
        if (!removed.removed) {
            Tell(ws.platform,
                 removed.problem.value_or("The student was not removed.") +
                     " The students after it were not deleted.",
                 "VRS", MsgIcon::Exclamation);
            break;
        }
        ++result.deleted;
        ws.DataChanged = true;
        // The records behind the removed one moved up by one.
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            if (targets[j].hint > n)
                --targets[j].hint;
        }
    }
    return result;
}

}  // namespace varsen
