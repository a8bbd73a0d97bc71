// The sign-on markers and notices of the shared folder: those a station
// left when it was killed, or under the name an older version gave it, go
// once they stood tickled and unanswered, and are tickled no more; a station
// that still runs and was too busy to answer signs on again at its next tick
// and fetches what was published, so that it misses no publication. The
// publisher reads the refusals addressed to its own user id, and the names
// the notices show are the users' whole ids.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "SharingFixture.h"
#include "base/Text.h"
#include "sharing/Publish.h"
#include "sharing/SignOff.h"
#include "sharing/StationNotices.h"
#include "store/formats/SharingFile.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

using namespace std::chrono_literals;

class StationLeftoversTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        editor.downloads = &downloads;
    }
    std::set<std::string> Markers() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(shared())) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".act" || ext == ".tkl")
                names.insert(entry.path().filename().string());
        }
        return names;
    }

    RecordingDownloads downloads;
};

// The publisher's tick reads its own acknowledgements, as every other
// station's does: a refusal sent to its user id is shown and the file goes.
TEST_F(StationLeftoversTest, ThePublishersTickShowsTheRefusalsAddressedToItsUserId) {
    SendAck(ws, "pat", "REJ", "Your STF request was refused");
    fakes.prompter.answers = {MsgAnswer::Ok};
    SharedFolderTimerWork().PollSharedFolder(ws);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Your STF request was refused"});
    EXPECT_FALSE(InShared("pat.ack"));
}

TEST_F(StationLeftoversTest, MarkersLeftBehindGoAndARunningStationHearsOfEveryPublication) {
    UnansweredTickleAgeForTesting age(0ms);
    // Left by a station killed after it signed on.
    Workspace killedStation;
    killedStation.paths.WorkingDir = dir / "kim";
    killedStation.paths.UserId = "kim";
    fs::create_directories(killedStation.paths.WorkingDir);
    const std::string killed = StationMarkerName(killedStation).value() + ".act";
    const ChildEnd end = Workstations::Run([&](std::ostream&) {
        WriteTextFileAtomic(shared() / killed, {});
        ::raise(SIGKILL);
        return 1;
    });
    ASSERT_FALSE(end.exited);
    // Left under the name an older version gave this editor's station.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string olderName =
        "ed@" + Fingerprint(std::string(host) + "\n" + editor.paths.WorkingDir.string());
    Leave(olderName + ".act", {});
    const std::string station = EditorStation();
    Leave(station + ".act", {});

    // Each publication tickles; the editor answers the first, and is too busy
    // for the second and the third.
    TickleSignedOnWorkstations(shared());
    EXPECT_EQ(Markers(), (std::set<std::string>{station + ".tkl", olderName + ".tkl",
                                                killed.substr(0, killed.size() - 4) + ".tkl"}));
    CheckForAck(editor);
    EXPECT_EQ(downloads.copies.size(), 1u);
    TickleSignedOnWorkstations(shared());
    EXPECT_EQ(Markers(), std::set<std::string>{station + ".tkl"}) << "the stations that left are gone";
    TickleSignedOnWorkstations(shared());
    EXPECT_TRUE(Markers().empty()) << "a tickle unanswered too long";

    // Its next tick signs the editor on again and fetches what it missed.
    CheckForAck(editor);
    EXPECT_EQ(downloads.copies.size(), 2u);
    EXPECT_EQ(Markers(), std::set<std::string>{station + ".act"});
    const std::vector<std::string> log = Lines("ed/Log.dat");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& line) {
                                return line.find("Signed on again: " + station + ".act") != std::string::npos;
                            }),
              1);
    CheckForAck(editor);
    EXPECT_EQ(downloads.copies.size(), 2u) << "nothing new was published";
    TickleSignedOnWorkstations(shared());
    EXPECT_EQ(Markers(), std::set<std::string>{station + ".tkl"});
}

// The editor's sign-off names the last publisher by the whole id its marker
// was named for.
TEST_F(StationLeftoversTest, TheSignOffNamesTheLastPublisherByItsWholeId) {
    ASSERT_EQ(WriteSharingFile(editor.paths.WorkingDir, "Edit", shared().string()), kFileOk);
    for (const auto& [was, name] : std::vector<std::pair<std::string, std::string>>{
             {"j.doe.was", "J.doe"}, {"a%2Fb.was", "A/b"}, {"ravurud.was", "Ravurud"}}) {
        SCOPED_TRACE(was);
        Leave(was, {});
        Leave("a.req", {});
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(Ends([&] { SignOffFromSharedFolder(editor); }));
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_TRUE(MessageTexts()[0].starts_with(name + " is no longer signed on as publisher."))
            << MessageTexts()[0];
        fs::remove(shared() / was);
    }
}

}  // namespace
}  // namespace varsen::test
