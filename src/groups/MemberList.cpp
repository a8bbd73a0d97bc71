/*
 * Turns a group request into a finished table of students with caption, rows and rating.
 * MemberPasses makes one MemberTest per pass, and BuildMemberList runs the first pass over the
 * student file, where each record meets the withdrawn rule, is validated and is then put to
 * IsGroupMember. Later passes work on the copies kept by the first, together with points and staff
 * keys held at the same index. Members become rows through MemberRowOf, while their demerits are
 * summed for the rating. Validation must come before the member test and before the copy, so that
 * both see the updated record.
 */
#include "groups/MemberList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/StudentFlags.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The grade of a grade item: the character at (the item's number + 1).
constexpr std::string_view kGradeByNumber = "K123456789ABCK";
// Grade characters that MemberRowOf turns into text; a grade outside this set is shown as "?".
constexpr std::string_view kShownGrades = "K123456789ABC";

bool Holds(std::string_view flags, char c) {
    return flags.find(c) != std::string_view::npos;
}

// A minor infraction whose code carries no demerits, or whose code the
// site no longer has.
bool IsWeightlessMinor(std::string_view history, std::size_t pos, const SiteState& site) {
    // `pos` counts from 1, so history[pos + 2] is the fourth character of the cell: with pos 1 it
    // is index 3, and the text must hold at least 4 characters. A cell cut short before its code
    // is not weightless.
    if (pos + 3 > history.size())
        return false;
    // MinorCodes and MinorDemerits run in parallel: the place of the code in the first is the
    // place of its demerits in the second.
    const std::size_t at = site.MinorCodes.find(history[pos + 2]);
    if (at == std::string::npos)
        return true;
    // A known code with no entry in MinorDemerits counts as carrying demerits, unlike an unknown
    // code.
    return at < site.MinorDemerits.size() && site.MinorDemerits[at] == '0';
}

// History positions count from 1 here. Outside the text the answer is '\0', which is not the '/'
// of an empty cell, so running off the end does not look like an empty rest.
char At(std::string_view history, std::size_t pos) {
    return pos >= 1 && pos <= history.size() ? history[pos - 1] : '\0';
}

// A staff key of two characters as one number; -1 for any other length,
// which no record's key field has.
int PackedStaffKey(std::string_view key) {
    if (key.size() != 2)
        return -1;
    // The casts keep bytes above 127 from turning negative, so results lie between 0 and 65535 and
    // cannot meet the -1 above. The key "AB" gives 65 * 256 + 66 = 16706.
    return static_cast<unsigned char>(key[0]) << 8 | static_cast<unsigned char>(key[1]);
}

// The key an all-rolls or all-advisors list groups a student by.
std::string_view StaffKeyView(const StudentRecord& student, ListKind kind) {
    // Any kind other than AllRolls gets the advisor key, so this is meant to be called for the two
    // all-groups kinds only.
    return kind == ListKind::AllRolls
               ? student.TextView(StudentRecord::kRollStaffKeyPos, StudentRecord::kRollStaffKeyWidth)
               : student.TextView(StudentRecord::kAdvisorStaffKeyPos, StudentRecord::kAdvisorStaffKeyWidth);
}

std::string StaffKeyOf(const StaffTable& staff, std::string_view code) {
    return LookUpStaff(staff, code, StaffLookup::CodeToKey);
}

