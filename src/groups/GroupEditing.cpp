/*
 * Edits the group list, the students' ethnic codes and the staff codes on behalf of a window,
 * which gets back a result to show. The editing functions share one path: turn staff profiles
 * away, ask the user, check the answer, call CheckChangeAllowed, then write the data and its
 * requests as one change. EthnicCodeItems differs, since it lists the codes without a question and
 * corrects their case on the way. A result reports success only after its change is committed. The
 * ethnic code functions work through the store's current student, which they borrow for the length
 * of their loop.
 */
#include "groups/GroupEditing.h"

#include <algorithm>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "groups/MemberChanges.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/GroupFile.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"
#include "store/records/StudentFlags.h"

namespace varsen {

namespace {

constexpr const char* kAddFlagTitle = "Add a Flag";
constexpr const char* kWarningTitle = "Warning ...";
constexpr const char* kMergeTitle = "Merging Ethinc Codes";
constexpr std::size_t kEthnicWidth = 2;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The text says that nothing was changed, so it fits only a change that failed as a whole.
// WriteEthnicCode has its own wording for a failure part-way through the records.
void TellWriteProblem(Workspace& ws, const std::string& what, int error) {
    Tell(ws.platform, what + " could not be written (" + FileErrorText(error) + "). Nothing was changed.",
         "VRS", MsgIcon::Exclamation);
}

// Gives the current student, record `n`, the ethnic code `code` and writes
// it back, in one change with its request where the route sends it; a
// problem is told and stops the caller.
bool WriteEthnicCode(Workspace& ws, long n, const std::string& code, ChangeRoute route) {
    StudentRecord& student = ws.store.CurrentStudent;
    // Copied before the new code is set, because student is a reference to the current record: the
    // request below is built from the record as it was.
    const StudentRecord known = student;
    student.SetEthnicCode(code);
    const bool sends = SendsRequest(route);
    // Set before the write so that the mark is among the bytes written.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
    const int error = WriteWithRequests(
        ws, "Ethnic codes: the code of " + TrimBlanks(student.StudentName()),
        [&] { return ws.store.students.Write(n, student.Bytes()); }, SendingIf(sends, [&] {
            StudentRecord sent = known;
            SendBioChange(ws, sent, kBioEthnic, code);
        }));
    if (error != kFileOk) {
        Tell(ws.platform,
             "The record of " + TrimBlanks(student.StudentName()) + " could not be written (" +
                 FileErrorText(error) + "). The records after it were not changed.",
             "VRS", MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// unique drops only equal neighbours, so the sort has to come first: "WH", "AS", "WH" gives "AS",
// "WH". The order ignores letter case but the comparison does not, so "Wh" and "WH" both stay.
std::vector<std::string> DistinctSorted(std::vector<std::string> codes) {
    std::stable_sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
        return LowerCp1252(a) < LowerCp1252(b);
    });
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

}  // namespace

// Blanks around the role and its letter case do not count. Adding or removing a group, merging
// codes and adding staff all return without a message when this is true.
bool IsStaffProfile(const Workspace& ws) {
    return LowerAscii(TrimBlanks(ws.paths.ProfileRole)) == "staff";
}

GroupEditResult AddGroupFlag(Workspace& ws, const std::vector<std::string>& listed) {
    GroupEditResult result;
    // Every early return hands back the caller's own list with changed unset. The new list is
    // built in a separate copy and moved in only after the write has succeeded.
    result.groups = listed;
    if (IsStaffProfile(ws))
        return result;
    const std::optional<std::string> character =
        AskText(ws.platform, {"Enter a single character (case sensitive) for the flag", kAddFlagTitle, ""});
    if (!character || character->empty())
        return result;
    const std::optional<std::string> caption =
        AskText(ws.platform, {"Enter the name for your new group:" + *character, kAddFlagTitle, ""});
    if (!caption || caption->empty())
        return result;
    if (const auto problem = NewGroupProblem(*character, *caption, listed)) {
        Tell(ws.platform, *problem, kAddFlagTitle, MsgIcon::Exclamation);
        return result;
    }
    // "S" and "Soccer" make the line "S-Soccer". RemoveGroupFlag relies on this form, with the
    // letter first and the caption from the third character. The request carries the same line
    // with "+" in front.
    const std::string line = *character + "-" + *caption;
    if (Ask(ws.platform, {line + " ... Is this correct?", kAddFlagTitle, MsgButtons::OkCancel}) !=
        MsgAnswer::Ok) {
        ws.platform.prompter->Beep();
        return result;
    }
    // Asked after the questions, so a user who backs out never meets a refusal.
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return result;
    std::vector<std::string> groups = listed;
    groups.push_back(line);
    SortGroupLines(groups);
    // The group file and the request are one change.
    if (const int error = RewriteWithRequests(
            ws, "New group " + line, kFlagFile, GroupFileLines(groups),
            SendingIf(SendsRequest(route),
                      [&] { SendRequest(ws, kFlagRequestCode, ws.paths.UserId, {"+" + line}); }));
        error != kFileOk) {
        TellWriteProblem(ws, "The group file", error);
        return result;
    }
    result.changed = true;
    result.groups = std::move(groups);
    result.selected = line;
    return result;
}

GroupEditResult RemoveGroupFlag(Workspace& ws, const std::vector<std::string>& listed,
                                const std::string& line) {
    GroupEditResult result;
    result.groups = listed;
    // The empty test must stand before line[0] is looked at. A "?" marks a free slot in a
    // student's register, so it cannot be removed like a group's letter.
    if (IsStaffProfile(ws) || line.empty() || line[0] == kFlagShortWindow || line[0] == kFlagFreeSlot)
        return result;
    const char letter = line[0];
    const std::string character(1, letter);
    // "S-Soccer" gives "Soccer". The length test keeps substr from throwing on a line of one
    // character.
    const std::string caption = line.size() > 2 ? line.substr(2) : std::string();
    if (Ask(ws.platform,
            {"Are you sure you want to remove flag " + character + " for " + Quoted(caption) + "?",
             kWarningTitle, MsgButtons::OkCancel}) != MsgAnswer::Ok)
        return result;
    const MsgAnswer members =
        Ask(ws.platform,
            {"Would you also like to remove the members from " + Quoted(caption) + "? Note: Click" +
                 Quoted("No") + " to leave the " + character + " flag in the their records to be used later.",
             kWarningTitle, MsgButtons::YesNoCancel});
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return result;
    std::vector<std::string> groups = listed;
    groups.erase(std::remove(groups.begin(), groups.end(), line), groups.end());
    SortGroupLines(groups);
    // The group leaves the file and its members their letter in one change:
    // a group gone with some students still holding its letter would pass
    // them to the next group made with it.
    JournalledChange change(
        ws, "Groups: the removal of group " + line + (members == MsgAnswer::Yes ? " with its members" : ""));
    change.Rewrite(kFlagFile, GroupFileLines(groups));
    // Called while the change is still open, so that the freed registers belong to the same commit
    // as the group file.
    if (members == MsgAnswer::Yes)
        FreeFlagInEveryRecord(ws, letter, route);
    if (const int error = change.Commit(); error != kFileOk) {
        TellWriteProblem(ws, "The group file", error);
        return result;
    }
    result.changed = true;
    result.groups = std::move(groups);
    return result;
}

EthnicCodesResult EthnicCodeItems(Workspace& ws) {
    EthnicCodesResult result;
    StoreState& store = ws.store;
    // Stays empty until the first record that needs recoding, then holds the answer for the rest.
    // A store whose codes are all upper case never asks.
    std::optional<ChangeRoute> route;
    ScopedCurrentStudent borrowed(store);
    // Every code upper-cased, with the requests that tell the publisher, in one change.
    JournalledChange change(ws, "Groups: the ethnic codes upper-cased");
    for (long n = 1; n <= store.RecordCount; ++n) {
        borrowed.MakeCurrent(n);
        const std::string stored = store.CurrentStudent.EthnicCode();
        const std::string upper = UpperCp1252(stored);
        // Listed before the decision to write, so the window gets the upper-case code even where
        // the change is refused or fails. After a failure the loop goes on only to collect codes.
        result.codes.push_back(upper);
        if (upper == stored || result.writeFailed)
            continue;
        // Only a record that needs it asks whether this workstation may change it.
        if (!route)
            route = CheckChangeAllowed(ws, ChangeKind::Entry);
        if (*route == ChangeRoute::Refused)
            continue;
        if (!WriteEthnicCode(ws, n, upper, *route)) {
            result.writeFailed = true;
            continue;
        }
        ++result.recoded;
        ws.DataChanged = true;
    }
    // Committed even after a failed record, which keeps the ones recoded before it. If the commit
    // itself fails, none of them counts and the number goes back to zero.
    if (const int error = change.Commit(); error != kFileOk) {
        TellWriteProblem(ws, "The student records", error);
        result.writeFailed = true;
        result.recoded = 0;
    }
    result.codes = DistinctSorted(std::move(result.codes));
    return result;
}

EthnicCodesResult MergeEthnicCodes(Workspace& ws, const std::string& target) {
    EthnicCodesResult result;
    // The early returns leave codes empty; once a code has been entered, the list is filled even
    // if the change is refused.
    if (IsStaffProfile(ws) || target.empty())
        return result;
    const std::optional<std::string> answer = AskText(
        ws.platform,
        {"Enter the code you want to consolodate into the " + target + " ethnic group.", kMergeTitle, ""});
    if (!answer || answer->empty())
        return result;
    // The stored field is two characters: a one-letter answer stands with its blank.
    std::string from = UpperCp1252(answer->substr(0, kEthnicWidth));
    // "w" becomes "W " and "white" becomes "WH". Without the added blank, a one-letter answer
    // would not equal any two-character field.
    from.resize(kEthnicWidth, ' ');
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route != ChangeRoute::Refused) {
        StoreState& store = ws.store;
        ScopedCurrentStudent borrowed(store);
        // Every record recoded, with the requests that tell the publisher, in one change.
        JournalledChange change(ws, "Groups: the ethnic code " + from + " merged into " + target);
        for (long n = 1; n <= store.RecordCount; ++n) {
            borrowed.MakeCurrent(n);
            // Merging a code into itself would rewrite and send records for nothing, so such
            // records are passed over.
            if (store.CurrentStudent.EthnicCode() != from || from == target)
                continue;
            if (!WriteEthnicCode(ws, n, target, route)) {
                result.writeFailed = true;
                // The loop can stop here because the codes are collected separately below.
                break;
            }
            ++result.recoded;
            ws.DataChanged = true;
        }
        if (const int error = change.Commit(); error != kFileOk) {
            TellWriteProblem(ws, "The student records", error);
            result.writeFailed = true;
            result.recoded = 0;
        }
    }
    // Read again from the store after the change, so the list shows what the records hold now,
    // whether the merge went through, failed or was refused.
    for (long n = 1; n <= ws.store.RecordCount; ++n)
        result.codes.push_back(StudentRecord(ws.store.students.Read(n)).EthnicCode());
    result.codes = DistinctSorted(std::move(result.codes));
    return result;
}

NewStaffResult NewStaffMember(Workspace& ws, const std::vector<std::string>& listedCodes) {
    NewStaffResult result;
    if (IsStaffProfile(ws))
        return result;
    const std::optional<std::string> answer = AskText(
        ws.platform, {"Staff codes may contain only letters of the alphabet. The code can be no more than 4 "
                      "letters long.",
                      "Enter New Staff Code", ""});
    if (!answer || answer->empty())
        return result;
    const std::string lower = LowerAscii(*answer);
    // Digits pass as well as letters. Capitals were lowered above, so they pass too, while blanks
    // and punctuation are refused.
    if (lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos) {
        Tell(ws.platform,
             *answer + " contains an illegal character, please use only letters of the alphabet.",
             "Please try again.");
        return result;
    }
    // Cut to four characters, a longer code would stand for another one.
    if (lower.size() > kStaffCodeLength) {
        Tell(ws.platform, StaffCodeTooLongMessage(*answer), "Please try again.");
        return result;
    }
    // "ab" is stored as "ab" and two blanks. The answer has at least one character, so three
    // blanks are enough to reach four.
    const std::string stored = (lower + "   ").substr(0, kStaffCodeLength);
    const std::string bare = TrimRight(stored);
    for (const std::string& listed : listedCodes) {
        // A listed code may carry the exempt mark; it is compared without the mark and without
        // trailing blanks. Where there is no mark, find gives npos and substr keeps the whole
        // text.
        if (TrimRight(listed.substr(0, listed.find(kStaffExemptMark))) == bare) {
            Tell(ws.platform, *answer + " is already in your list of staff codes.", "PLEASE NOTE:");
            return result;
        }
    }
    const ChangeRoute route = CheckChangeAllowed(ws);
    if (route == ChangeRoute::Refused)
        return result;
    // AddStaffMember changes the table in memory before the file is written. This copy is what a
    // failed write puts back, so that memory does not hold a code the file lacks.
    const StaffTable before = ws.staff;
    StaffAddResult added = AddStaffMember(ws.staff, stored);
    if (!added.added) {
        Tell(ws.platform, added.message, "Please try again.");
        return result;
    }
    // The staff file and the request are one change.
    const std::string code = ws.staff.FindKey(added.key)->code;
    if (const int error = RewriteWithRequests(
            ws, "New staff code " + code, kStaffFile, StaffFileLines(ws.staff),
            SendingIf(SendsRequest(route),
                      [&] { SendRequest(ws, kStaffRequestCode, ws.paths.UserId, {code}); }));
        error != kFileOk) {
        ws.staff = before;
        TellWriteProblem(ws, "The staff file", error);
        return result;
    }
    result.added = true;
    result.code = bare;
    return result;
}

}  // namespace varsen
