// The publisher's marker in the shared folder: one that went without a
// notice is posted again where no other publisher's stands, and the requests
// are applied and the data published as before; where another's stands, the
// user is told (once at the ticks) that this workstation applies and
// publishes nothing more. Giving up the role removes this workstation's own
// marker only, whichever marker sorts first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharingFixture.h"
#include "maintenance/SharingTools.h"
#include "sharing/Publish.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/SharingFile.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

// A station whose working folder is elsewhere, and one of its runs.
const std::string kAnotherStation = PublisherMarkerStamp("0123456789abcdef0123456789abcdef", "its run");

constexpr const char* kNoLongerPublisher =
    " is now signed on as Publisher in the shared folder. This workstation no longer applies the changes "
    "the other workstations send, and its own work is not published. Relaunch VRS to work with the "
    "publisher's data.";
constexpr const char* kNotPublished =
    "This workstation is no longer signed on as Publisher in the shared folder, so your work was not "
    "published. Relaunch VRS to find out who publishes now.";

class PublisherMarkerTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        ASSERT_EQ(WriteSharingFile(dir.Path(), "Publish", shared().string()), kFileOk);
    }
    // The editor changes a phone number and sends it.
    void EditorSendsAPhone(const std::string& phone) {
        MakeCurrent(editor.store, 1);
        SendBioChange(editor, editor.store.CurrentStudent, kBioPhone, phone);
        editor.store.CurrentRecordNumber = 0;
        ASSERT_TRUE(InShared("ed.req"));
    }
};

TEST_F(PublisherMarkerTest, AMarkerGoneIsPostedAgainUnlessAnotherPublishersStands) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> markers;  // left in place of "pat.pub"
        const char* otherPublisher;                                // nullptr: none stands
    };
    const std::vector<Case> cases{
        {"removed by hand", {}, nullptr},
        {"another workstation publishes", {{"office.pub", kAnotherStation}}, "office"},
        {"the same user id publishes at another workstation", {{"pat.pub", kAnotherStation}}, "pat"},
    };
    int sent = 0;
    for (const bool atTheTick : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(atTheTick ? "the tick, " : "the publication, ") + c.name);
            fs::remove(shared() / "pat.pub");
            for (const auto& [name, stamp] : c.markers)
                Leave(name, {stamp});
            fakes.prompter.messages.clear();
            ws.paths.PublisherRoleLostTold = false;
            if (c.otherPublisher)
                fakes.prompter.answers = {MsgAnswer::Ok};

            bool went = false;
            if (atTheTick) {
                const std::string phone = "555-010" + std::to_string(++sent);
                EditorSendsAPhone(phone);
                SharedFolderTimerWork().PollSharedFolder(ws);
                SharedFolderTimerWork().PollSharedFolder(ws);  // told once
                went = !InShared("ed.req");
                EXPECT_EQ(TrimBlanks(OnDisk(1).Phone()) == phone, went);
            } else {
                went = PublishDataSet(ws, PublishMoment::Running, [] {}) != PublishResult::NotPublished;
            }
            if (!c.otherPublisher) {
                EXPECT_TRUE(went);
                EXPECT_TRUE(fakes.prompter.messages.empty());
                EXPECT_EQ(SharedLines("pat.pub"), std::vector<std::string>{PublisherMarkerStamp(ws)});
                EXPECT_EQ(Logged("pat.pub was missing; posted again").size(), 1u);
            } else {
                EXPECT_FALSE(went);
                EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                              atTheTick ? c.otherPublisher + std::string(kNoLongerPublisher)
                                                        : kNotPublished});
                for (const auto& [name, stamp] : c.markers)
                    EXPECT_EQ(SharedLines(name), std::vector<std::string>{stamp}) << "another's stays";
            }
            for (const auto& [name, stamp] : c.markers)
                fs::remove(shared() / name);
            fs::remove(shared() / "ed.req");
            dir.Write("Log.dat", "");
            ASSERT_EQ(PostPublisherMarker(ws, shared() / "pat.pub"), kFileOk);
        }
    }
}

// Update Software gives up the role: this workstation's own marker goes, and
// a stale one that sorts before it stays for its own workstation or a bump.
TEST_F(PublisherMarkerTest, UpdateSoftwareRemovesOnlyThisWorkstationsOwnMarker) {
    ws.paths.BasePath = dir / "program";
    fs::create_directories(ws.paths.BasePath);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> before;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"a stale marker sorts first", {{"aaa.pub", ""}, {"pat.pub", PublisherMarkerStamp(ws)}}, {"aaa.pub"}},
        {"the same user id at another workstation", {{"pat.pub", kAnotherStation}}, {"pat.pub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(shared())) {
            if (entry.path().extension() == ".pub")
                fs::remove(entry.path());
        }
        for (const auto& [name, stamp] : c.before)
            Leave(name, stamp.empty() ? std::vector<std::string>{} : std::vector<std::string>{stamp});
        fakes.prompter.answers = {MsgAnswer::Yes};
        EXPECT_TRUE(Ends([&] { UpdateSoftware(ws, "VRS 9.7.0 version date: 08-15-08 - Publisher"); }));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(shared())) {
            if (entry.path().extension() == ".pub")
                left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, c.after);
    }
}

}  // namespace
}  // namespace varsen::test
