/*
 * Checks how member lists are put together, first through the rule functions alone and then over
 * student files on disk. The rule tests build one record or history string in memory and compare
 * the verdict with a table of cases. The fixture tests write students and staff codes, load the
 * staff table, and only then ask for a list, because a request names a staff code while a student
 * record holds the two-letter key that the table ties to it. A request becomes one or more passes,
 * each pass picks its members, and the rows carry record numbers and display cells. The last test
 * uses the single-group lists as the measure for the all-groups list.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/NumberText.h"
#include "groups/GroupsWindowModel.h"
#include "groups/MemberList.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"
#include "store/records/SchoolYear.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

// The advisor key is fixed at "cd" while the roll key defaults to "ab", so a test that read the
// wrong one of the two keys would find a different staff code. The defaults let a case spell out
// just the fields it is about.
StudentRecord With(std::string_view flags, std::string_view roll = "ab", std::string_view ethnic = "AB",
                   std::string_view grade = "9", std::uint8_t byte = 0) {
    StudentRecord s = StudentRecord::NewStudent("Doe Jo", "AB", 0, false);
    s.SetFlags(flags);
    s.SetRollStaffKey(roll);
    s.SetAdvisorStaffKey("cd");
    s.SetEthnicCode(ethnic);
    s.SetGradeCode(grade);
    s.SetConsequenceByte(byte);
    return s;
}

TEST(MemberListRules, WithdrawnAndOffTrackStudentsAreListedOnlyWhereTheyBelong) {
    struct Case {
        const char* flags;
        ListKind kind;
        char letter;
        bool includeWithdrawn;
        bool listed;
    };
    // Letter 0 goes with the kinds that are not about a flag; a letter is given for ListKind::Flag
    // alone.
    const Case cases[] = {
        {"??????", ListKind::Roll, 0, false, true},    {"W?????", ListKind::Roll, 0, false, false},
        {"W?????", ListKind::Roll, 0, true, true},     {"W?????", ListKind::Flag, 'W', false, true},
        {"WA????", ListKind::Flag, 'A', false, false}, {"WA????", ListKind::Flag, 'A', true, true},
        {"WO????", ListKind::Flag, 'O', false, true},  {"W?????", ListKind::Export, 0, false, true},
        {"O?????", ListKind::Flag, 'O', false, true},  {"O?????", ListKind::Flag, 'W', true, false},
        {"O?????", ListKind::Roll, 0, true, false},    {"O?????", ListKind::Export, 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassesWithdrawnRule(c.flags, c.kind, c.letter, c.includeWithdrawn), c.listed)
            << c.flags << " kind " << static_cast<int>(c.kind) << " letter " << c.letter;
}

TEST(MemberListRules, EachKindTestsItsOwnField) {
    StaffTable staff;
    // Each row is a key and a code four characters wide. "abc " is padded, and the request below
    // asks for "abc" without the blank, so the lookup has to match across the padding.
    staff.rows = {{"ab", "abc "}, {"cd", "def*"}};
    SiteState site;
    SettingsState settings;
    struct Case {
        MemberListRequest request;
        StudentRecord student;
        bool member;
    };
    auto request = [](ListKind kind, std::string item) {
        MemberListRequest r;
        r.kind = kind;
        r.item = std::move(item);
        return r;
    };
    // The item is the text as the user sees it, and each kind reads it differently. A flag item
    // counts by its first letter, a grade item is turned into a one-character code ("10th" is A,
    // and K answers to both "Kindergarten" and "13th"), and a status item gives a stage number.
    // Stage 3 is bit 3 of the consequence byte, 1 << 3 = 8, so a byte of 8 belongs to "3-Saturday"
    // and not to "2-Lunch".
    const Case cases[] = {
        {request(ListKind::Flag, "A-Art club"), With("?A????"), true},
        {request(ListKind::Flag, "a-Art club"), With("?A????"), false},  // case counts
        {request(ListKind::Roll, "abc"), With("??????", "ab"), true},
        {request(ListKind::Roll, "def*"), With("??????", "ab"), false},
        {request(ListKind::Advisor, "def*"), With("??????"), true},
        {request(ListKind::Ethnic, "AB"), With("??????", "ab", "AB"), true},
        {request(ListKind::Ethnic, "A "), With("??????", "ab", "AB"), false},
        {request(ListKind::Grade, "10th"), With("??????", "ab", "AB", "A"), true},
        {request(ListKind::Grade, "1st"), With("??????", "ab", "AB", "A"), false},
        {request(ListKind::Grade, "Kindergarten"), With("??????", "ab", "AB", "K"), true},
        {request(ListKind::Grade, "13th"), With("??????", "ab", "AB", "K"), true},
        {request(ListKind::Status, "3-Saturday"), With("??????", "ab", "AB", "9", 8), true},
        {request(ListKind::Status, "2-Lunch"), With("??????", "ab", "AB", "9", 8), false},
    };
    for (const Case& c : cases) {
        const std::vector<MemberTest> passes = MemberPasses(c.request, staff);
        // A single-group request has to give exactly one pass; the assertion stops the test before
        // passes[0] is read from an empty vector.
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(IsGroupMember(c.student, passes[0], site, settings), c.member) << c.request.item;
    }
    // The all-groups lists make one pass per staff code, in list order.
    MemberListRequest all = request(ListKind::AllAdvisors, "");
    // The codes stand in the reverse of the table's order, so the keys "cd", "ab" can come out
    // only if the request's order is followed.
    all.staffCodes = {"def*", "abc"};
    const std::vector<MemberTest> passes = MemberPasses(all, staff);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].key, "cd");
    EXPECT_EQ(passes[1].key, "ab");
}

TEST(MemberListRules, TopGroupAndOneStarWalkDifferOverBravosAndFreshStarts) {
    SiteState site;
    // The two strings run in step: the digit at a code's position is its demerits, so p weighs 0
    // and q weighs 1.
    site.MinorCodes = "pq";
    site.MinorDemerits = "01";
    // A history has a fixed length and its unused part is filled with '/', so short entries are
    // padded here before either walk sees them.
    auto history = [](std::string entries) {
        entries.resize(kHistoryLength, '/');
        return entries;
    };
    // This history fills every cell and leaves no '/' behind the last entry, so neither walk can
    // end on an unused cell.
    std::string allContacts;
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        allContacts += "Cab1..AB";
    struct Case {
        const char* name;
        std::string history;
        bool top;
        bool star;
    };
    // Entries are eight characters long with the newest first. Bravos and fresh starts cost the
    // star but not the top group. A code that is no longer in MinorCodes, such as z, counts as
    // weightless. A restart in first place hides the infraction behind it from both tests; with a
    // contact in front of it, the star is still earned but the top group is not.
    const Case cases[] = {
        {"empty", history(""), true, true},
        {"contact", history("Cab1..AB"), true, true},
        {"bravo", history("Bab1..AB"), true, false},
        {"fresh start", history("Fab1..AB"), true, false},
        {"weightless minor", history("Tabp..AB"), true, true},
        {"minor with demerits", history("Tabq..AB"), false, false},
        {"minor code gone", history("Tabz..AB"), true, true},
        {"restart newest", history("Rab1..ABDabe1.AB"), true, true},
        {"restart behind a contact", history("Cab1..ABRab1..ABDabe1.AB"), false, true},
        {"infraction", history("Dabe1.AB"), false, false},
        {"full of contacts", allContacts, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTopGroupMember(c.history, site), c.top) << c.name;
        EXPECT_EQ(EarnsOneStar(c.history, site), c.star) << c.name;
    }
}

// The rating is 10 less the average demerits per member, with the first character kept for a blank
// or a minus sign. Sum 5 over 2 members gives 10 - 2.5 = " 07.50", 25 over 2 gives "-02.50", and 1
// over 3 gives 9.666..., rounded to " 09.67". No members gives an empty text, since there is no
// average to take.
TEST(MemberListRules, GroupRatingKeepsTwoIntegerDigitsAndTwoDecimals) {
    struct Case {
        long sum, members;
        const char* text;
    };
    for (const Case& c : {Case{5, 2, " 07.50"}, Case{0, 3, " 10.00"}, Case{25, 2, "-02.50"},
                          Case{10, 1, " 00.00"}, Case{1, 3, " 09.67"}, Case{0, 0, ""}})
        EXPECT_EQ(GroupRatingText(c.sum, c.members), c.text) << c.sum << "/" << c.members;
}

class MemberListTest : public StoreFilesFixture {};

TEST_F(MemberListTest, AssignedConsequenceViewListsTheStudentsOfTheMarkedStageWhateverTheTitlesSortTo) {
    // Titles whose alphabetical order is not the stage order.
    const char* titles[] = {"", "Warning", "Lunch", "Detention", "Saturday", "Office", "Home", "Board"};
    for (int stage = 1; stage <= 7; ++stage)
        ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0] = titles[stage];
    GroupsViewList view = GroupsViewItems(ws, GroupsView::Assigned);
    ASSERT_EQ(view.items.size(), 7u);
    EXPECT_EQ(view.items[0].text, " Board");
    // Sorted by title, Detention (stage 3) comes second and Home (stage 6) third, so a stage
    // worked out from the row's position would be wrong for both. The number kept in each item is
    // what ties it to its stage.
    for (const int marked : {3, 6}) {
        // A fresh copy for each round keeps the mark of stage 3 from still being set when stage 6
        // is tried.
        std::vector<GroupItem> items = view.items;
        for (GroupItem& item : items) {
            if (item.number == marked)
                item.text = ToggleStageMark(item.text);
        }
        // The item handed over as chosen is Board, stage 7, which is unmarked in both rounds; the
        // stages must come from the marks and not from it.
        const MemberListRequest request = RequestForView(GroupsView::Assigned, items[0], items, false);
        ASSERT_EQ(request.stages, std::vector<int>{marked});
        const std::vector<MemberTest> passes = MemberPasses(request, ws.staff);
        ASSERT_EQ(passes.size(), 1u);
        for (int stage = 1; stage <= 7; ++stage) {
            const StudentRecord student =
                With("??????", "ab", "AB", "9", static_cast<std::uint8_t>(1 << stage));
            EXPECT_EQ(IsGroupMember(student, passes[0], ws.site, ws.settings), stage == marked)
                << "marked " << marked << " student of stage " << stage;
        }
    }
}

TEST_F(MemberListTest, RollListShowsItsMembersWithTheirRecordNumbersAndWritesTheScannedRecordsBack) {
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    ws.site.ConsequenceTable[2][0] = "Lunch";
    StudentRecord adams = Student("Adams Ann", "1001");
    adams.SetRollStaffKey("ab");
    adams.SetAdvisorStaffKey("cd");
    adams.SetGradeCode("K");
    StudentRecord baker = Student("Baker Bob", "1002");
    baker.SetRollStaffKey("cd");
    StudentRecord chen = Student("Chen Cy", "1003");
    chen.SetRollStaffKey("ab");
    chen.SetFlags("W?????");
    StudentRecord dunn = Student("Dunn Di", "1004");
    dunn.SetRollStaffKey("ab");
    dunn.SetGradeCode("7");
    // Four students and the closing marker record are written, but the count passed is 4, without
    // the marker. Baker fails on the roll key and Chen on the W flag, which leaves records 1 and
    // 4.
    OpenStudents({adams, baker, chen, dunn, Marker()}, 4);

    MemberListRequest request;
    request.kind = ListKind::Roll;
    request.item = "abc";
    const MemberList list = BuildMemberList(ws, request);
    EXPECT_EQ(list.caption, "Roll Group: abc");
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].recordNumber, 1);
    EXPECT_EQ(list.rows[1].recordNumber, 4);
    const auto& cells = list.rows[0].cells;
    EXPECT_EQ(cells[0], " 1");
    EXPECT_EQ(cells[1], "Adams, Ann");
    EXPECT_EQ(cells[3], "1001      ");
    EXPECT_EQ(cells[5], "abc ");
    EXPECT_EQ(cells[6], "def ");
    // The row shortens the grade to "Kndr", whereas a grade request uses the full word
    // "Kindergarten".
    EXPECT_EQ(cells[7], "Kndr");
    EXPECT_EQ(cells[10], "free");
    EXPECT_EQ(list.rows[1].cells[7], "7th");
    EXPECT_EQ(list.rating, "Group rating: 10.00");
    // Every scanned record came back validated: its demerits are written.
    EXPECT_NE(OnDisk(2).Demerits(), "  ");
    // Record numbers start at 1, so 0 means that the scan has not left one of its records as the
    // current one.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);

    // The same request now lets Chen in as the third row.
    request.includeWithdrawn = true;
    EXPECT_EQ(BuildMemberList(ws, request).rows.size(), 3u);
}

// The passes after the first pick each group's members out of the records
// the first pass kept: each group in the order of its staff codes, its
// members in record order, and a code whose key no record holds lists nobody.
TEST_F(MemberListTest, AllGroupListsEachGroupInCodeOrderWithItsMembersInRecordOrder) {
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    auto student = [](const char* name, const char* number, const char* roll, const char* advisor) {
        StudentRecord s = Student(name, number);
        s.SetRollStaffKey(roll);
        s.SetAdvisorStaffKey(advisor);
        return s;
    };
    OpenStudents({student("Adams Ann", "1001", "cd", "ab"), student("Baker Bob", "1002", "ab", "cd"),
                  student("Chen Cy", "1003", "cd", "cd"), student("Dunn Di", "1004", "ab", "ab"), Marker()},
                 4);
    struct Case {
        ListKind kind;
        std::vector<long> records;
    };
    // With the codes in the order def, nobody, abc, the roll list takes the "cd" students 1 and 3
    // and then the "ab" students 2 and 4. By advisor the "cd" students are 2 and 3, and the "ab"
    // students 1 and 4.
    const Case cases[] = {{ListKind::AllRolls, {1, 3, 2, 4}}, {ListKind::AllAdvisors, {2, 3, 1, 4}}};
    for (const Case& c : cases) {
        MemberListRequest request;
        request.kind = c.kind;
        request.staffCodes = {"def", "nobody", "abc"};
        std::vector<long> listed;
        for (const MemberRow& row : BuildMemberList(ws, request).rows)
            listed.push_back(row.recordNumber);
        EXPECT_EQ(listed, c.records) << static_cast<int>(c.kind);
    }
}

// An all-groups list shows each member's row as that group's own list shows
// it, the running number going on from group to group: over a school whose
// histories run into extension chains, with a code given twice (its group
// listed twice) and one no record holds.
TEST_F(MemberListTest, AnAllGroupsListShowsEachRowAsTheGroupsOwnListDoes) {
    fakes.clock.Set(2026, 9, 30);
    ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
    ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
    ws.site.InfractionCodes = "0abcdefgh";
    ws.site.InfractionDemerits = "012345123";
    ws.site.MinorCodes = "pqrstu";
    ws.site.MinorDemerits = "112033";
    ws.site.ConsequenceTable[2][0] = "Lunch";
    // Each line starts with the two-letter key, followed by the code: "ababc" ties ab to abc. The
    // file has to be written before LoadStaffTable reads it.
    dir.Write("teacher.dat", "ababc\r\ncddef\r\nefghi\r\nghjkl\r\njkmno\r\nmnpqr\r\nzzzzzz\r\n");
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    // BuildSchool has to write the data files before they are opened below, and the record count
    // is taken from its result.
    const BuiltSchool built =
        BuildSchool(dir.Path(), {.students = 30, .entriesPerStudent = 45, .seed = 9, .lastDay = 100});
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ws.store.RecordCount = built.RecordCount;

    const std::vector<std::string> codes = {"mno", "abc", "nobody", "pqr", "abc", "def", "ghi", "jkl"};
    const std::pair<ListKind, ListKind> kinds[] = {{ListKind::AllRolls, ListKind::Roll},
                                                   {ListKind::AllAdvisors, ListKind::Advisor}};
    for (const auto& [all, one] : kinds) {
        SCOPED_TRACE(static_cast<int>(all));
        MemberListRequest request;
        request.kind = all;
        request.staffCodes = codes;
        const MemberList list = BuildMemberList(ws, request);
        ASSERT_EQ(list.problem, "");

        std::vector<MemberRow> expected;
        long demeritSum = 0;
        for (const std::string& code : codes) {
            MemberListRequest group;
            group.kind = one;
            group.item = code;
            const MemberList own = BuildMemberList(ws, group);
            demeritSum += own.demeritSum;
            for (MemberRow row : own.rows) {
                // Each group's own list numbers its rows from 1, so the number is replaced by the
                // running one: five rows of mno come first, and the first row of abc becomes 6.
                row.cells[0] = NumberText(static_cast<long>(expected.size()) + 1);
                expected.push_back(row);
            }
        }
        // Six groups of five, and the group given twice twice.
        ASSERT_EQ(expected.size(), 35u);
        ASSERT_EQ(list.rows.size(), expected.size());
        // The school gives the level, days-back and total columns more than one value.
        for (const std::size_t column : {4u, 8u, 9u}) {
            std::set<std::string> values;
            for (const MemberRow& row : expected)
                values.insert(row.cells[column]);
            EXPECT_GT(values.size(), 1u) << column;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list.rows[i].recordNumber, expected[i].recordNumber) << i;
            EXPECT_EQ(list.rows[i].cells, expected[i].cells) << i;
        }
        // The group listed twice adds its demerits twice, as its rows do. The all-groups list
        // carries the sum but shows no rating.
        EXPECT_EQ(list.demeritSum, demeritSum);
        EXPECT_EQ(list.rating, "");
    }
}

}  // namespace
}  // namespace varsen::test
