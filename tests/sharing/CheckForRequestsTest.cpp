#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "sharing/RequestFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/UserTable.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

using CheckForRequestsTest = SharingFixture;

// The sender checks' reasons; any other refusal comes from the handler the
// request was dispatched to.
bool Dispatched(const std::string& refusal) {
    for (const char* check : {"is not the file's", "not in the user table", "does not allow", "fields where",
                              "code is unknown"}) {
        if (refusal.find(check) != std::string::npos)
            return false;
    }
    return true;
}

TEST_F(CheckForRequestsTest, AnEditorsRequestsAreEachTakenOnceAndPublishedOnce) {
    MakeCurrent(editor.store, 1);
    ASSERT_TRUE(PutStudentEntry(editor, "Dabc0001", ChangeRoute::Request).added);
    SendBioChange(editor, editor.store.CurrentStudent, kBioPhone, "555-0000");
    SendRequest(editor, kAddRequestCode, "ed", {"Zorn Al", "9", "", "3001", "abc", "def", ""});
    SendRequest(editor, kEditRequestCode, "ed", {"[1001]", "Dabc0001", "Xabc0001"});
    editor.store.CurrentRecordNumber = 0;

    sharing.CheckForRequests(ws);
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_FALSE(InShared("ed.rxx"));
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(timers.calls, "stop ");
    // Until the publisher applies student requests, each is refused once.
    const std::vector<std::string> refusals = Refusals("ed");
    ASSERT_EQ(refusals.size(), 4u);
    const char* codes[] = {"EVE", "BIO", "ADD", "EDI"};
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        EXPECT_TRUE(refusals[i].starts_with(std::string("REJ,Your ") + codes[i] + " request of 10/15/2008"))
            << refusals[i];
        EXPECT_TRUE(Dispatched(refusals[i])) << refusals[i];
        EXPECT_EQ(refusals[i].find(',', 4), std::string::npos) << refusals[i];
    }
    EXPECT_EQ(Logged("Request not applied").size(), 4u);

    sharing.CheckForRequests(ws);
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(Refusals("ed").size(), 4u);
}

// Lines of one file "ed.req"; each row says whether its request reaches a
// handler or which check refuses it.
TEST_F(CheckForRequestsTest, EachLineIsCheckedForItsSenderAndShapeWithoutTouchingTheNext) {
    struct Case {
        std::string line;
        const char* refusal;  // nullptr: dispatched
    };
    const std::vector<Case> cases{
        {EditorLine("EVE", "ed", {"Dabc0001[1001]"}), nullptr},
        {EditorLine("EVE", "E1", {"Dabc0001[1001]"}),
         "is not the file's"},  // the alternative id is another file's
        {EditorLine("EDI", "ed", {"[1001]", "Dabc0001"}), "fields where"},
        {EditorLine("EDI", "ed", {"[1001]", "Dabc0001", "Xabc0001", "extra"}), "fields where"},
        {EditorLine("XYZ", "ed", {"a"}), "code is unknown"},
        {EditorLine("CID", "pat", {"1", "2"}), "is not the file's"},
        {EditorLine("CID", "ED", {"1", "2"}), nullptr},  // letter case ignored
        {"", nullptr},                                   // no request: passed over
        {EditorLine("LOG", "ed", {"edi"}), nullptr},
    };
    std::vector<std::string> lines{"Request"};
    for (const Case& c : cases)
        lines.push_back(c.line);
    Leave("ed.req", lines);

    sharing.CheckForRequests(ws);
    const std::vector<std::string> refusals = Refusals("ed");
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.line.empty())
            continue;
        ASSERT_LT(next, refusals.size());
        const std::string& refusal = refusals[next++];
        if (c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_TRUE(Dispatched(refusal)) << refusal;
    }
    EXPECT_EQ(next, refusals.size());
    EXPECT_FALSE(InShared("ed.req"));
}

