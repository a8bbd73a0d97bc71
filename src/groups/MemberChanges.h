#pragma once
// Changing who belongs to a listed group: adding students one after another
// (a flag letter, or the roll, advisor or ethnic field), filling an
// advisor's group with a whole roll, taking one member or every member out
// of a flag group, and the hidden deletion of every listed student. Each
// follows the workstation's role: on an editor or contributor the change is
// also sent to the publisher as requests, a refused change is not made. The
// member window holds the network timers stopped around each.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NetRole.h"
#include "groups/MemberList.h"

namespace varsen {

struct Workspace;

// The caption Add Members keeps once it has filled an advisor's group.
inline constexpr std::string_view kAutoFillCaption = "Auto Fill";

// Flag, roll, advisor and ethnic lists take new members.
bool TakesNewMembers(ListKind kind);

// The group students are added to.
struct AddTarget {
    ListKind kind = ListKind::Flag;  // Flag, Roll, Advisor or Ethnic
    std::string item;                // the groups window's selected item as listed
    std::string caption;             // the member window's caption
};

struct AddedMember {
    // False once the student question was cancelled, left empty, or named a
    // student number no student has: the asking ends.
    bool askAgain = true;
    bool written = false;        // the student's record was written; the list is built again
    std::string displayName;     // the student's name as the list shows it ("Lane, Ruth")
    bool keptWithdrawn = false;  // the student stays withdrawn: the list's first row is selected
};

// A change of the current student goes to the publisher only once its
// record is written. Before the write: the record takes the sent mark when
// this workstation's changes go to the publisher as requests.
void MarkSentToNet(Workspace& ws);
// After the write: sends the flag register (`flags`, else the current
// student's) to the publisher ("FLG") on the request route. A role whose
// changes are refused is told that the change is not sent; elsewhere
// nothing is sent.
void SendFlagsToNet(Workspace& ws, const std::optional<std::string>& flags = std::nullopt);

// Asks for one student and makes it a member of the target group: the
// group letter in the first free flag slot, or the roll, advisor or ethnic
// field, sent to the publisher on the request route. A withdrawn student
// may have the withdrawal lifted first. The record is written.
AddedMember AddToList(Workspace& ws, const AddTarget& target);

// Add Members: on a workstation whose changes are refused, the privilege
// warning and nothing else; otherwise asks for students until the question
// is cancelled, telling `added` of each student whose record was written.
void AddMembers(Workspace& ws, const AddTarget& target, const std::function<void(const AddedMember&)>& added);

// The actions that change the whole student file run only where it is kept:
// on the publisher or a workstation that does not share.
bool ChangesWholeFile(const Workspace& ws);

struct AutoFillResult {
    bool ran = false;  // a roll was named
    long changed = 0;  // students given the advisor
};

// Gives every student of a roll typed by the user the advisor of
// `advisorItem` (a staff code as listed). A roll code the staff table does
// not know matches no student. Only where ChangesWholeFile holds.
AutoFillResult AutoFillAdvisorGroup(Workspace& ws, const std::string& advisorItem);

// Takes the student of record `recordNumber`, listed as `displayName`, out
// of the flag group `letter`: its first slot holding the letter becomes a
// free slot. A record that no longer holds that student (the list is older
// than the file) is left alone. True when the record was written.
bool RemoveMember(Workspace& ws, long recordNumber, std::string_view displayName, char letter);

// Frees the first slot of `letter` in every student record 1 to
// RecordCount, as one change of many records (store/ChangeJournal.h):
// each changed record is sent to the publisher on the Request route once the
// change is written. A failure to write it is told and changes nothing. The
// free slot itself is no group to leave. Returns how many records changed.
long FreeFlagInEveryRecord(Workspace& ws, char letter, ChangeRoute route);

// After the user's confirmation, takes every student of the file out of the
// flag group `letter`, the unlisted withdrawn and off-track members too.
// Returns how many records changed; -1 when the user did not confirm or the
// change was refused.
long RemoveAllMembers(Workspace& ws, char letter, const std::string& caption, long memberCount);

// One student of the list, as its row shows it.
struct ListedStudent {
    long recordNumber = 0;
    std::string displayName;
};

struct ListDeletion {
    bool ran = false;  // confirmed, allowed and the code accepted: the list is gone
    long deleted = 0;
};

// How a deletion of listed students asks and what it logs.
struct DeletionWording {
    std::string question;  // asked Yes/No first; empty asks nothing
    std::string codePrompt;
    std::string codeTitle;
    std::string logReason;  // the event log's line: name [number] - logReason
};

// The hidden deletion of every listed student: confirmed by the user, only
// where ChangesWholeFile holds, and only with the verification code. Each
// student still found as listed is removed through RemoveStudentRecord
// (its exceptions line written, the file kept in name order) and logged in
// the same change. A failure stops the deletion and is told.
ListDeletion DeleteListedStudents(Workspace& ws, const std::vector<ListedStudent>& listed,
                                  const DeletionWording& wording);
// The deletion as the member list asks for it, logged with the list's caption.
ListDeletion DeleteListedStudents(Workspace& ws, const std::vector<ListedStudent>& listed,
                                  const std::string& caption);

}  // namespace varsen