// The level word of column 4.
std::string LevelWord(const StudentRecord& student, const SiteState& site, const SettingsState& settings) {
    static constexpr std::array<const char*, 5> kWords{"", "one", "two", "three", "four"};
    const VarsenLevel level = ComputeVarsenLevel(student, site, settings);
    std::string word;
    for (int i = 1; i <= 4; ++i) {
        // An empty alias is skipped because a search for empty text succeeds in any string. The
        // loop does not stop at a match, so when several aliases occur in the level text the
        // highest number wins.
        const std::string& alias = settings.VarsenAliases[static_cast<std::size_t>(i)];
        if (!alias.empty() && level.CurrentLevelText.find(alias) != std::string::npos)
            word = kWords[static_cast<std::size_t>(i)];
    }
    if (word == "one" && EarnsOneStar(student.History(), site))
        word = "one*";
    // Tested last, so the lock replaces whatever word was found, "one*" included. MemberRowOf
    // compares this result with "one" and "one*", so a change of spelling must be made there too.
    if (Holds(student.Flags(), kFlagLockedOnFour))
        word = "!four";
    return word;
}

}  // namespace

bool PassesWithdrawnRule(std::string_view flags, ListKind kind, char groupLetter, bool includeWithdrawn) {
    // Both the "W" and the "O" list count as own lists here, which lets the students of either
    // flag past the first test; the last line then sorts out the off-track ones.
    const bool ownList = kind == ListKind::Flag && (groupLetter == 'O' || groupLetter == 'W');
    if ((Holds(flags, 'W') || Holds(flags, 'O')) && !includeWithdrawn && kind != ListKind::Export && !ownList)
        return false;
    // Applies even with includeWithdrawn set and to the Export list. A student flagged both W and
    // O passes the first test for the "W" list but is refused here, and so appears only in the "O"
    // list.
    return !(Holds(flags, 'O') && !(kind == ListKind::Flag && groupLetter == 'O'));
}

bool IsTopGroupMember(std::string_view stored, const SiteState& site) {
    // Works on a copy cut to kHistoryLength, since the first cell may be overwritten below and the
    // student's record must stay as it is.
    std::string history(stored.substr(0, std::min(stored.size(), kHistoryLength)));
    // Only a restart in the first cell is blanked to '/', which ends the walk at once with true.
    // The lengths are capped so that a history shorter than one cell is not grown.
    if (!history.empty() && history[0] == kKindRestart)
        history.replace(0, std::min<std::size_t>(kHistoryCellLength, history.size()),
                        std::string(std::min<std::size_t>(kHistoryCellLength, history.size()), '/'));
    std::size_t pos = 1;
    while (pos < kHistoryLength) {
        const char kind = At(history, pos);
        const bool passed = kind == kKindContact || kind == kKindBravo || kind == kKindFreshStart ||
                            (kind == kKindMinor && IsWeightlessMinor(history, pos, site));
        if (!passed)
            break;
        pos += kHistoryCellLength;
    }
    // The walk stops at the first cell it may not pass, and only '/' there makes a member. If
    // passed entries fill the history to its end, At gives '\0' and the answer is false.
    return At(history, pos) == '/';
}

// Bravos and fresh starts end this walk without a star, though IsTopGroupMember walks past them. A
// contact, a weightless minor and then '/' earns the star; a contact and then a bravo does not.
bool EarnsOneStar(std::string_view history, const SiteState& site) {
    std::size_t pos = 1;
    for (;;) {
        const char kind = At(history, pos);
        if (kind == kKindRestart)
            return true;
        const bool passed =
            pos < kHistoryLength &&
            (kind == kKindContact || (kind == kKindMinor && IsWeightlessMinor(history, pos, site)));
        if (!passed)
            return kind == '/';
        pos += kHistoryCellLength;
    }
}

