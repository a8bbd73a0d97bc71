#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "store/changes/StudentWrites.h"
#include "store/records/DayCode.h"
#include "student/ParentContacts.h"

namespace varsen::test {
namespace {

// The contact window open on Ann Baker (record 1), whose newest entry is
// from today.
class ParentContactsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.requests = &requests;
        ws.recordWindow = &recordWindow;
        students[0].SetHistory(History({Detention(0)}));
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        view = OpenParentContacts(ws);
    }
    std::string Detention(int age) const { return "DabB1X" + Day(age); }
    // A home visit (the fifth kind) by "def" (key cd).
    ParentContactForm HomeVisit(int age = 0) const { return {4, GridDate(age), "def"}; }

    RecordingRequests requests;
    CountingRecordWindow recordWindow;
    ParentContactsView view;
};

// An editor, a contributor and a subscriber alike keep the contact and send
// it: a subscriber only views the records, but its parent contacts are kept.
TEST_F(ParentContactsTest, TheContactGoesInFrontAndEveryOtherRoleSendsIt) {
    for (const char* role : {"Edit", "Contribute", "Subscribe"}) {
        SCOPED_TRACE(role);
        ws.store.students.Close();
        ws.store.extensions.Close();
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        requests.sent.clear();
        recordWindow.shown = 0;
        ws.paths.NetUserStatus = role;
        ws.paths.UserId = "u1";
        const DialogResult result = ParentContactOk(ws, view.recordNumber, HomeVisit());
        EXPECT_TRUE(result.close);
        EXPECT_TRUE(result.problems.empty());
        const std::string entry = "Ccd5.." + Day(0);
        EXPECT_EQ(OnDisk(1).History(), History({entry, Detention(0)}));
        EXPECT_EQ(OnDisk(1).EditMark(), "X");
        EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"EVE", "u1", {entry + "[1001]"}}}));
        EXPECT_EQ(recordWindow.shown, 1);
    }
}

TEST_F(ParentContactsTest, AFullHistorySpillsBeforeTheContactGoesIn) {
    std::vector<std::string> full;
    for (int age = 1; age <= 22; ++age)
        full.push_back(Detention(age));
    students[0].SetHistory(History(full));
    Open();
    ASSERT_TRUE(ParentContactOk(ws, 1, HomeVisit()).close);
    const StudentRecord after = OnDisk(1);
    EXPECT_EQ(after.Cell(0), "Ccd5.." + Day(0));
    EXPECT_EQ(after.Cell(1), Detention(1));
    EXPECT_EQ(ExtensionRecord(ws.store.extensions.Read(1)).CounterValue(), 2);
}

TEST_F(ParentContactsTest, AContactOlderThanTheNewestEntryEndsInDateOrder) {
    ASSERT_TRUE(ParentContactOk(ws, view.recordNumber, HomeVisit(3)).close);
    EXPECT_EQ(OnDisk(1).History(), History({Detention(0), "Ccd5.." + Day(3)}));
}

// A contact dated five days back on a full history: the spill, then the
// date order. Stopped at any of its writes, the next start finds the contact
// in once and every older entry kept, or nothing of it; a start that puts
// it in says so, so that no one enters it twice.
TEST_F(ParentContactsTest, AnOlderContactStoppedAtAnyWriteIsWholeOrNoneAtTheNextStart) {
    std::vector<std::string> full;
    for (int age = 0; age < static_cast<int>(kHistoryCells); ++age)
        full.push_back(age == 6 ? "Bab..3" + Day(age) : Detention(age));
    const StopPoints points = ExpectWholeOrNone(
        [&] {
            OpenFirstWith(full);
            ws.store.CurrentRecordNumber = 1;
            ws.store.CurrentStudent = OnDisk(1);
        },
        [&] { ParentContactOk(ws, 1, HomeVisit(5)); },
        [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat"); });
    EXPECT_GE(points.writes, 4u);
    EXPECT_GT(points.finished, 0u);
    const std::string name = TrimRight(students[0].StudentName());
    EXPECT_EQ(points.told, std::vector<std::string>{
                               "The program stopped while it was entering a parent contact for " + name +
                               ". It was entered when the program started again: there is no need to enter "
                               "it again."});
}

// Another window made Theo current after this one opened on Ann.
TEST_F(ParentContactsTest, TheContactLandsOnTheStudentTheWindowWasOpenedFor) {
    ws.store.CurrentRecordNumber = 3;
    ws.store.CurrentStudent = OnDisk(3);
    const std::string theo = dir.Read("maindata.dat").substr(2 * kStudentRecordLength, kStudentRecordLength);
    ASSERT_TRUE(ParentContactOk(ws, view.recordNumber, HomeVisit()).close);
    EXPECT_EQ(OnDisk(1).Cell(0), "Ccd5.." + Day(0));
    EXPECT_EQ(OnDisk(3).Bytes(), theo);
}

TEST_F(ParentContactsTest, ARefusedContactWritesNothing) {
    struct Case {
        const char* name;
        ParentContactForm form;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"no kind", {-1, GridDate(0), "def"}, std::string(kNoContactWarning)},
        {"no date",
         {4, "13-45", "def"},
         "Please enter a valid date in the small box above the student and teacher image."},
        {"tomorrow", {4, GridDate(-1), "def"}, std::string(kContactAfterTodayWarning)},
        {"another year", {4, "1-1-1", "def"}, std::string(kOutsideOpenYearWarning)},
        {"staff box untouched",
         {4, GridDate(0), "Enter Staff Code Here"},
         "Please highlight an item in the staff list box or enter a staff code."},
        {"unknown staff code",
         {4, GridDate(0), "qq"},
         "Please highlight an item in the staff list box or enter a staff code."},
    };
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogResult result = ParentContactOk(ws, view.recordNumber, c.form);
        EXPECT_FALSE(result.close);
        EXPECT_EQ(result.warning, c.warning);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
    }
}

}  // namespace
}  // namespace varsen::test
