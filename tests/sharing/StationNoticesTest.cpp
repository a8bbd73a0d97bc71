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