bool IsGroupMember(const StudentRecord& student, const MemberTest& test, const SiteState& site,
                   const SettingsState& settings) {
    switch (test.kind) {
        case ListKind::Export: {
            // Trailing blanks are removed here as MemberPasses removes them from the file's lines;
            // the comparison is exact, so both sides must be trimmed alike.
            const std::string number = TrimRight(student.StudentNumber());
            for (const std::string& line : test.numbers) {
                if (line == number)
                    return true;
            }
            return false;
        }
        case ListKind::Flag:
            return Holds(student.Flags(), test.letter);
        case ListKind::Roll:
        case ListKind::AllRolls:
            return student.RollStaffKey() == test.key;
        case ListKind::Advisor:
        case ListKind::AllAdvisors:
            return student.AdvisorStaffKey() == test.key;
        case ListKind::Ethnic:
            return student.EthnicCode() == test.ethnic;
        case ListKind::Grade:
            return student.GradeCode()[0] == test.grade;
        case ListKind::Status:
        case ListKind::Assigned:
            // Stage n is bit n of the consequence byte: stage 3 shifts by 3 and so tests the bit
            // worth 8. The range check comes first because a shift by a negative number is
            // undefined; a stage outside 0 to 7 has no members.
            return test.stage >= 0 && test.stage <= 7 && (student.ConsequenceByte() >> test.stage & 1) != 0;
        case ListKind::Varsen: {
            if (test.level == 0)
                return IsTopGroupMember(student.History(), site);
            std::string levelText = ComputeVarsenLevel(student, site, settings).CurrentLevelText;
            levelText.erase(0, levelText.find_first_not_of(' ') == std::string::npos
                                   ? levelText.size()
                                   : levelText.find_first_not_of(' '));
            // The search goes from the item to the level: the item's text must contain the
            // student's level text. Blanks left in front of the level text could spoil the match,
            // hence the trimming above.
            return test.levelItem.find(levelText) != std::string::npos;
        }
    }
    return false;
}

// One MemberTest is reused, with only the fields its kind needs filled in. All rolls, all advisors
// and assigned stages add one pass per code or stage in request order; an empty selection gives no
// passes, and BuildMemberList then reads no records and returns no rows.
std::vector<MemberTest> MemberPasses(const MemberListRequest& request, const StaffTable& staff,
                                     const std::vector<std::string>& exportLines) {
    std::vector<MemberTest> passes;
    MemberTest test;
    test.kind = request.kind;
    switch (request.kind) {
        case ListKind::Export:
            for (const std::string& line : exportLines)
                test.numbers.push_back(TrimRight(line));
            passes.push_back(test);
            break;
        case ListKind::Flag:
            test.letter = request.item.empty() ? '\0' : request.item[0];
            passes.push_back(test);
            break;
        case ListKind::Roll:
        case ListKind::Advisor:
            test.key = StaffKeyOf(staff, request.item);
            passes.push_back(test);
            break;
        case ListKind::Ethnic:
            test.ethnic = request.item;
            passes.push_back(test);
            break;
        case ListKind::Grade: {
            const long n = LeadingNumber(request.item);
            // A leading number of 10 picks 'A' and 12 picks 'C'; 0 and 13 both pick 'K'. Numbers
            // outside the table give '\0' instead of reading past its end.
            test.grade = n >= 0 && n < static_cast<long>(kGradeByNumber.size())
                             ? kGradeByNumber[static_cast<std::size_t>(n)]
                             : '\0';
            passes.push_back(test);
            break;
        }
        case ListKind::Status:
            test.stage = static_cast<int>(LeadingNumber(request.item));
            passes.push_back(test);
            break;
        case ListKind::Varsen:
            test.level = request.level;
            test.levelItem = request.item;
            passes.push_back(test);
            break;
        case ListKind::AllRolls:
        case ListKind::AllAdvisors:
            for (const std::string& code : request.staffCodes) {
                test.key = StaffKeyOf(staff, code);
                passes.push_back(test);
            }
            break;
        case ListKind::Assigned:
            for (int stage : request.stages) {
                test.stage = stage;
                passes.push_back(test);
            }
            break;
    }
    return passes;
}

