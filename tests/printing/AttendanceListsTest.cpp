/*
 * Prints detention attendance lists onto a recording surface and checks positions, pages, copies
 * and the web page made from them. A test fills the students and list.dat, opens the workspace and
 * prints; the results are then found among the recorded items by text and position. The list lines
 * first pass through a sorted work file, whose stage letter decides the group a student is printed
 * under. Changes to a student made after the list was set up are followed by another Open() before
 * printing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/WebPages.h"
#include "entry/EncoderFixture.h"
#include "printing/AttendanceLists.h"
#include "store/rules/HistoryText.h"

namespace varsen::test {
namespace {

// The x position of the name column, used to tell names from the other items on the page.
constexpr int kNameX = 4250;

class AttendanceListsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // Stage a takes its heading from row 1 of the table and stage b from row 2.
        ws.site.ConsequenceTable[1][0] = "Lunch Detention";
        ws.site.ConsequenceTable[2][0] = "After School";
    }
    // `perStage` students at each stage letter, named "Pupil NN" in record order.
    void ListStudents(const std::vector<std::pair<char, int>>& perStage) {
        students.clear();
        std::string list;
        for (const auto& [stage, count] : perStage) {
            for (int i = 0; i < count; ++i) {
                const long n = static_cast<long>(students.size()) + 1;
                // The leading zero keeps names in record order when sorted as text, up to 99
                // students.
                students.push_back(Student("Pupil " + std::string(n < 10 ? "0" : "") + std::to_string(n)));
                list += "abc " + std::string(1, stage) + std::to_string(1000 + n) + "\r\n";
            }
        }
        Open();
        dir.Write("list.dat", list);
    }
    const RecordingPrintSurface& Printed() const { return fakes.printer; }
    // The printed name items in order.
    std::vector<RecordingPrintSurface::Item> Names() const {
        std::vector<RecordingPrintSurface::Item> names;
        for (const auto& it : Printed().items) {
            if (it.x == kNameX && (it.text.starts_with("Pupil,") || it.text.starts_with("*Pupil,")))
                names.push_back(it);
        }
        return names;
    }
    // Returns the first match, or nullptr if the text was not printed. The pointer leads into the
    // surface's own items, so do not keep it across another print or a replaced surface.
    const RecordingPrintSurface::Item* Find(const std::string& text) const {
        for (const auto& it : Printed().items) {
            if (it.text == text)
                return &it;
        }
        return nullptr;
    }
};

TEST_F(AttendanceListsTest, TheWorkFileLeadsWithTheStageAndSortsByStageGradeAndRecord) {
    // "abc 5b1003" becomes b51003: the first word is dropped and the stage letter moves ahead of
    // the grade, so a plain text sort orders by stage, grade and record. Lines without a grade,
    // such as z1001, are allowed among the others, and @ sorts ahead of the letters.
    dir.Write("list.dat", "abc z1001\r\nabc 5b1003\r\ndef 5a1004\r\nabc 4a1009\r\ndef @1002\r\n");
    // Starts at -1 so that the 0 checked below must have been set by the call.
    int error = -1;
    AttendanceWorkFile work = BuildAttendanceWorkFile(dir.Path(), error);
    const std::vector<std::string> expected{"@1002", "a41009", "a51004", "b51003", "z1001"};
    EXPECT_EQ(work.lines, expected);
    EXPECT_TRUE(work.withGrade);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dir.Read("temp1.tmp"), "@1002\r\na41009\r\na51004\r\nb51003\r\nz1001\r\n");

    // A cleared list leaves the one empty line that ends the printing; a
    // line naming no student is left out.
    dir.Write("list.dat", "done\r\n");
    work = BuildAttendanceWorkFile(dir.Path(), error);
    EXPECT_EQ(work.lines, (std::vector<std::string>{""}));
    dir.Write("list.dat", "abc c1017\r\nrubbish\r\n");
    work = BuildAttendanceWorkFile(dir.Path(), error);
    EXPECT_EQ(work.lines, (std::vector<std::string>{"c1017"}));
    // No line of this list has a grade, so the flag must fall back to false.
    EXPECT_FALSE(work.withGrade);
}

TEST_F(AttendanceListsTest, HeavyRulesStandAboveRowsOneFourAndSeven) {
    ListStudents({{'a', 8}});
    PrintDetentionAttendanceLists(ws);
    const auto names = Names();
    ASSERT_EQ(names.size(), 8u);
    std::vector<int> ruledRows;
    for (const auto& it : Printed().items) {
        if (it.kind != "rule" || it.x != 1100)
            continue;
        for (std::size_t r = 0; r < names.size(); ++r) {
            // y grows down the page: a rule belongs to a row if it lies less than 100 units above
            // that row's name. Rows are counted from 1.
            if (names[r].y > it.y && names[r].y - it.y < 100)
                ruledRows.push_back(static_cast<int>(r) + 1);
        }
    }
    EXPECT_EQ(ruledRows, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(Printed().documentsEnded, 1);
}

// Prints the same list twice: first with room to spare, to learn where the last row of the first
// group falls, then on a page whose height is worked out from that position.
TEST_F(AttendanceListsTest, AGroupStartingInTheLowestFifthMovesToANewPage) {
    ListStudents({{'a', 8}, {'b', 1}});
    PrintDetentionAttendanceLists(ws);
    const std::string second = "List for " + GetConsequenceName(ws.site, 2);
    ASSERT_NE(Find(second), nullptr);
    EXPECT_EQ(Find("continued next page ..."), nullptr);
    const int lastRowY = Names()[7].y;

    // The same list on a page whose lowest fifth begins just above the
    // second group's start: that group alone goes to the next page.
    fakes.printer = RecordingPrintSurface();
    // Puts the four-fifths mark just below the last row. With lastRowY at 8000, for example,
    // PageBottom becomes 10001 and the lowest fifth begins at 8000.8, so the second group starts
    // inside it.
    ws.settings.PageBottom = static_cast<int>(lastRowY / 0.8) + 1;
    ASSERT_LT(lastRowY + 300, ws.settings.PageBottom - 720) << "the page-full rule would come first";
    PrintDetentionAttendanceLists(ws);
    const auto names = Names();
    ASSERT_EQ(names.size(), 9u);
    ASSERT_NE(Find("continued next page ..."), nullptr);
    // The note stands on the page being left, and all eight names of the first group stay there
    // with it.
    EXPECT_EQ(Find("continued next page ...")->page, names[0].page);
    EXPECT_EQ(names[7].page, names[0].page);
    EXPECT_EQ(Find(second)->page, names[0].page + 1);
    EXPECT_EQ(names[8].page, names[0].page + 1);
    EXPECT_EQ(Printed().documentsEnded, 1);
}

TEST_F(AttendanceListsTest, RepeatMarkedStudentsAreStarredWithTheLegendAndTheSecondCopyIsHeaded) {
    ListStudents({{'a', 2}});
    // Set before Open(), so that the repeat mark is in place when the list is printed.
    students[1].SetFlags("A\x02????");
    Open();
    ws.site.NumberOfLists = 2;
    ws.site.PersonInCharge = "Dean";
    ws.dates.dt = "10-15-08";
    PrintDetentionAttendanceLists(ws);

    EXPECT_EQ(Printed().documentsEnded, 2);
    const auto names = Names();
    // Two students on each of two copies; the first two names belong to the first copy.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].text, "Pupil, 01");
    EXPECT_EQ(names[1].text, "*Pupil, 02");
    const auto& items = Printed().items;
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const auto& it) {
                                return it.text == "* indicates no slip printed, name repeated today";
                            }),
              2);
    // Only the second copy's heading names the person in charge, on the "printed on" line.
    const RecordingPrintSurface::Item* person = Find("List for Dean");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(
        std::count_if(items.begin(), items.end(), [](const auto& it) { return it.text == "List for Dean"; }),
        1);
    // Starts the search at the heading found above, so that it meets the second copy's date line
    // and not the first copy's. The pointer difference gives the index of that heading.
    const auto printedOn = std::find_if(items.begin() + (person - items.data()), items.end(),
                                        [](const auto& it) { return it.text == "printed on 10-15-08"; });
    ASSERT_NE(printedOn, items.end());
    // An equal y means that both texts stand on the same printed line.
    EXPECT_EQ(printedOn->y, person->y);
}

// Keeps each page's name and body in call order and reports success, so that a test can count the
// pages and compare their lines.
class RecordingWebPages : public WebPages {
public:
    bool HTML(Workspace&, const std::string& name, const std::vector<std::string>& body) override {
        pages.push_back({name, body});
        return true;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;
};

TEST_F(AttendanceListsTest, TheWebCopyIsMadeOnceWithTheFirstCopy) {
    ListStudents({{'a', 1}});
    students[0].SetDemerits("12");
    Open();
    RecordingWebPages web;
    ws.webPages = &web;
    ws.site.NumberOfLists = 2;
    PrintDetentionAttendanceLists(ws);
    // Having a page writer is not enough: the web path must be set as well.
    EXPECT_TRUE(web.pages.empty());  // no web folder: no web copy

    ws.paths.WebPath = dir.Path().string();
    PrintDetentionAttendanceLists(ws);
    // Two paper copies were printed, yet one page was made.
    ASSERT_EQ(web.pages.size(), 1u);
    EXPECT_EQ(web.pages[0].first, "detention");
    std::string padding;
    // "Pupil, 01" has 9 characters, so 24 hard spaces fill the name up to column 33, where the
    // next field starts.
    for (int i = 0; i < 33 - 9; ++i)
        padding += "&nbsp;";
    const std::vector<std::string> body{"<ol><tt>",
                                        "</ol><hr></tt><h3>",
                                        "List for Lunch Detention</h3><tt>",
                                        "<ol>",
                                        "<li>Pupil, 01" + padding + students[0].RollStaffKey(),
                                        "",
                                        "Three",
                                        "</ol>"};
    // Checked first because the loop and the lines after it index into the page.
    ASSERT_EQ(web.pages[0].second.size(), body.size());
    for (std::size_t i : {0, 1, 2, 3, 6, 7})
        EXPECT_EQ(web.pages[0].second[i], body[i]) << i;
    EXPECT_TRUE(web.pages[0].second[4].starts_with("<li>Pupil, 01" + padding));
    EXPECT_TRUE(web.pages[0].second[5].ends_with(" grade "));
}

// With no names the user gets a notice and nothing is drawn, but the print document is still ended
// once.
TEST_F(AttendanceListsTest, AClearedListPrintsNothingAndSaysSo) {
    Open();
    dir.Write("list.dat", "done\r\n");
    PrintDetentionAttendanceLists(ws);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"notice:No Names to print."}));
    EXPECT_TRUE(Printed().items.empty());
    EXPECT_EQ(Printed().documentsEnded, 1);
}

}  // namespace
}  // namespace varsen::test
