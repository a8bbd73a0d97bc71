/*
 * Exercises the viewer over a small student file and an extension file whose records continue a
 * student's history. A link cell such as EXTE0002 names the record that goes on with it; Trace
 * follows the link, while Preview shows the target beside the current record. Scan moves a pointer
 * through the students and stops where it finds a link. Links to the counter record, past the end
 * or back to themselves are reported as a problem instead of being followed.
 */
#include "site/ExtensionViewer.h"

#include <gtest/gtest.h>

#include "store/records/StoreState.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// Builds one record of the fixed student length; cells not given are filled with the empty mark.
// The records are joined without separators, so a wrong length would move the students after it.
std::string Student(std::string_view name, const std::vector<std::string>& cells) {
    StudentRecord record(std::string(kStudentRecordLength, ' '));
    record.SetStudentName(name);
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        record.SetCell(i, i < cells.size() ? cells[i] : std::string(kEmptyHistoryCell));
    return record.Bytes();
}

// Bell's history links to record 2, which links on to 3; Dorn's link names
// the counter record, Eddy's a record that links to itself, Figg's a record
// past the last one in use.
class ExtensionViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("maindata.dat", Student("Ames, Al", {"ca1AAAAA"}) +
                                      Student("Bell, Bo", {"ca1AAAAA", "EXTE0002"}) +
                                      Student("Cruz, Cy", {"ca1AAAAA"}) + Student("Dorn, Di", {"EXTE0001"}) +
                                      Student("Eddy, Ed", {"da1BBBBB", "EXTE0004"}) +
                                      Student("Figg, Fi", {"EXTE0009"}) + Student("Gale, Gus", {"ea1CCCCC"}));
        // Record 1 is the counter, so the first extension in this string is record 2 and the link
        // EXTE0002 leads to it.
        dir.Write("extend.dat", ExtensionRecord::Counter(4).Bytes() +
                                    test::ExtensionBytes({"fa1DDDDD", "EXTE0003"}, "Bell, Bo") +
                                    test::ExtensionBytes({"ga1EEEEE"}, "Bell, Bo") +
                                    test::ExtensionBytes({"ha1FFFFF", "EXTE0004"}, "Eddy, Ed"));
        ASSERT_EQ(store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        store.RecordCount = 7;
    }
    StudentRecord Record(long n) const { return StudentRecord(store.students.Read(n)); }

    test::TempDir dir;
    StoreState store;
};

TEST_F(ExtensionViewerTest, OpensAChainPreviewsItsLinkAndTracesIt) {
    ExtensionViewer viewer(store);
    viewer.OpenStudent(Record(2));
    EXPECT_EQ(viewer.Name(), Record(2).StudentName());
    EXPECT_EQ(viewer.Shown().record, 2);
    EXPECT_TRUE(viewer.Shown().text.starts_with("fa1DDDDD EXTE0003 //////// ")) << viewer.Shown().text;
    // A cell takes eight characters and a blank, and 16 cells of 9 make 144.
    EXPECT_EQ(viewer.Shown().text.size(), 144u);
    EXPECT_EQ(viewer.Shown().owner, "Bell, Bo     ");

    viewer.Preview();
    EXPECT_EQ(viewer.Linked().record, 3);
    EXPECT_EQ(viewer.Shown().record, 2);
    viewer.Trace();
    EXPECT_EQ(viewer.Shown().record, 3);
    viewer.Preview();  // record 3 links nowhere: the preview empties
    EXPECT_EQ(viewer.Linked().record, 0);
    viewer.Trace();
    EXPECT_EQ(viewer.Shown().record, 3);

    viewer.Minus();
    viewer.Minus();
    viewer.Minus();  // never below record 1
    EXPECT_EQ(viewer.Shown().record, 1);
    viewer.Last();
    EXPECT_EQ(viewer.Shown().record, 4);
    // The first click stores record 4 and shows its number as the caption. The second goes back to
    // it and clears the mark.
    viewer.Bookmark();
    EXPECT_EQ(viewer.BookmarkCaption(), "4");
    viewer.Plus();
    viewer.Plus();
    viewer.Bookmark();
    EXPECT_EQ(viewer.Shown().record, 4);
    EXPECT_EQ(viewer.BookmarkCaption(), "Bookmark");
}

TEST_F(ExtensionViewerTest, ScanStopsAtEachLinkedStudentAndRefusesBadLinks) {
    ExtensionViewer viewer(store);
    struct Step {
        long scanPointer;
        long shown;
        HistoryWalkEnd problem;
    };
    const std::vector<Step> steps{
        {2, 2, HistoryWalkEnd::Complete},
        {4, 2, HistoryWalkEnd::LinkTooLow},  // Dorn's link to the counter: nothing new shown
        {5, 4, HistoryWalkEnd::Complete},
        {6, 4, HistoryWalkEnd::LinkPastEnd},
        {7, 4, HistoryWalkEnd::Complete},  // the end: the last student, the extension left
        {7, 4, HistoryWalkEnd::Complete},  // and further clicks do nothing
    };
    // The calls build on each other: Ames and Cruz have no link and are passed over, so the
    // pointer goes 2, 4, 5, 6 and 7. A refused link leaves the record shown before it and gives a
    // notice.
    for (const Step& step : steps) {
        viewer.Scan();
        EXPECT_EQ(viewer.ScanPointer(), step.scanPointer);
        EXPECT_EQ(viewer.Shown().record, step.shown) << step.scanPointer;
        EXPECT_EQ(viewer.LinkProblem(), step.problem) << step.scanPointer;
        EXPECT_EQ(viewer.Notice().empty(), step.problem == HistoryWalkEnd::Complete) << step.scanPointer;
    }
    EXPECT_EQ(viewer.Name(), Record(7).StudentName());

    // Record 4 links to itself: Trace ends on the loop instead of going round.
    viewer.OpenStudent(Record(5));
    viewer.Trace();
    EXPECT_EQ(viewer.Shown().record, 4);
    EXPECT_EQ(viewer.LinkProblem(), HistoryWalkEnd::LinkLoop);
    // A link back to the shown record counts as no target, so the preview stays empty.
    viewer.Preview();
    EXPECT_EQ(viewer.Linked().record, 0);
}

}  // namespace
}  // namespace varsen
