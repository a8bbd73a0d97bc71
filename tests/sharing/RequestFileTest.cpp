#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "sharing/requests/RequestFile.h"
#include "store/RequestOutbox.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/CsvFields.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

using RequestFileTest = SharingFixture;

// The editor's requests as the publisher reads them back, line by line.
std::vector<RequestLine> ReadBack(const std::vector<std::string>& lines) {
    std::vector<RequestLine> read;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const ReadRequest line = ReadRequestLine(lines[i]);
        EXPECT_TRUE(line.request) << lines[i] << ": " << line.fault;
        if (line.request)
            read.push_back(*line.request);
    }
    return read;
}

TEST_F(RequestFileTest, RequestsFollowTheHeaderInTheOrderSentWithTheirFieldsApart) {
    SendRequest(editor, kNumberRequestCode, "ed", {"1001", "2001"});
    SendRequest(editor, kAddRequestCode, "ed", {"Zorn Al", "9", "555-1234", "3001", "abc", "def", "      "});
    SendRequest(editor, "TKL", "ed", {"ignored"});

    const std::vector<std::string> lines = SharedLines("ed.req");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Request");
    EXPECT_EQ(SharedRequests("ed.req")[1], "CID,10/15/2008,9:30:00 AM,ed,His/Her,no,1001,2001");
    const std::vector<RequestLine> read = ReadBack(lines);
    ASSERT_EQ(read.size(), 3u);
    // Each request carries an identity of its own, numbered in the order made.
    const std::string run = read[0].id.substr(0, read[0].id.rfind('-'));
    EXPECT_EQ(read[0].id, run + "-1");
    EXPECT_EQ(read[1].id, run + "-2");
    EXPECT_EQ(read[2].id, run + "-3");
    EXPECT_EQ(lines[1], "CID,10/15/2008,9:30:00 AM,ed,His/Her,\"no\"#" + read[0].id + ",1001,2001");
    EXPECT_EQ(read[1].payload,
              (std::vector<std::string>{"Zorn Al", "9", "555-1234", "3001", "abc", "def", "      "}));
    EXPECT_EQ(read[2].replyFlag, "yes");
    EXPECT_EQ(read[2].payload, std::vector<std::string>{"Tickle Publisher"});
    EXPECT_FALSE(InShared("ed.rex"));
}

// A line with an identity reads, field by field through the one CSV codec,
// as a line of an earlier version does: the reply flag as "yes" or "no", the
// identity dropped with what follows the flag's closing quote; a line of an
// earlier version reads with no identity.
TEST_F(RequestFileTest, AnIdentityTravelsWhereAReaderOfAnEarlierVersionPassesItOver) {
    RequestLine request;
    request.code = "BIO";
    request.date = "10/15/2008";
    request.time = "9:30:00 AM";
    request.senderId = "ed";
    request.stationUser = "His/Her";
    request.replyFlag = "no";
    request.payload = {"p[1001]555-1234"};
    request.id = "0a1b2c3d4e5f6789-12";
    const std::string line = RequestFileLine(request);
    EXPECT_EQ(ReadCsvLine(line), (std::vector<std::string>{"BIO", "10/15/2008", "9:30:00 AM", "ed", "His/Her",
                                                           "no", "p[1001]555-1234"}));
    const ReadRequest read = ReadRequestLine(line);
    ASSERT_TRUE(read.request);
    EXPECT_EQ(read.request->id, "0a1b2c3d4e5f6789-12");
    EXPECT_EQ(read.request->replyFlag, "no");
    EXPECT_EQ(read.request->payload, request.payload);
    for (const std::string& earlier : {std::string("BIO,10/15/2008,9:30:00 AM,ed,His/Her,no,p[1001]555-1234"),
                                       std::string("BIO,10/15/2008,9:30:00 AM,ed,His/Her,\"no\",p[1001]5")}) {
        const ReadRequest old = ReadRequestLine(earlier);
        ASSERT_TRUE(old.request) << earlier;
        EXPECT_EQ(old.request->id, "");
    }
}

// A request the working folder cannot keep in its outbox (the disk full)
// is sent as it is, after those that wait there, in their order; the user
// is told only when it could not be sent either.
TEST_F(RequestFileTest, ARequestTheOutboxCannotKeepIsSentAsItIsAfterThoseWaiting) {
    {
        FailOneWriteForTesting outbox(1);
        SendRequest(editor, kNumberRequestCode, "ed", {"1", "2"});
    }
    EXPECT_EQ(SharedRequests("ed.req"),
              (std::vector<std::string>{"Request", EditorLine("CID", "ed", {"1", "2"})}));
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_FALSE(fs::exists(dir / "ed" / "RequestsToSend.txt"));
}

