#pragma once
// The group member list: which students belong to the group chosen in the
// groups window, the eleven columns of each member's row, the count and the
// group rating. Building the list brings every scanned record up to date
// (ValidateStudentRecord) and writes it back.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// The kinds of list, numbered as the member window has always numbered them.
enum class ListKind {
    Export = 0,       // the students named in the slip-maker hand-over file
    Flag = 1,         // a group flag
    Roll = 2,         // one roll room's students
    Advisor = 3,      // one advisor's students
    Ethnic = 4,       // one ethnic code
    Grade = 5,        // one grade
    Status = 6,       // one consequence stage reached
    Varsen = 7,       // one level, or the top group
    AllRolls = 8,     // every roll group, one after another
    AllAdvisors = 9,  // every advisor group, one after another
    Assigned = 10,    // the students assigned the marked stages
};

// What the groups window hands the member list: the kind, the selected item
// and what the kind needs besides it.
struct MemberListRequest {
    ListKind kind = ListKind::Flag;
    std::string item;  // the selected item's text as listed
    // Varsen: the item's level number (0 the top group).
    int level = 0;
    // All rolls, all advisors: the staff codes in list order.
    std::vector<std::string> staffCodes;
    // Assigned: the marked stages (1 to 7) in list order.
    std::vector<int> stages;
    bool includeWithdrawn = false;
};

// One pass of the scan: the member test a student is put to.
struct MemberTest {
    ListKind kind = ListKind::Flag;
    char letter = '\0';                // Flag: the group letter
    std::string key;                   // Roll, Advisor (and the all-groups passes): the staff key
    std::string ethnic;                // Ethnic: the two-character code
    char grade = '\0';                 // Grade: the grade code
    int stage = 0;                     // Status, Assigned: the stage bit's number
    int level = 0;                     // Varsen: 0 the top group, else 1 to 4
    std::string levelItem;             // Varsen: the item text
    std::vector<std::string> numbers;  // Export: the hand-over file's lines, trailing blanks removed
};

// Whether a student with these flags is listed at all: withdrawn ("W") and
// off-track ("O") students stay out unless withdrawn students are included
// or the list is the "W" or "O" group's own, and off-track students are
// listed only in the "O" group's list. The hand-over list keeps withdrawn
// students.
bool PassesWithdrawnRule(std::string_view flags, ListKind kind, char groupLetter, bool includeWithdrawn);

// The top group: walking the history from the newest entry past contacts,
// bravos, fresh starts and minor infractions that carry no demerits (or
// whose code the site no longer has) ends on the empty rest. A restart as
// the newest entry counts as the empty rest.
bool IsTopGroupMember(std::string_view history, const SiteState& site);
// The star of a level One student: the same walk past contacts and
// weightless minor infractions only, which a restart or the empty rest ends
// with the star.
bool EarnsOneStar(std::string_view history, const SiteState& site);

// The member test of one pass (the student's level read from its Demerits).
bool IsGroupMember(const StudentRecord& student, const MemberTest& test, const SiteState& site,
                   const SettingsState& settings);

// The passes of a list: one, or one per staff code (all rolls, all
// advisors) or per marked stage (assigned).
std::vector<MemberTest> MemberPasses(const MemberListRequest& request, const StaffTable& staff,
                                     const std::vector<std::string>& exportLines = {});

// The member list window's caption for the request.
std::string MemberListCaption(const MemberListRequest& request, bool usa, bool canada);

// The rating of a group: 10 less the mean demerits, " 07.50"; a negative
// rating takes the minus sign in place of the blank ("-02.50").
std::string GroupRatingText(long demeritSum, long members);

inline constexpr int kMemberColumns = 11;
struct MemberRow {
    long recordNumber = 0;  // where the member's record stands
    std::array<std::string, kMemberColumns> cells;
};

struct MemberList {
    std::string caption;
    std::vector<MemberRow> rows;
    long demeritSum = 0;
    std::string rating;  // "Group rating: 07.50", empty when not rated
    // Why the scan stopped early (a record that could not be written).
    std::string problem;
};

// Builds the list: every record 1 to RecordCount of each pass is read, put
// to the withdrawn rule, brought up to date and written back, and put to
// the pass's member test. The caller holds the network timers stopped.
// `onRecord` is told each record number as the scan reaches it; `onGroup`
// each staff code of an all-rolls or all-advisors list as its pass begins.
MemberList BuildMemberList(Workspace& ws, const MemberListRequest& request,
                           const std::function<void(long)>& onRecord = {},
                           const std::function<void(const std::string&)>& onGroup = {});

// The wait window's line while the pass of one staff code's group runs.
std::string SearchingGroupLine(std::string_view staffCode);

// The eleven cells of one member's row (the running number `n`), with the
// points of its whole history (TallyHistoryPoints) as the caller worked them out.
MemberRow MemberRowOf(Workspace& ws, const StudentRecord& student, long recordNumber, long n,
                      int historyPoints);

}  // namespace varsen
