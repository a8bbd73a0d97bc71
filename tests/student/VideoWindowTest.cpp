#include "store/StandAloneSharing.h"
#include "store/changes/Requests.h"
#include "student/VideoWindow.h"

#include <gtest/gtest.h>

#include "base/WorkFiles.h"
#include "entry/EncoderFixture.h"
#include "student/RecordViewHelp.h"
#include "student/VideoHelp.h"

namespace varsen::test {
namespace {

TEST(VideoPhoto, TwoSizesFollowThePhotoRatio) {
    struct Case {
        double ratio;
        PhotoPlace large, smallAgain;
    };
    // The ratio is height to width: 3750 * 1.25 = 4687.5 for the large photo and 900 * 1.25 = 1125
    // for the small one. A ratio of 0 gives fixed heights instead, 5250 and 1200.
    const std::vector<Case> cases = {
        {1.25, {2300, 720, 3750, 4687.5, 3830, 4857.5}, {1700, 120, 900, 1125, 980, 1295}},
        // As high as wide: the width still tells the large photo apart.
        {1, {2300, 720, 3750, 3750, 3830, 3920}, {1700, 120, 900, 900, 980, 1070}},
        {0, {2300, 720, 3750, 5250, 3830, 5430}, {1700, 120, 900, 1200, 970, 1360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const PhotoPlace large = ToggledPhoto(FitPhotoRatio(PhotoPlace{}, c.ratio), c.ratio);
        EXPECT_EQ(large, c.large);
        // The second switch starts from the large place, so it also shows that the size is told
        // from the place itself and not from a remembered state.
        EXPECT_EQ(ToggledPhoto(large, c.ratio), c.smallAgain);
    }
}

TEST(VideoHelp, GridBoundsAreStrictAndTheNotesColumnBeginsAt8250) {
    SiteState site;
    struct Case {
        int x;
        const char* begins;
    };
    // 180 still belongs to the column on its left, and 181 is the first x of the next one.
    const std::vector<Case> cases = {{179, "Items currently"},
                                     {180, "Items currently"},
                                     {181, "Date of Entry."},
                                     {826, "The code of the staff"}};
    for (const Case& c : cases)
        EXPECT_TRUE(GridColumnHelpText(c.x, site).starts_with(c.begins)) << c.x;
    EXPECT_FALSE(InNotesColumn(8249));
    EXPECT_TRUE(InNotesColumn(8250));
    EXPECT_EQ(
        VideoControlHelp("roll"),
        "This the student's roll or home room code.  It is the code for the staff member that hands out "
        "\"report to detetion\" slips.");
    // A control without a help text gives an empty string, not some other control's text.
    EXPECT_EQ(VideoControlHelp("kidName"), "");
}

class VideoWindowTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // Set before Open(), so that the student file is written with it and OnDisk(1) reads it
        // back.
        students[0].SetConsequenceByte(3);  // stage 1, owed
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        ws.sharingStartUp = &sharing;
    }

    // Records when the publisher was asked to apply requests, and with which record current.
    struct RecordingSharing : StandAloneSharing {
        // Notes the record number at the moment of the call; looking at it after the close could
        // not tell whether it was cleared before or after.
        void CheckForRequests(Workspace& ws) override { checkedWith.push_back(ws.store.CurrentRecordNumber); }
        std::vector<long> checkedWith;
    } sharing;
};

TEST_F(VideoWindowTest, OwesBoxAsksWritesOnOkAndPutsTheBoxBackOtherwise) {
    // Cancel: nothing changes, the box goes back to ticked.
    fakes.prompter.answers = {MsgAnswer::Cancel};
    // The last argument is the state the user has just given the box: false means that the tick
    // was taken away.
    OwesEdit edit = EditConsequenceOwed(ws, OwesBox::Owes, false);
    EXPECT_TRUE(edit.ticked);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "WARNING: You have just switched this student from OWES to SERVED!");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Edit Consequence Owed");
    EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);

