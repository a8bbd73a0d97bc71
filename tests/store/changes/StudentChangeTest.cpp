// A change to the current student as every window makes it, with nothing
// above the store: the route by the workstation's role, the warning where the
// role does not allow it or cannot send it, the entry written, and the
// request to the publisher where the role sends its changes.
#include <gtest/gtest.h>

#include "store/StoreFilesFixture.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

class StudentChangeTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.requests = &requests;
        StudentRecord ames = Student("Ames Al", "1001");
        ames.SetEditMark(" ");
        OpenStudents({ames, Student("Bell Bo"), Marker()}, 2);
    }
    RecordingRequests requests;
};

TEST_F(StudentChangeTest, AnEntryIsKeptSentOrRefusedByTheRole) {
    const std::string entry = "Dabc@." + ws.dates.dj;
    struct Case {
        const char* status;
        const char* userId;
        ChangeRoute route;
        bool warned;  // the privilege warning shown
    };
    const Case cases[] = {
        {"", "", ChangeRoute::Local, false},
        // The publisher's own: sent too, and not marked as waiting for a publisher.
        {"Publish", "pub", ChangeRoute::Own, false},
        {"Edit", "ed1", ChangeRoute::Request, false},
        {"Contribute", "co1", ChangeRoute::Request, false},
        // The request file is named after the user: without one, nothing can be sent.
        {"Edit", "  ", ChangeRoute::Refused, true},
        {"Subscribe", "su1", ChangeRoute::Refused, true},
        // Kept here, and the user told that it does not travel.
        {"Network Down", "nd1", ChangeRoute::Local, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.userId);
        ws.paths.NetUserStatus = c.status;
        ws.paths.UserId = c.userId;
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        requests.sent.clear();
        const StudentRecord before = OnDisk(1);
        MakeCurrent(ws.store, 1);

        const ChangeRoute route = CheckChangeAllowed(ws);
        EXPECT_EQ(route, c.route);
        EXPECT_EQ(MessageTexts(), c.warned ? std::vector<std::string>{PrivilegeExceededText(c.status)}
                                           : std::vector<std::string>{});
        if (route == ChangeRoute::Refused) {
            EXPECT_EQ(OnDisk(1).Bytes(), before.Bytes());
            continue;
        }
        const EntryPut put = PutStudentEntry(ws, entry, route);
        EXPECT_TRUE(put.added);
        EXPECT_FALSE(put.problem) << *put.problem;
        const StudentRecord after = OnDisk(1);
        EXPECT_EQ(after.Cell(0), entry);
        EXPECT_EQ(after.Cell(1), before.Cell(0));
        if (SendsRequest(route)) {
            EXPECT_EQ(after.EditMark(), route == ChangeRoute::Request ? std::string(1, kSentToPublisherMark)
                                                                      : before.EditMark());
            ASSERT_EQ(requests.sent.size(), 1u);
            EXPECT_EQ(requests.sent[0], (RecordingRequests::Sent{
                                            std::string(kEntryRequestCode), c.userId, {entry + "[1001]"}}));
        } else {
            EXPECT_EQ(after.EditMark(), before.EditMark());
            EXPECT_TRUE(requests.sent.empty());
        }
    }
}

TEST_F(StudentChangeTest, AnEntryThatCannotBeWrittenIsNotSentAndKeepsTheMark) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    MakeCurrent(ws.store, 1);
    // The history is full and the extension file cannot take its cells.
    StudentRecord& student = ws.store.CurrentStudent;
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        student.SetCell(i, "Dabc@." + ws.dates.dj);
    ws.store.extensions.Close();

    const EntryPut put = PutStudentEntry(ws, "Dabb@." + ws.dates.dj, ChangeRoute::Request);
    EXPECT_FALSE(put.added);
    EXPECT_TRUE(put.problem);
    EXPECT_EQ(student.EditMark(), " ");
    EXPECT_TRUE(requests.sent.empty());
}

TEST_F(StudentChangeTest, ABiographicalChangeIsSentOnlyWhereTheRoleSendsIt) {
    struct Case {
        const char* status;
        const char* userId;
        bool sent;
        bool marked = true;  // the record marked as sent to the publisher
    };
    // The publisher's own change goes too, unmarked: its data holds it.
    for (const Case c :
         {Case{"Edit", "ed1", true}, Case{"Contribute", "co1", true}, Case{"Edit", "", false},
          Case{"Publish", "pub", true, false}, Case{"Publish", "", false}, Case{"", "", false}}) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.userId);
        ws.paths.NetUserStatus = c.status;
        ws.paths.UserId = c.userId;
        requests.sent.clear();
        StudentRecord student = OnDisk(1);
        SendBioChange(ws, student, kBioPhone, "  555-0100");
        if (c.sent) {
            ASSERT_EQ(requests.sent.size(), 1u);
            EXPECT_EQ(requests.sent[0].code, kBioRequestCode);
            EXPECT_EQ(requests.sent[0].fields, (std::vector<std::string>{"p[1001]555-0100"}));
            EXPECT_EQ(student.EditMark(), c.marked ? std::string(1, kSentToPublisherMark) : " ");
        } else {
            EXPECT_TRUE(requests.sent.empty());
            EXPECT_EQ(student.EditMark(), " ");
        }
    }
}

}  // namespace
}  // namespace varsen::test