std::string MemberListCaption(const MemberListRequest& request, bool usa, bool canada) {
    // The item without its first two characters, used for the status and level captions. An item
    // of two characters or fewer leaves nothing.
    const std::string rest = request.item.size() > 2 ? request.item.substr(2) : std::string();
    switch (request.kind) {
        case ListKind::Export:
            return "Export to Slip Maker";
        case ListKind::Flag:
            return request.item;
        case ListKind::Roll:
            return "Roll Group: " + request.item;
        case ListKind::Advisor:
            return "Advisor Group: " + request.item;
        case ListKind::Ethnic:
            return "Ethnic Group: " + request.item;
        case ListKind::Grade:
            if (LeadingNumber(request.item) == 0 && (usa || canada))
                return "Kindergarten";
            return request.item + " Grade";
        case ListKind::Status:
            return "Current status: " + rest;
        case ListKind::Varsen:
            return rest;
        case ListKind::AllRolls:
            return "All Roll Groups";
        case ListKind::AllAdvisors:
            return "All Advisor Groups";
        case ListKind::Assigned:
            return "Currently Assigned a Consequence";
    }
    return {};
}

// Without members the text is empty, which also avoids dividing by zero. With 25 demerits over 10
// members the rating is 10 - 2.5 = 7.5, held as 750 hundredths and split into 07 and 50.
std::string GroupRatingText(long demeritSum, long members) {
    if (members <= 0)
        return {};
    const double rating = 10.0 - static_cast<double>(demeritSum) / static_cast<double>(members);
    // Rounding to whole hundredths before splitting lets the carry reach the units: 9.999 becomes
    // 1000 and prints as 10.00, not 09.100.
    const long hundredths = std::lround(std::fabs(rating) * 100.0);
    char text[32];
    // The sign depends on the rounded value as well, so a rating of -0.001 prints as " 00.00"
    // without a minus.
    std::snprintf(text, sizeof text, "%c%02ld.%02ld", rating < 0 && hundredths != 0 ? '-' : ' ',
                  hundredths / 100, hundredths % 100);
    return text;
}

// Column 4 must be filled before column 8, which depends on it. The history points come from the
// caller so that BuildMemberList can work them out once and reuse them in later passes.
MemberRow MemberRowOf(Workspace& ws, const StudentRecord& student, long recordNumber, long n,
                      int historyPoints) {
    MemberRow row;
    row.recordNumber = recordNumber;
    auto& c = row.cells;
    c[0] = NumberText(n);
    c[1] = NameToLastCommaFirst(student.StudentName());
    c[2] = student.Phone();
    c[3] = student.StudentNumber();
    c[4] = LevelWord(student, ws.site, ws.settings);
    c[5] = LookUpStaff(ws.staff, student.RollStaffKey(), StaffLookup::KeyToCode);
    c[6] = LookUpStaff(ws.staff, student.AdvisorStaffKey(), StaffLookup::KeyToCode);
    const std::string grade = student.GradeCode();
    if (kShownGrades.find(grade[0]) != std::string_view::npos) {
        c[7] = GradeCodeToText(grade, ws.dates.USA, ws.settings.CANADA);
        if (c[7].starts_with('K'))
            c[7] = "Kndr";
    } else {
        c[7] = "?";
    }
    const std::string flags = student.Flags();
    // Students on level One keep column 8 empty. A locked student has "!four" in column 4 and so
    // reaches the "Locked" branch.
    if (c[4] != "one" && c[4] != "one*") {
        if (Holds(flags, kFlagLockedOnFour)) {
            c[8] = "Locked";
        } else {
            // Without a clock on the platform a default date is used, so the call still gets a
            // date argument.
            const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
            c[8] = ComputeDaysBackOnLevel(student, ws.store.extensions, ws.site, ws.settings, ws.dates,
                                          now.date);
        }
    }
    c[9] = std::to_string(historyPoints);
    // Withdrawal takes precedence: what a withdrawn student still owes is not shown.
    if (Holds(flags, 'W')) {
        c[10] = "Withdrawn";
    } else {
        const OwedConsequence owed = FindOwedConsequence(student);
        if (owed.stage == 0)
            c[10] = "free";
        else
            c[10] = std::string(owed.owed ? "owes - " : "ok - ") +
                    ws.site.ConsequenceTable[static_cast<std::size_t>(owed.stage)][0];
    }
    return row;
}