// Who may send what: the user table's level word read by the one role table.
TEST_F(CheckForRequestsTest, TheUserTableAndItsLevelsDecideWhoMaySendWhat) {
    struct Case {
        const char* user;
        const char* code;
        std::vector<std::string> payload;
        const char* refusal;  // nullptr: dispatched
    };
    const std::vector<Case> cases{
        {"stranger", "EVE", {"Dabc0001[1001]"}, "not in the user table"},
        {"Unknown User", "EVE", {"Dabc0001[1001]"}, "not in the user table"},
        {"sub", "EVE", {"Dabc0001[1001]"}, "does not allow"},
        {"sub", "LOG", {"sub"}, nullptr},
        {"con", "EVE", {"Dabc0001[1001]"}, nullptr},
        {"con", "EDI", {"[1001]", "Dabc0001", "Xabc0001"}, "does not allow"},
        {"pat", "EDI", {"[1001]", "Dabc0001", "Xabc0001"}, nullptr},
        {"ed", "EDI", {"[1001]", "Dabc0001", "Xabc0001"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.code);
        Leave(std::string(c.user) + ".req", {"Request", EditorLine(c.code, c.user, c.payload)});
        sharing.CheckForRequests(ws);
        const std::vector<std::string> refusals = Refusals(c.user);
        ASSERT_EQ(refusals.size(), 1u);
        if (c.refusal)
            EXPECT_NE(refusals[0].find(c.refusal), std::string::npos) << refusals[0];
        else
            EXPECT_TRUE(Dispatched(refusals[0])) << refusals[0];
        EXPECT_FALSE(InShared(std::string(c.user) + ".req"));
        RemoveFile(shared() / (std::string(c.user) + ".ack"));
    }
}

TEST_F(CheckForRequestsTest, RequestsWaitWhileTheUserTableCannotBeRead) {
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
    fs::remove(shared() / "cntrl.csv");
    sharing.CheckForRequests(ws);
    EXPECT_TRUE(InShared("ed.req"));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_EQ(sharing.publishes, 0);
    EXPECT_EQ(Logged("the user table cntrl.csv of the shared folder cannot be read").size(), 1u);

    // Held by a workstation that logs on: read without the lock.
    dir.Write("shared/cntrl.hld", "ed,e1,e1,Edit\r\n");
    sharing.CheckForRequests(ws);
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(Refusals("ed").size(), 1u);
    EXPECT_EQ(sharing.publishes, 1);
}

TEST_F(CheckForRequestsTest, AFileOfAnOlderVersionIsRefusedWholeWithItsMessage) {
    Leave("ed.req", {"EVE,10/15/2008,9:00:00 AM,ed,Ed Smith,no,Dabc0001[1001]"});
    fakes.prompter.answers = {MsgAnswer::Cancel};
    sharing.CheckForRequests(ws);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& shown = fakes.prompter.messages[0];
    EXPECT_EQ(shown.title, "VRS Networking compatibility");
    EXPECT_EQ(shown.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(
        shown.text,
        "Ed Smith is running an older version of the Varsen Software. Your new version can not handle the "
        "requests sent from his/her computer. Ed Smith will need to update the Varsen Software and "
        "re-enter any changes to student records.");
    EXPECT_FALSE(InShared("ed.req"));
    const std::vector<std::string> refusals = Refusals("ed");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("older version"), std::string::npos);
    EXPECT_EQ(sharing.publishes, 1);
}

TEST_F(CheckForRequestsTest, NothingIsTakenOffThePublisherOrWhileARecordIsOpen) {
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
    struct Case {
        const char* role;
        const char* userId;
        long open;
        const char* timerCalls;
    };
    for (const Case& c :
         {Case{"Publish", "pat", 5, "stop "}, Case{"Edit", "pat", 0, "stop "}, Case{"Publish", "", 0, ""}}) {
        SCOPED_TRACE(c.role);
        timers.calls.clear();
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = c.userId;
        ws.store.CurrentRecordNumber = c.open;
        sharing.CheckForRequests(ws);
        EXPECT_TRUE(InShared("ed.req"));
        EXPECT_EQ(timers.calls, c.timerCalls);
        EXPECT_EQ(ws.store.CurrentRecordNumber, c.open);
    }
    EXPECT_EQ(sharing.publishes, 0);
}

// A station asked for its copy of a posted student gets until the next call
// to answer: the first call leaves a hold marker and restarts the timers.
TEST_F(CheckForRequestsTest, SequenceRequestsHoldTheRequestsForOneCall) {
    Leave("ed.pgg", {"AJ5"});
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
    sharing.CheckForRequests(ws);
    EXPECT_TRUE(ws.WorkFileExists("hold.s0s"));
    EXPECT_TRUE(InShared("ed.pgg"));
    EXPECT_TRUE(InShared("ed.req"));
    EXPECT_EQ(timers.calls, "stop start ");

    sharing.CheckForRequests(ws);
    EXPECT_FALSE(ws.WorkFileExists("hold.s0s"));
    EXPECT_FALSE(InShared("ed.pgg"));
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(timers.calls, "stop start stop ");
}

TEST_F(CheckForRequestsTest, RecoveryRecordsAddOnlyStudentsThePublisherLacks) {
    StudentRecord kept = Student("Baker Ann", "1001");
    kept.SetPhone("posted copy");
    dir.Write("shared/1001.s0s", std::string(kStudentRecordLength, 'x') + kept.Bytes());
    const StudentRecord lost = Student("Ng Lee", "2002");
    dir.Write("shared/2002.s0s", std::string(kStudentRecordLength, 'x') + lost.Bytes());
    dir.Write("shared/old.sos", "x");

    sharing.CheckForRequests(ws);
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(NamesOnDisk(),
              (std::vector<std::string>{"Baker Ann", "Lane Mary", "Moss Theo", "Ng Lee", "zzz zzz"}));
    EXPECT_NE(OnDisk(1).Phone(), kept.Phone());
    EXPECT_TRUE(ws.store.RecordAddedFlag);
    EXPECT_EQ(Logged("Ng Lee                      recovered in DDRS").size(), 1u);
    EXPECT_TRUE(FilesWithExtension(shared(), ".s0s").empty());
    EXPECT_FALSE(InShared("old.sos"));
    EXPECT_EQ(sharing.publishes, 1);
}

TEST_F(CheckForRequestsTest, RecoveryRecordsAreDroppedUnreadWhileRecoveryIsSwitchedOff) {
    dir.Write("shared/2002.s0s", std::string(kStudentRecordLength, 'x') + Student("Ng Lee", "2002").Bytes());
    dir.Write("shared/ddrs.off", "10/15/2008\r\n");
    sharing.CheckForRequests(ws);
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_FALSE(InShared("2002.s0s"));
    EXPECT_EQ(sharing.publishes, 0);
}

TEST_F(CheckForRequestsTest, ABumpOffNoticeEndsTheProgramUnlessThePublisherMarkerIsBack) {
    Leave("pat.off", {"kim,10/15/2008"});
    Leave("pat.pub", {""});
    EXPECT_FALSE(Ends([&] { sharing.CheckForRequests(ws); }));
    EXPECT_FALSE(InShared("pat.off"));

    Leave("pat.off", {"kim,10/15/2008"});
    fs::remove(shared() / "pat.pub");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { sharing.CheckForRequests(ws); }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"A user at kim has bumped you off as Publisher. VRS is "
                                       "shutting down."});
    EXPECT_FALSE(InShared("pat.off"));
}

TEST_F(CheckForRequestsTest, KnownSendersAreTheUsersOfTheUserTable) {
    for (const char* id : {"ed", "E1", "PAT"})
        EXPECT_TRUE(sharing.KnownSender(ws, id)) << id;
    for (const char* id : {"", "stranger", "Unknown User"})
        EXPECT_FALSE(sharing.KnownSender(ws, id)) << id;
    fs::remove(shared() / "cntrl.csv");
    EXPECT_FALSE(sharing.KnownSender(ws, "ed"));
}

TEST_F(CheckForRequestsTest, TheNetworkPollAppliesRequestsOnThePublisherOnly) {
    SharedFolderTimerWork work;
    for (const char* role : {"Edit", "Subscribe", "Publish"}) {
        Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
        ws.paths.NetUserStatus = role;
        work.PollSharedFolder(ws);
        EXPECT_EQ(InShared("ed.req"), std::string(role) != "Publish") << role;
    }
}

}  // namespace
}  // namespace varsen::test
