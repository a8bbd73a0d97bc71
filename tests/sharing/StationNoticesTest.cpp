#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationNotices.h"

namespace varsen::test {
namespace {

class StationNoticesTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        editor.downloads = &downloads;
        ws.downloads = &downloads;
    }
    // The texts of the message boxes shown, each with its title.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const MessageRequest& m : fakes.prompter.messages) {
            EXPECT_EQ(m.icon, MsgIcon::Exclamation);
            shown.push_back(m.title + ": " + m.text);
        }
        return shown;
    }

    SharedFolderTimerWork tick;
    RecordingDownloads downloads;
};

TEST_F(StationNoticesTest, TheRefusalsAreShownInOrderAtTheTickAndTheFileIsGone) {
    SendAck(ws, "ed", "REJ", "Your STF request was refused");
    SendAck(ws, "ed", "REJ", "The group letter Q is in use");
    SendAck(ws, "ed", "NTE", "a kind this workstation does not know");
    std::vector<std::string> lines = SharedLines("ed.ack");
    lines.push_back("REJ,Shown up to the comma,not this");
    Leave("ed.ack", lines);
    fakes.prompter.answers.assign(3, MsgAnswer::Ok);

    tick.PollSharedFolder(editor);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Networking Sharing: Your STF request was refused",
                                                 "Networking Sharing: The group letter Q is in use",
                                                 "Networking Sharing: Shown up to the comma"}));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_FALSE(InShared("ed.axx"));
    EXPECT_EQ(timers.calls, "stop ");
    EXPECT_TRUE(downloads.copies.empty());
}

TEST_F(StationNoticesTest, AnAcknowledgementOfNoRefusalShowsNothingAndIsRemoved) {
    Leave("ed.ack", {"NTE,a note", "XYZ,another"});
    tick.PollSharedFolder(editor);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_FALSE(InShared("ed.ack"));
}

TEST_F(StationNoticesTest, ARefusalFileLeftHalfReadIsShownBeforeTheNewOne) {
    Leave("ed.axx", {"REJ,left from the last tick"});
    Leave("ed.ack", {"REJ,new since"});
    fakes.prompter.answers.assign(2, MsgAnswer::Ok);
    CheckForAck(editor);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Networking Sharing: left from the last tick",
                                                 "Networking Sharing: new since"}));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_FALSE(InShared("ed.axx"));
}