// A line of the outbox that reads as no request leaves it only once it is
// kept beside it; where that cannot be written, it stays where it is, and
// the user is not told it was kept.
TEST_F(RequestFileTest, ADamagedOutboxLineLeavesTheOutboxOnlyOnceItIsKeptBesideIt) {
    const fs::path outbox = dir / "ed" / "RequestsToSend.txt";
    WriteTextFileAtomic(outbox, {"no request at all"});
    fs::create_directories(dir / "ed" / "RequestsToSend.txt.bad" / "in the way");
    SendWaitingRequests(editor, WaitingTold::Silently);
    EXPECT_EQ(ReadTextLines(outbox), std::vector<std::string>{"no request at all"});
    EXPECT_TRUE(fakes.prompter.messages.empty()) << ::testing::PrintToString(MessageTexts());

    fs::remove_all(dir / "ed" / "RequestsToSend.txt.bad");
    fakes.prompter.answers = {MsgAnswer::Ok};
    SendWaitingRequests(editor, WaitingTold::Silently);
    EXPECT_FALSE(fs::exists(outbox));
    EXPECT_EQ(ReadTextLines(dir / "ed" / "RequestsToSend.txt.bad"),
              std::vector<std::string>{"no request at all"});
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
}

// While the shared folder cannot be reached, the changes made one after
// another wait, and the user is told so once, not at every change; once a
// send gets through, a new failure is told again.
TEST_F(RequestFileTest, ChangesThatWaitForTheSharedFolderAreToldOnceUntilASendGetsThrough) {
    const std::string reachable = editor.paths.SharingPath;
    const auto sendWhileGone = [&](int changes) {
        editor.paths.SharingPath = (dir / "gone").string() + "/";
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        for (int i = 0; i < changes; ++i)
            SendRequest(editor, kNumberRequestCode, "ed", {std::to_string(i), "x"});
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << ::testing::PrintToString(MessageTexts());
        // What failed, in words; its error number stays in the event log.
        const std::string& told = fakes.prompter.messages[0].text;
        EXPECT_NE(told.find("(the shared folder cannot be reached)"), std::string::npos) << told;
        EXPECT_EQ(told.find("error"), std::string::npos) << told;
        editor.paths.SharingPath = reachable;
    };
    sendWhileGone(3);
    SendRequest(editor, kNumberRequestCode, "ed", {"9", "y"});
    EXPECT_EQ(SharedRequests("ed.req").size(), 5u);
    sendWhileGone(2);
}

// Such a request is kept beside the outbox, and the user told of each.
TEST_F(RequestFileTest, NothingIsWrittenWithoutASenderOrForAnUnknownCode) {
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    SendRequest(editor, kEntryRequestCode, "", {"x"});
    SendRequest(editor, "XYZ", "ed", {"x"});
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(Lines("ed/RequestsToSend.txt.bad").size(), 2u);
}

TEST_F(RequestFileTest, ARequestOfTheWrongFieldCountIsNotSentAndTheUserIsTold) {
    fakes.prompter.answers = {MsgAnswer::Ok};
    SendRequest(editor, kEditRequestCode, "ed", {"[1001]", "Dabc0001"});
    EXPECT_FALSE(InShared("ed.req"));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("could not be sent to the publisher"), std::string::npos);
    EXPECT_EQ(Lines("ed/Log.dat").size(), 1u);
}

// A student named by its 28-character name keeps every blank, and a comma
// and a quote in it; one with a number is named by the number.
TEST_F(RequestFileTest, StudentsAreNamedWholeThroughTheRequestFile) {
    struct Case {
        const char* name;
        const char* number;
        std::string ident;
    };
    const Case cases[] = {
        {"O'Neil, \"Red\" Pat", "", "O'Neil, \"Red\" Pat" + std::string(28 - 17, ' ')},
        {"Baker Ann", "1001", "[1001]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveFile(shared() / "ed.req");
        StudentRecord student = Student(c.name, c.number);
        MakeCurrent(editor.store, 1, student);
        ASSERT_EQ(editor.store.students.Write(1, student.Bytes()), 0);
        ASSERT_TRUE(PutStudentEntry(editor, "Dabc0001", ChangeRoute::Request).added);
        SendBioChange(editor, editor.store.CurrentStudent, kBioPhone, "");
        SendFlagChange(editor, editor.store.CurrentStudent, "      ");

        const std::vector<RequestLine> read = ReadBack(SharedLines("ed.req"));
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[0].payload, std::vector<std::string>{"Dabc0001" + c.ident});
        EXPECT_EQ(read[1].payload, std::vector<std::string>{"p" + c.ident});
        EXPECT_EQ(read[2].payload, std::vector<std::string>{">" + c.ident + "      "});
    }
}