    fakes.prompter.answers = {MsgAnswer::Ok};
    // The same edit with Ok turns byte 3, owed, into 2, served, with the stage kept.
    edit = EditConsequenceOwed(ws, OwesBox::Owes, false);
    EXPECT_FALSE(edit.ticked);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 2);

    fakes.prompter.answers = {MsgAnswer::Ok};
    edit = EditConsequenceOwed(ws, OwesBox::NonProg, true);
    EXPECT_TRUE(edit.ticked);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "WARNING: You have just switched this student from SERVED NON PROG to OWES NON PROG!");
    EXPECT_EQ(OnDisk(1).StageMarks()[0], '\\');

    // A write that fails leaves the record as it was and says so.
    fakes.prompter.answers = {MsgAnswer::Ok};
    // With the student file closed the write cannot succeed, which brings out the path that
    // restores the record in memory.
    ws.store.students.Close();
    edit = EditConsequenceOwed(ws, OwesBox::NonProg, false);
    EXPECT_TRUE(edit.ticked);
    ASSERT_TRUE(edit.problem);
    EXPECT_EQ(ws.store.CurrentStudent.StageMarks()[0], '\\');
    EXPECT_EQ(OnDisk(1).StageMarks()[0], '\\');
}

TEST_F(VideoWindowTest, OwesBoxIsRefusedWhereNoRequestCarriesTheChange) {
    ws.paths.NetUserStatus = "Contribute";
    ws.paths.UserId = "kim";
    // An Ok stands ready, yet the one message shown is the refusal: the question is not asked at
    // all.
    fakes.prompter.answers = {MsgAnswer::Ok};
    const OwesEdit edit = EditConsequenceOwed(ws, OwesBox::Owes, false);
    EXPECT_TRUE(edit.ticked);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText("Contribute"));
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);
}

TEST_F(VideoWindowTest, ClosingLetsThePublisherWorkWithNoRecordCurrentAndRestartsTheTimers) {
    RecordWindowClosed(ws, false);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // The recorded 0 proves the order: the record number is cleared first and the requests are
    // looked at after it.
    EXPECT_EQ(sharing.checkedWith, std::vector<long>{0});
    EXPECT_EQ(timers.calls, "start ");

    // The lost-record view leaves both to the search that showed it.
    ws.store.CurrentRecordNumber = 1;
    RecordWindowClosed(ws, true);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(sharing.checkedWith.size(), 1u);
    EXPECT_EQ(timers.calls, "start ");
}

// The test bench's line names the student once.
TEST_F(VideoWindowTest, ClosingWritesTheTestBenchLineWithTheNameOnce) {
    dir.Write("testBench", "");
    RecordWindowClosed(ws, false);
    const std::string name = TrimBlanks(ws.store.CurrentStudent.StudentName());
    const std::string written = "TestBench:VideoClose Clicked - " + name;
    int lines = 0;
    for (const std::string& line : Lines("Log.dat")) {
        const std::size_t at = line.find(written);
        if (at == std::string::npos)
            continue;
        ++lines;
        // Looks on from the end of the expected text, so a name repeated later in the same line is
        // found.
        EXPECT_EQ(line.find(name, at + written.size()), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(VideoWindowTest, InternalCodesPageListsTheStoredCells) {
    ws.settings.SchoolName = "Lakeside";
    // A copy is changed, so the page is seen to print the record it is handed and not the current
    // one.
    StudentRecord student = ws.store.CurrentStudent;
    student.SetCell(0, "DabA1-" + Day(2));
    PrintInternalCodes(ws, student, 7, fakes.printer);
    const std::vector<std::string> texts = fakes.printer.TextsOnPage(1);
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Ann Baker " + ws.dates.dj + " " + ws.dates.dt);
    EXPECT_EQ(texts[1], "Lakeside 7");
    EXPECT_EQ(texts[3], "Internal codes, maindata.dat:");
    EXPECT_EQ(texts[5], "DabA1-" + Day(2));
    EXPECT_EQ(texts[6], "  ____________");
    // Each cell takes three texts, so cell 1 begins at 5 + 3 = 8; a cell with no entry prints as
    // eight slashes.
    EXPECT_EQ(texts[8], "////////");
    // 5 heading lines, three a cell, then the rule and two empty lines.
    EXPECT_EQ(texts[5 + 3 * 22], std::string(40, '_'));
    EXPECT_TRUE(fakes.printer.ended);
}

}  // namespace
}  // namespace varsen::test
