#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "base/Text.h"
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
        // The editor is signed on, as its log-on leaves it.
        Leave(EditorStation() + ".act", {});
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
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);

    tick.PollSharedFolder(editor);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Networking Sharing: The publisher did not apply 3 of your requests:\r\n\r\n"
                           "Your STF request was refused\r\nThe group letter Q is in use\r\nShown up to the "
                           "comma"}));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_FALSE(InShared("ed.axx"));
    EXPECT_EQ(timers.calls, "stop ");
    EXPECT_TRUE(downloads.copies.empty());
}

// A flood of refusals is one message that counts them and lists the first;
// the event log keeps every one. A single refusal stands as it is.
TEST_F(StationNoticesTest, ManyRefusalsAreOneMessageThatCountsThem) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 5000; ++i)
        lines.push_back("REJ,refusal " + std::to_string(i));
    Leave("ed.ack", lines);
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    CheckForAck(editor);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const std::string& text = fakes.prompter.messages[0].text;
    EXPECT_TRUE(text.starts_with("The publisher did not apply 5000 of your requests:\r\n\r\nrefusal 1\r\n"))
        << text;
    EXPECT_TRUE(text.ends_with("refusal 10\r\n\r\n... and 4990 more. The event log keeps every one."))
        << text;
    const std::vector<std::string> log = Lines("ed/Log.dat");
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("Refused by the publisher: ") != l.npos; }),
        5000);

    Leave("ed.ack", {"REJ,only this one"});
    fakes.prompter.messages.clear();
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    CheckForAck(editor);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Networking Sharing: only this one"});
}

// What the publisher's file says is quoted in a few readable lines,
// whatever it holds: a reason of megabytes, control characters.
TEST_F(StationNoticesTest, ARefusalIsQuotedAsABoundedReadableExcerpt) {
    const std::string huge(1 << 20, 'x');
    const std::string excerpt = std::string(kExcerptLength, 'x') + "...";
    struct Case {
        std::vector<std::string> lines;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"REJ," + huge}, "Networking Sharing: " + excerpt},
        {{"REJ,a bell\x07 and \x1b[2Ja screen cleared", "REJ," + huge},
         "Networking Sharing: The publisher did not apply 2 of your requests:\r\n\r\na bell? and ?[2Ja "
         "screen "
         "cleared\r\n" +
             excerpt},
    };
    for (const Case& c : cases) {
        Leave("ed.ack", c.lines);
        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(1, MsgAnswer::Ok);
        CheckForAck(editor);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
    }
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
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    CheckForAck(editor);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Networking Sharing: The publisher did not apply 2 of your "
                                                 "requests:\r\n\r\nleft from the last tick\r\nnew since"}));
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
        Leave(EditorStation() + ".tkl", {});
        Workspace w;
        WireWorkspace(w);
        w.paths = editor.paths;
        w.downloads = &downloads;
        c.set(w);
        timers.calls.clear();
        CheckForAck(w);
        EXPECT_EQ(timers.calls, "stop ");
        EXPECT_TRUE(InShared("ed.ack"));
        EXPECT_TRUE(InShared(EditorStation() + ".tkl"));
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
        Leave(EditorStation() + ".pgg", {c.posted, "1003"});
        Leave("sub.pgg", {c.posted, "1003"});
        CheckForAck(editor);
        EXPECT_FALSE(InShared(EditorStation() + ".pgg"));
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
    Leave(EditorStation() + ".pgg", {"AJ5", "1003"});
    Leave("con.pgg", {"AJ5", "1001"});
    Leave("sub.pgg", {"AJ5", "1003"});

    CheckForAck(editor);
    EXPECT_EQ(TrimBlanks(Recovery("1003", 2).StudentName()), "Moss Theo");
    EXPECT_EQ(TrimBlanks(Recovery("1001", 2).StudentName()), "Posted Copy");
    EXPECT_EQ(SharedLines("sub.pgg"), (std::vector<std::string>{"AJ7", "1003"}));
    EXPECT_EQ(SharedLines("con.pgg"), (std::vector<std::string>{"AJ5", "1001"}));
    EXPECT_FALSE(InShared(EditorStation() + ".pgg"));
}

// Two students posted in one run: this workstation has a question about
// each, and answers both at one tick.
TEST_F(SequenceRequestTest, AQuestionAboutEachPostedStudentIsAnsweredAtOneTick) {
    Post("1001", "AJ5");
    Post("1003", "AJ5");
    Mine("AJ7");
    Leave(EditorStation() + "+1001.pgg", {"AJ5", "1001"});
    Leave(EditorStation() + "+1003.pgg", {"AJ5", "1003"});
    Leave("sub+1001.pgg", {"AJ5", "1001"});
    Leave("sub+1003.pgg", {"AJ5", "1003"});

    CheckForAck(editor);
    EXPECT_EQ(TrimBlanks(Recovery("1001", 2).StudentName()), "Baker Ann");
    EXPECT_EQ(TrimBlanks(Recovery("1003", 2).StudentName()), "Moss Theo");
    EXPECT_EQ(SharedLines("sub+1001.pgg"), (std::vector<std::string>{"AJ7", "1001"}));
    EXPECT_EQ(SharedLines("sub+1003.pgg"), (std::vector<std::string>{"AJ7", "1003"}));
    EXPECT_FALSE(InShared(EditorStation() + "+1001.pgg"));
    EXPECT_FALSE(InShared(EditorStation() + "+1003.pgg"));
}

TEST_F(SequenceRequestTest, AQuestionWaitsForItsRecoveryRecordAndOneWithoutAStudentIsDropped) {
    Mine("AJ7");
    Leave(EditorStation() + ".pgg", {"AJ5", "1003"});
    CheckForAck(editor);
    EXPECT_TRUE(InShared(EditorStation() + ".pgg"));

    Post("1003", "AJ5");
    Leave(EditorStation() + ".pgg", {"AJ5"});  // from a workstation that does not name the student
    CheckForAck(editor);
    EXPECT_FALSE(InShared(EditorStation() + ".pgg"));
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
        Leave(EditorStation() + ".tkl", {});
        CheckForAck(editor);
        EXPECT_FALSE(InShared(EditorStation() + ".tkl"));
        EXPECT_TRUE(InShared(EditorStation() + ".act"));
        ASSERT_EQ(downloads.copies.size(), c.downloads ? 1u : 0u);
        if (c.downloads) {
            EXPECT_EQ(downloads.copies[0].first, fs::path(editor.paths.SharingPath));
            EXPECT_EQ(downloads.copies[0].second, editor.paths.WorkingDir);
            EXPECT_TRUE(editor.store.students.IsOpen());
        }
        RemoveFile(shared() / (EditorStation() + ".act"));
    }
}

TEST_F(StationNoticesTest, ATickleBesideASignOnMarkerMadeAgainIsTakenAndDownloaded) {
    Leave(EditorStation() + ".act", {});
    Leave(EditorStation() + ".tkl", {});
    CheckForAck(editor);
    EXPECT_FALSE(InShared(EditorStation() + ".tkl"));
    EXPECT_TRUE(InShared(EditorStation() + ".act"));
    EXPECT_EQ(downloads.copies.size(), 1u);
}

}  // namespace
}  // namespace varsen::test