std::string SearchingGroupLine(std::string_view staffCode) {
    return "Now searching for members of " + std::string(staffCode) + "'s group.";
}

MemberList BuildMemberList(Workspace& ws, const MemberListRequest& request,
                           const std::function<void(long)>& onRecord,
                           const std::function<void(const std::string&)>& onGroup) {
    MemberList list;
    list.caption = MemberListCaption(request, ws.dates.USA, ws.settings.CANADA);
    std::vector<std::string> exportLines;
    if (request.kind == ListKind::Export) {
        // If the file cannot be read, the single Export pass has no student numbers and the list
        // comes out without members.
        if (auto lines = ReadTextLines(ws.WorkFile(kGroupExportFile)))
            exportLines = std::move(*lines);
    }
    const std::vector<MemberTest> passes = MemberPasses(request, ws.staff, exportLines);
    const char letter = request.kind == ListKind::Flag && !request.item.empty() ? request.item[0] : '\0';
    StoreState& store = ws.store;
    // The first pass reads, validates and writes back each listed student
    // once; the passes after it (one per staff code or stage) test the
    // records the first one kept.
    std::vector<std::pair<long, StudentRecord>> scanned;
    std::vector<int> keys;  // each scanned student's staff key, for the passes of all groups
    // Each scanned student's whole-history points, worked out as the first
    // pass validates it, while its extension chain is fresh in memory: a
    // later pass would walk it again only after every other chain was read.
    // Left out (kNoPoints) for a student no later pass lists.
    constexpr int kNoPoints = -1;
    // scanned, points and, once filled, keys share one index per kept student; an entry added to
    // one must be added to the others.
    std::vector<int> points;
    const bool allGroups = request.kind == ListKind::AllRolls || request.kind == ListKind::AllAdvisors;
    // The staff keys of the passes of an all-groups list, sorted.
    std::vector<int> passKeys;
    if (allGroups) {
        for (const MemberTest& test : passes)
            passKeys.push_back(PackedStaffKey(test.key));
        // Sorted because listedLater uses a binary search; the order of the passes themselves
        // stays that of the staff codes.
        std::sort(passKeys.begin(), passKeys.end());
    }
    // Room for a row a student and, when later passes test them, a kept
    // record a student, taken once: grown by doubling, the lists of a large
    // school were copied whole to fresh memory again and again. Every list
    // but that of the assigned stages names a student at most once (in all
    // groups, only in the student's own); the room past the rows a list
    // fills is never touched.
    const auto students = static_cast<std::size_t>(std::max(store.RecordCount, 0L));
    list.rows.reserve(students);
    if (passes.size() > 1) {
        scanned.reserve(students);
        points.reserve(students);
    }
    ScopedCurrentStudent borrowed(store);
    const ScanExtensionProbe probe(ws);
    // Built once for the whole scan and shared by each tally of history points.
    const CellDemeritsTable demerits(ws.site, ws.settings);
    auto pointsOf = [&](const StudentRecord& student) {
        return TallyHistoryPoints(student, ws.store.extensions, demerits).StudentTotalDemerits;
    };
    // Points are tallied here only for a member that arrives without them. The rating sum takes
    // the record's own Demerits field, not the history points shown in the row.
    auto addIfMember = [&](const MemberTest& test, long n, const StudentRecord& student, int historyPoints) {
        if (!IsGroupMember(student, test, ws.site, ws.settings))
            return;
        if (historyPoints == kNoPoints)
            historyPoints = pointsOf(student);
        list.demeritSum += FieldNumber(student.Demerits());
        list.rows.push_back(
            MemberRowOf(ws, student, n, static_cast<long>(list.rows.size()) + 1, historyPoints));
    };
    // Whether a pass after the first lists the student.
    auto listedLater = [&](const StudentRecord& student) {
        // An all-groups list is checked against the keys of all its passes, the first included, by
        // one search instead of one test per staff code. Other lists skip the first pass, whose
        // members addIfMember can tally itself.
        if (allGroups)
            return std::binary_search(passKeys.begin(), passKeys.end(),
                                      PackedStaffKey(StaffKeyView(student, request.kind)));
        return std::any_of(passes.begin() + 1, passes.end(), [&](const MemberTest& test) {
            return IsGroupMember(student, test, ws.site, ws.settings);
        });
    };
    for (std::size_t pass = 0; pass < passes.size(); ++pass) {
        const MemberTest& test = passes[pass];
        if (onGroup && allGroups && pass < request.staffCodes.size())
            onGroup(request.staffCodes[pass]);
        if (pass > 0) {
            // The keys are packed once, when the second pass begins and the first has filled
            // `scanned`; later passes find the sizes equal and reuse them.
            if (allGroups && keys.size() != scanned.size()) {
                keys.reserve(scanned.size());
                for (const auto& entry : scanned)
                    keys.push_back(PackedStaffKey(StaffKeyView(entry.second, request.kind)));
            }
            const int wanted = allGroups ? PackedStaffKey(test.key) : 0;
            for (std::size_t i = 0; i < scanned.size(); ++i) {
                // Later passes report only the records the first pass kept, so onRecord starts
                // again from low numbers in each pass and may skip some.
                const auto& [n, student] = scanned[i];
                if (onRecord)
                    onRecord(n);
                // Only the students of this pass's staff key can be members of its group.
                if (!allGroups || keys[i] == wanted)
                    addIfMember(test, n, student, points[i]);
            }
            continue;
        }
        for (long n = 1; n <= store.RecordCount; ++n) {
            if (onRecord)
                onRecord(n);
            borrowed.MakeCurrent(n);
            const std::string_view name = store.CurrentStudent.TextView(StudentRecord::kStudentNamePos,
                                                                        StudentRecord::kStudentNameWidth);
            // A name beginning with "Zyyy" ends the scan, while kEndMarkerName anywhere in a name
            // skips just that record. Both checks stand before validation, so such records are
            // neither validated nor listed.
            if (name.starts_with("Zyyy"))
                break;
            if (name.find(kEndMarkerName) != std::string_view::npos)
                continue;
            // Judged on the flags as stored, before validation; a student left out here is not
            // written back and is not kept for later passes.
            if (!PassesWithdrawnRule(store.CurrentStudent.Flags(), request.kind, letter,
                                     request.includeWithdrawn))
                continue;
            const ValidationResult validated = ValidateStudentRecord(ws);
            // The rows found so far are returned together with the reason, but without a rating,
            // because the sum covers only part of the group.
            if (validated.status == ValidationStatus::WriteFailed) {
                list.problem = "The record of " + TrimBlanks(store.CurrentStudent.StudentName()) +
                               " could not be written (" + FileErrorText(validated.fileError) +
                               "), so the list stops there.";
                return list;
            }
            int historyPoints = kNoPoints;
            if (passes.size() > 1) {
                if (listedLater(store.CurrentStudent))
                    historyPoints = pointsOf(store.CurrentStudent);
                // The copy is taken after validation and for non-members of this pass too, since a
                // later pass may list them.
                scanned.emplace_back(n, store.CurrentStudent);
                points.push_back(historyPoints);
            }
            addIfMember(test, n, store.CurrentStudent, historyPoints);
        }
    }
    const long members = static_cast<long>(list.rows.size());
    // Relies on the numbering of ListKind: kinds 0 to 7 are rated, AllRolls and those after it are
    // not. A new kind's number therefore decides whether it gets a rating.
    if (static_cast<int>(request.kind) < static_cast<int>(ListKind::AllRolls) && members > 0)
        list.rating = "Group rating:" + GroupRatingText(list.demeritSum, members);
    return list;
}

}  // namespace varsen
