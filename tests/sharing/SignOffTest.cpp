/*
 * Signs a workstation off from a shared folder on disk and checks what stays there, which warning
 * the user sees and which publishes are asked for. A test writes the sharing file, sets the role
 * fields in the workspace, fills the folder with Put, runs SignOff and reads the folder back with
 * SharedFiles. Put and SharedFiles translate between the user's id and the station's own marker
 * names in opposite directions, so UserId has to be set before Put is given ".act" or ".tkl"
 * names. The last test needs no workspace and checks what the set-up view shows for various
 * sharing files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sharing/SharedFolderSharing.h"
#include "sharing/SharingSetUpView.h"
#include "sharing/SignOff.h"
#include "sharing/StationMarkers.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SharingFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class CountingPublish : public SharedFolderSharing {
public:
    // Takes the place of the real publish, so sign-off makes no data set here. It keeps
    // NetUserStatus as it stands at the moment of the call, which shows a role word that sign-off
    // sets on its way: a publisher that starts with an empty status is seen publishing as "pub".
    void PublishNow(Workspace& ws, PublishMoment moment) override {
        published.push_back(ws.paths.NetUserStatus);
        EXPECT_EQ(moment, PublishMoment::ShutDown);
    }
    std::vector<std::string> published;  // the role word each publish saw
};

class SignOffTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(shared);
        // This has the form the start-up gives it, the shared folder with a closing slash.
        ws.paths.SharingPath = shared.string() + "/";
        ws.sharingStartUp = &sharing;
        ws.dates.LastYearFolder = "vrs07";
        ws.dates.dj = "AC";
    }
    // The files named, as the workstations left them: a publisher's marker
    // stamped by this workstation (sharing/StationMarkers.h), the user's
    // "<id>.act" and "<id>.tkl" as this workstation's own.
    void Put(const std::vector<std::string>& names) const {
        // A ".pub" file goes through PostPublisherMarker because its stamp tells whose marker it
        // is; a bare file would not carry this workstation's stamp. A failed ASSERT here leaves
        // only Put, and the calling test goes on.
        for (const std::string& name : names) {
            if (name.ends_with(".pub")) {
                ASSERT_EQ(PostPublisherMarker(ws, shared / name), kFileOk);
            } else {
                std::ofstream(shared / OwnName(name)).put('\n');
            }
        }
    }
    // The shared folder's files, this workstation's own markers under the user's id.
    std::set<std::string> SharedFiles() const {
        // A set makes the result independent of the order in which the directory lists its files.
        std::set<std::string> names;
        const std::string station = StationMarkerName(ws).value_or("");
        for (const auto& entry : fs::directory_iterator(shared)) {
            const std::string name = entry.path().filename().string();
            // The dot belongs to the compared prefix, so a station name that merely begins another
            // file's name does not match. With UserId "sam", the station's own ".act" file is
            // reported as "sam.act", while "ed.act" keeps its name. UserId is read after sign-off,
            // which may have set it.
            names.insert(!station.empty() && name.starts_with(station + ".")
                             ? ws.paths.UserId + name.substr(station.size())
                             : name);
        }
        return names;
    }
    std::string OwnName(const std::string& name) const {
        // Only the exact name of the current user is translated. With UserId "sam", "sam.act"
        // becomes the station's file but "ed.act" stays and plays another user's marker.
        for (const char* extension : {".act", ".tkl"}) {
            if (!ws.paths.UserId.empty() && name == ws.paths.UserId + extension)
                return StationFile(ws, shared, extension)->filename().string();
        }
        return name;
    }
    void SignOff() {
        // Sign-off finishes by ending the program, so Ends must report true; a plain return would
        // fail here.
        EXPECT_TRUE(Ends([&] { ws.Sharing().SignOffSharing(ws); }));
        EXPECT_TRUE(fakes.launcher.opened.empty());  // no updater is started
    }

    const fs::path shared = dir / "shared";
    CountingPublish sharing;
};

TEST_F(SignOffTest, EachRoleLeavesTheSharedFolderAsItShould) {
    // The warning begins with the last publisher's name, taken from the ".was" file and
    // capitalised: "ravurud.was" gives "Ravurud". Without such a file it begins with "The last
    // publisher".
    const std::string warningTail =
        " is no longer signed on as publisher. Additions and changes that you have made to some student "
        "records "
        "will not appear until a publisher logs on to VRS.\r\rMake sure you do not repeat these changes if "
        "you "
        "later think they are missing. To do so will result in duplicate entries when the publisher logs on "
        "again.";
    struct Case {
        std::string name;
        std::string role;    // the sharing file's role word; "" for none
        std::string status;  // NetUserStatus
        std::string userId;  // UserId (and ProfileUserName)
        std::vector<std::string> before;
        std::set<std::string> after;
        std::vector<std::string> published;
        std::string warning;  // "" for none
    };
    // A publisher's sign-off turns "pat.pub" into "pat.was" and leaves the requests waiting. A
    // subscriber removes only its own markers, and is warned only if a ".req" file still waits.
    // With the network down or no sharing file the folder is left alone.
    const std::vector<Case> cases{
        {"logged-on publisher",
         "Publish",
         "Publish",
         "pat",
         {"pat.pub", "a.req"},
         {"pat.was", "a.req"},
         {"Publish"},
         ""},
        {"publisher without log-on or name file",
         "Publish",
         "",
         "",
         {"XXX.pub", "old.was"},
         {"XXX.pub"},
         {"pub"},
         ""},
        {"subscriber, requests wait",
         "Subscribe",
         "",
         "sam",
         {"sam.act", "sam.tkl", "a.req", "b.req", "ravurud.was"},
         {"a.req", "b.req", "ravurud.was"},
         {},
         "Ravurud" + warningTail},
        {"subscriber, requests wait, no last publisher",
         "Subscribe",
         "",
         "sam",
         {"a.req"},
         {"a.req"},
         {},
         "The last publisher" + warningTail},
        {"subscriber, nothing waits",
         "Subscribe",
         "",
         "sam",
         {"sam.act", "sam.tkl", "ed.act"},
         {"ed.act"},
         {},
         ""},
        {"network down", "Subscribe", "Network Down", "sam", {"sam.act"}, {"sam.act"}, {}, ""},
        {"no sharing file", "", "", "sam", {"sam.act"}, {"sam.act"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one workspace and one folder, so files, fields, messages and recorded
        // publishes are all set afresh.
        fs::remove_all(shared);
        fs::create_directories(shared);
        fs::remove(dir / "sharing.txt");
        if (!c.role.empty()) {
            ASSERT_EQ(WriteSharingFile(dir.Path(), c.role, shared.string()), 0);
        }
        ws.paths.NetUserStatus = c.status;
        // A publisher without log-on took the shared folder at its start.
        ws.paths.SimplePublisher = c.role == "Publish" && c.status.empty();
        ws.paths.UserId = c.userId;
        ws.paths.ProfileUserName = c.userId;
        sharing.published.clear();
        fakes.prompter.messages.clear();
        if (!c.warning.empty())
            fakes.prompter.answers = {MsgAnswer::Ok};
        Put(c.before);

        SignOff();
        EXPECT_EQ(SharedFiles(), c.after);
        EXPECT_EQ(sharing.published, c.published);
        if (c.warning.empty()) {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        } else {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, c.warning);
        }
    }
}

// The name comes from the stored publisher id, and sign-off puts it into UserId. The older
// "office.was" goes, so that one ".was" file names the last publisher.
TEST_F(SignOffTest, APublisherWithoutLogOnSignsOffUnderItsWorkstationName) {
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Publish", shared.string()), 0);
    ASSERT_EQ(WritePublisherId(dir.Path(), "Library"), 0);
    ws.paths.SimplePublisher = true;  // the start took the shared folder
    Put({"Library.pub", "office.was"});
    SignOff();
    EXPECT_EQ(SharedFiles(), std::set<std::string>{"Library.was"});
    EXPECT_EQ(ws.paths.UserId, "Library");
}

TEST_F(SignOffTest, APublisherWithoutAProfileNameLeavesItsMarkerUnderItsUserId) {
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Publish", shared.string()), 0);
    ws.paths.NetUserStatus = "Publish";
    ws.paths.UserId = "pat";
    ws.paths.ProfileUserName.clear();
    Put({"pat.pub"});
    SignOff();
    EXPECT_EQ(SharedFiles(), std::set<std::string>{"pat.was"});
}

TEST_F(SignOffTest, LastYearsCopiesGoFromDay76On) {
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Subscribe", shared.string()), 0);
    // The extension decides, not the day in the name: two of the "vrs07" files have no day part,
    // and "maindata.AB2.vrs08" must survive although it is shaped like the first.
    const std::vector<std::string> files{"maindata.CK3.vrs07", "extend.vrs07", "FullHouse.vrs07",
                                         "maindata.AB2.vrs08"};
    // Put writes all four files again for each day. On "DA" every one stays; on "EA" the three
    // that end in LastYearFolder are gone.
    for (const auto& [day, left] : std::vector<std::pair<std::string, std::set<std::string>>>{
             {"DA", {files.begin(), files.end()}}, {"EA", {"maindata.AB2.vrs08"}}}) {
        SCOPED_TRACE(day);
        Put(files);
        ws.dates.dj = day;
        SignOff();
        EXPECT_EQ(SharedFiles(), left);
    }
}

TEST(SharingSetUpViewTest, ShowsTheRoleAndFolderOfTheSharingFile) {
    struct Case {
        std::string bytes;  // "" for no sharing file
        bool publisher;
        bool otherUser;
        std::string label;
    };
    // The role word may be followed by a comma or a line end, and its case does not matter.
    // Subscribe, Edit and Contribute all choose the other-user option, and without a file neither
    // option is chosen.
    const std::vector<Case> cases{
        {"", false, false, "<not yet set>"},
        {"Publish,/srv/vrs\r\n", true, false, "/srv/vrs"},
        {"publish\r\n/srv/vrs\r\n", true, false, "/srv/vrs"},
        {"Subscribe,/srv/vrs\r\n", false, true, "/srv/vrs"},
        {"Edit\r\n/srv/vrs\r\n", false, true, "/srv/vrs"},
        {"Contribute,/srv/vrs\r\n", false, true, "/srv/vrs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TempDir dir;
        if (!c.bytes.empty())
            dir.Write("sharing.txt", c.bytes);
        const SharingSetUpView view = SetSharingPath(dir.Path());
        EXPECT_EQ(view.caption, "File Sharing Set Up");
        EXPECT_EQ(view.publisherChosen, c.publisher);
        EXPECT_EQ(view.otherUserChosen, c.otherUser);
        EXPECT_EQ(view.pathLabel, c.label);
    }
}

}  // namespace
}  // namespace varsen::test