TEST_F(StationNoticesTest, NothingIsReadWhileARecordIsOpenOrWithoutASharedFolderOrUser) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> set;
    };
    const std::vector<Case> cases = {
        {"record open", [](Workspace& w) { w.store.CurrentRecordNumber = 2; }},
        {"no shared folder", [](Workspace& w) { w.paths.SharingPath.clear(); }},
        {"no user", [](Workspace& w) { w.paths.UserId.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Leave("ed.ack", {"REJ,waits"});
        Leave("ed.tkl", {});
        Workspace w;
        WireWorkspace(w);
        w.paths = editor.paths;
        w.downloads = &downloads;
        c.set(w);
        timers.calls.clear();
        CheckForAck(w);
        EXPECT_EQ(timers.calls, "stop ");
        EXPECT_TRUE(InShared("ed.ack"));
        EXPECT_TRUE(InShared("ed.tkl"));
        EXPECT_TRUE(downloads.copies.empty());
    }
}

// Two students were posted for recovery, 1001 and 1003, each with the
// sequence of the posting workstation's data; each question names its
// student on its second line.
class SequenceRequestTest : public StationNoticesTest {
protected:
    void Post(const std::string& number, const std::string& sequence) {
        StudentRecord posted = Student("Posted Copy", number);
        StudentRecord label = posted;
        label.SetStudentName(sequence);
        dir.Write("shared/" + number + ".s0s", label.Bytes() + posted.Bytes());
    }
    // Record n of a recovery file.
    StudentRecord Recovery(const std::string& number, long n) const {
        return StudentRecord(dir.Read("shared/" + number + ".s0s")
                                 .substr((n - 1) * kStudentRecordLength, kStudentRecordLength));
    }
    void Mine(const std::string& sequence) const {
        dir.Write("ed/pubseq.dat", sequence + "\r\n08-15-08\r\n");
    }
};

// Posted sequence against this workstation's: a newer copy of its own
// answers; an older or equal one, or a workstation that never received a
// data set, does not.
TEST_F(SequenceRequestTest, AQuestionIsAnsweredWhenThisWorkstationsDataAreNewer) {
    struct Case {
        std::string posted, mine;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"AJ5", "AJ7", true},  {"AK1", "AJ9", false}, {"AJ9", "AJ12", true},
        {"AJ7", "AJ7", false}, {"AJ5", "0", false},   {"0", "AJ1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted + " against " + c.mine);
        Post("1003", c.posted);
        Mine(c.mine);
        Leave("ed.pgg", {c.posted, "1003"});
        Leave("sub.pgg", {c.posted, "1003"});
        CheckForAck(editor);
        EXPECT_FALSE(InShared("ed.pgg"));
        if (c.answers) {
            EXPECT_EQ(Recovery("1003", 2).Bytes(), editor.store.students.Read(3));
            EXPECT_EQ(TrimBlanks(Recovery("1003", 1).StudentName()), c.mine);
            EXPECT_EQ(SharedLines("sub.pgg"), (std::vector<std::string>{c.mine, "1003"}));
        } else {
            EXPECT_EQ(TrimBlanks(Recovery("1003", 2).StudentName()), "Posted Copy");
            EXPECT_EQ(SharedLines("sub.pgg"), (std::vector<std::string>{c.posted, "1003"}));
        }
    }
}

TEST_F(SequenceRequestTest, EachQuestionIsAnsweredForItsOwnStudentOnly) {
    Post("1001", "AJ5");
    Post("1003", "AJ5");
    Mine("AJ7");
    Leave("ed.pgg", {"AJ5", "1003"});
    Leave("con.pgg", {"AJ5", "1001"});
    Leave("sub.pgg", {"AJ5", "1003"});

    CheckForAck(editor);
    EXPECT_EQ(TrimBlanks(Recovery("1003", 2).StudentName()), "Moss Theo");
    EXPECT_EQ(TrimBlanks(Recovery("1001", 2).StudentName()), "Posted Copy");
    EXPECT_EQ(SharedLines("sub.pgg"), (std::vector<std::string>{"AJ7", "1003"}));
    EXPECT_EQ(SharedLines("con.pgg"), (std::vector<std::string>{"AJ5", "1001"}));
    EXPECT_FALSE(InShared("ed.pgg"));
}

TEST_F(SequenceRequestTest, AQuestionWaitsForItsRecoveryRecordAndOneWithoutAStudentIsDropped) {
    Mine("AJ7");
    Leave("ed.pgg", {"AJ5", "1003"});
    CheckForAck(editor);
    EXPECT_TRUE(InShared("ed.pgg"));

    Post("1003", "AJ5");
    Leave("ed.pgg", {"AJ5"});  // from a workstation that does not name the student
    CheckForAck(editor);
    EXPECT_FALSE(InShared("ed.pgg"));
    EXPECT_EQ(TrimBlanks(Recovery("1003", 2).StudentName()), "Posted Copy");
    const std::vector<std::string> log = Lines("ed/Log.dat");
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.find("names no student") != line.npos; }),
        1);
}

// A publication turned the sign-on marker into a tickle: an editor takes it
// back and downloads, the publisher's own files are the master copy.
TEST_F(StationNoticesTest, ATickledWorkstationDownloadsUnlessItIsThePublisher) {
    struct Case {
        const char* role;
        bool downloads;
    };
    for (const Case& c : {Case{"Edit", true}, Case{"Subscribe", true}, Case{"Contribute", true},
                          Case{"Publish", false}, Case{"pub", false}}) {
        SCOPED_TRACE(c.role);
        downloads.copies.clear();
        editor.paths.NetUserStatus = c.role;
        editor.store.CurrentRecordNumber = 0;
        Leave("ed.tkl", {});
        CheckForAck(editor);
        EXPECT_FALSE(InShared("ed.tkl"));
        EXPECT_TRUE(InShared("ed.act"));
        ASSERT_EQ(downloads.copies.size(), c.downloads ? 1u : 0u);
        if (c.downloads) {
            EXPECT_EQ(downloads.copies[0].first, fs::path(editor.paths.SharingPath));
            EXPECT_EQ(downloads.copies[0].second, editor.paths.WorkingDir);
            EXPECT_TRUE(editor.store.students.IsOpen());
        }
        RemoveFile(shared() / "ed.act");
    }
}

TEST_F(StationNoticesTest, ATickleBesideASignOnMarkerMadeAgainIsTakenAndDownloaded) {
    Leave("ed.act", {});
    Leave("ed.tkl", {});
    CheckForAck(editor);
    EXPECT_FALSE(InShared("ed.tkl"));
    EXPECT_TRUE(InShared("ed.act"));
    EXPECT_EQ(downloads.copies.size(), 1u);
}

}  // namespace
}  // namespace varsen::test