// A send stopped after the waiting file took the append name: the requests
// there stay and the next send follows them, beginning with the stopped
// request, which waited in the outbox. A line the stop cut in half is
// dropped (and logged); the publisher applies a whole one sent again once.
TEST_F(RequestFileTest, ALeftOverAppendKeepsItsWholeRequestsForTheNextSend) {
    struct Case {
        std::size_t writes;  // the outbox, then the rename, the append, the rename back
        std::size_t droppedLogged;
    };
    for (const Case& c : {Case{2, 1}, Case{3, 0}}) {
        SCOPED_TRACE(c.writes);
        RemoveFile(shared() / "ed.req");
        RemoveFile(dir / "ed" / "Log.dat");
        SendRequest(editor, kNumberRequestCode, "ed", {"1", "2"});
        SendRequest(editor, kNumberRequestCode, "ed", {"3", "4"});
        {
            CrashAfterWritesForTesting crash(c.writes);
            fakes.prompter.answers = {MsgAnswer::Ok};
            SendRequest(editor, kNumberRequestCode, "ed", {"cut", "x"});
        }
        ASSERT_TRUE(InShared("ed.rex"));
        ASSERT_FALSE(InShared("ed.req"));
        fakes.prompter.messages.clear();

        SendRequest(editor, kNumberRequestCode, "ed", {"5", "6"});
        EXPECT_EQ(SharedRequests("ed.req"),
                  (std::vector<std::string>{
                      "Request", EditorLine("CID", "ed", {"1", "2"}), EditorLine("CID", "ed", {"3", "4"}),
                      EditorLine("CID", "ed", {"cut", "x"}), EditorLine("CID", "ed", {"5", "6"})}));
        EXPECT_FALSE(InShared("ed.rex"));
        EXPECT_FALSE(fs::exists(dir / "ed" / "RequestsToSend.txt"));
        std::size_t dropped = 0;
        for (const std::string& line : Lines("ed/Log.dat"))
            dropped += line.find("left half-written in ed.rex was dropped") != std::string::npos;
        EXPECT_EQ(dropped, c.droppedLogged);
    }
}

// The shared folder errs while a request is sent. A line that is not in
// the file waits in the outbox, and the user is told it waits; one that
// stands whole in a file that could not be put back goes with the next
// request, and the user is told so. Either way the requests that waited
// before stay where the publisher looks for them, and the next send brings
// the publisher every request once.
TEST_F(RequestFileTest, ASendTheSharedFolderFailsIsTakenBackOrKeptAndTheUserToldWhich) {
    enum class Fault { OneWrite, EveryWriteFrom };
    struct Case {
        const char* what;
        Fault fault;
        std::size_t write;  // 1 the outbox, 2 the rename, 3 the append, 4 the rename back
        bool kept;          // the line stands in the file and goes with the next request
    };
    const std::vector<Case> cases{
        {"the append fails", Fault::OneWrite, 3, false},
        {"the rename back fails", Fault::OneWrite, 4, false},
        {"the append is cut and nothing more is written", Fault::EveryWriteFrom, 3, false},
        {"the rename back fails and nothing more is written", Fault::EveryWriteFrom, 4, true},
    };
    const std::vector<std::string> earlier{"Request", EditorLine("CID", "ed", {"1", "2"})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFile(shared() / "ed.req");
        RemoveFile(shared() / "ed.rex");
        fakes.prompter.messages.clear();
        SendRequest(editor, kNumberRequestCode, "ed", {"1", "2"});
        fakes.prompter.answers = {MsgAnswer::Ok};
        {
            std::optional<FailOneWriteForTesting> once;
            std::optional<CrashAfterWritesForTesting> from;
            if (c.fault == Fault::OneWrite)
                once.emplace(c.write);
            else
                from.emplace(c.write - 1);
            SendRequest(editor, kNumberRequestCode, "ed", {"3", "4"});
        }
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        const std::string& told = fakes.prompter.messages[0].text;
        EXPECT_EQ(told.find("It waits on this workstation and is sent when the shared folder can be written "
                            "again. Please do not enter it again.") != std::string::npos,
                  !c.kept)
            << told;
        EXPECT_EQ(told.find("goes to the publisher with the next change. Please do not enter it again.") !=
                      std::string::npos,
                  c.kept)
            << told;
        EXPECT_EQ(told.find("could not be sent"), std::string::npos) << told;
        EXPECT_EQ(told.find("file error"), std::string::npos) << told;
        if (c.fault == Fault::OneWrite) {
            EXPECT_EQ(SharedRequests("ed.req"), earlier);
            EXPECT_FALSE(InShared("ed.rex"));
        }

        SendRequest(editor, kNumberRequestCode, "ed", {"5", "6"});
        std::vector<std::string> expected = earlier;
        expected.push_back(EditorLine("CID", "ed", {"3", "4"}));
        expected.push_back(EditorLine("CID", "ed", {"5", "6"}));
        EXPECT_EQ(SharedRequests("ed.req"), expected);
        EXPECT_FALSE(InShared("ed.rex"));
        EXPECT_FALSE(fs::exists(dir / "ed" / "RequestsToSend.txt"));
    }
}

}  // namespace
}  // namespace varsen::test
