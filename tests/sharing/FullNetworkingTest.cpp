/*
 * Runs the start-up of a networked workstation against a temporary shared folder and program
 * folder, and checks when networking counts as activated, how the user table and its copy in the
 * program folder stand in for each other, and what a role does to the main window. The fixture
 * replaces the log-on and set-up steps with callbacks and the downloads with a recorder, so a test
 * sees how far a run came. A test writes the sharing file through Share first, arranges the table
 * or its copy, calls Run, and then reads the files, the recorded calls and the window state.
 */
#include "sharing/FullNetworking.h"

#include <gtest/gtest.h>

#include "sharing/LogOn.h"
#include "sharing/SharingFixture.h"
#include "store/formats/SharingFile.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

class FullNetworkingTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        fs::create_directories(dir / "base");
        ws.paths.BasePath = dir / "base";
        // Left empty so that a path seen at log-on, or still there after a failed run, can only
        // have been set by the run itself.
        ws.paths.SharingPath.clear();
        ws.paths.NetUserStatus.clear();
        ws.downloads = &downloads;
        ws.dates.LastYearFolder = "vrs07";
    }
    // The path is written without a slash at its end; the run is expected to add one before the
    // log-on sees it.
    void Share(const std::string& role) { WriteSharingFile(dir.Path(), role, shared().string()); }
    StartUpRestart Run() {
        // The first callback notes the shared path at the moment of the log-on, so an empty list
        // means the run stopped before it.
        return RunFullNetworking(
            ws, main, [this](Workspace& w) { logOns.push_back(w.paths.SharingPath); },
            [this](Workspace&, bool) { ++setUps; });
    }

    RecordingDownloads downloads;
    MainWindowState main;
    std::vector<std::string> logOns;
    int setUps = 0;
};

TEST_F(FullNetworkingTest, TheUpgradeIsASharingFileAndAUserTableToLogOnWith) {
    struct Case {
        bool sharing;
        const char* sharedFile;  // "" none
        const char* baseFile;
        bool activated;
    };
    // A table under one of three names in the shared folder, or a copy under either name in the
    // program folder, is enough, but the last row shows that neither counts without the sharing
    // file.
    for (const Case& c : std::vector<Case>{{true, "cntrl.csv", "", true},
                                           {true, "CNTRL.HLD", "", true},
                                           {true, "cntrl.tmp", "", true},
                                           {true, "", "VrsNet", true},
                                           {true, "", "cntrl.csv", true},
                                           {true, "", "", false},
                                           {false, "cntrl.csv", "VrsNet", false}}) {
        SCOPED_TRACE(std::string(c.sharedFile) + " " + c.baseFile);
        // Both folders are emptied for each row, since a table left by the row before would
        // activate the next one.
        fs::remove_all(shared());
        fs::remove_all(dir / "base");
        fs::create_directories(shared());
        fs::create_directories(dir / "base");
        fs::remove(dir / "sharing.txt");
        if (c.sharing)
            Share("Edit");
        if (*c.sharedFile != '\0')
            dir.Write("shared/" + std::string(c.sharedFile), "x\r\n");
        if (*c.baseFile != '\0')
            dir.Write("base/" + std::string(c.baseFile), "x\r\n");
        // The free function and the sharing object's own answer must agree, so both are asked on
        // the same files.
        EXPECT_EQ(NetworkingUpgradePresent(ws), c.activated);
        EXPECT_EQ(sharing.NetworkingActivated(ws), c.activated);
    }
}

TEST_F(FullNetworkingTest, AHeldTableIsCopiedAndTheRoleDownloadsWithItsButtonsOff) {
    Share("Contribute");
    // The table now stands under its held name alone, so the copy in the program folder has to be
    // made from there.
    fs::rename(shared() / "cntrl.csv", shared() / "cntrl.hld");
    Leave("FullHouse.vrs07", {});
    EXPECT_EQ(Run(), StartUpRestart::None);
    EXPECT_EQ(logOns, std::vector<std::string>{shared().string() + "/"});
    EXPECT_EQ(dir.Read("base/VrsNet"), dir.Read("shared/cntrl.hld"));
    EXPECT_FALSE(InShared("FullHouse.vrs07"));
    // This stops the test on a wrong count, because the next check reads the first entry.
    ASSERT_EQ(downloads.copies.size(), 1u);
    EXPECT_EQ(downloads.copies[0].first, fs::path(shared().string() + "/"));
    // Add Student is the one editing button a contributor keeps.
    const auto& off = main.disabledButtons;
    EXPECT_EQ(std::count(off.begin(), off.end(), "Command10"), 0);
    // A count of 1 also catches a button that was put on the list twice.
    for (const char* button : {"Infractions", "TimeOuts", "cmdSlipMaker", "Command13", "Command9"})
        EXPECT_EQ(std::count(off.begin(), off.end(), button), 1) << button;
}

// The program folder's copy of the table is read and written without
// following a symbolic link placed under either name.
TEST_F(FullNetworkingTest, TheTablesCopyFollowsNoLink) {
    Share("Edit");
    const std::string table = dir.Read("shared/cntrl.csv");
    dir.Write("outside/secret.txt", "secret\r\n");
    dir.Write("outside/kept.txt", "kept\r\n");
    // If the copy were written through this link, kept.txt would end up holding the table; instead
    // the run must put the table under the name VrsNet and leave the link's target as it was.
    fs::create_symlink(dir / "outside" / "kept.txt", dir / "base" / "VrsNet");
    EXPECT_EQ(Run(), StartUpRestart::None);
    EXPECT_EQ(dir.Read("outside/kept.txt"), "kept\r\n");
    EXPECT_EQ(dir.Read("base/VrsNet"), table);

    // Now the source is the link. Following it would bring the text of secret.txt into the program
    // folder, so the copy must still equal the table saved at the first run.
    fs::rename(shared() / "cntrl.csv", dir / "table.csv");
    fs::create_symlink(dir / "outside" / "secret.txt", shared() / "cntrl.csv");
    Run();
    EXPECT_EQ(dir.Read("base/VrsNet"), table);
}

TEST_F(FullNetworkingTest, ALostTableIsRestoredFromTheCopyOnlyWithTheVerificationCode) {
    Share("Publish");
    // The working folder written here is what makes 617 the accepted code further down.
    WriteWorkingFolder(dir.Path());
    const std::string table = dir.Read("shared/cntrl.csv");
    fs::remove(shared() / "cntrl.csv");
    dir.Write("base/VrsNet", table);

    // A wrong code restores nothing: the network-down window follows.
    fakes.prompter.inputs = {std::string("123")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(Run(), StartUpRestart::NoControlFile);
    EXPECT_FALSE(InShared("cntrl.csv"));
    EXPECT_TRUE(logOns.empty());
    // A failed start must leave no shared path behind, or later work would go on as if the network
    // were there.
    EXPECT_TRUE(ws.paths.SharingPath.empty());
    EXPECT_TRUE(Logged("Net control file restored").empty());

    // The sharing file and the copy survived the refusal, so the same start can simply be tried
    // again with the right code.
    fakes.prompter.inputs = {std::string("617")};
    EXPECT_EQ(Run(), StartUpRestart::None);
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(dir.Read("shared/cntrl.csv"), table);
    EXPECT_EQ(Logged("Net control file restored").size(), 1u);
    EXPECT_EQ(logOns.size(), 1u);
}

TEST_F(FullNetworkingTest, NoTableAndNoCopyGoesToTheNetworkDownWindowWithoutStartingTheAdministrator) {
    Share("Edit");
    fs::remove(shared() / "cntrl.csv");
    // With neither table nor copy there is nothing to restore. This file must keep its name and
    // not be turned into an .exe, and the launcher must stay unused.
    dir.Write("base/VRSNetAdmin.tmp", "program");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(Run(), StartUpRestart::NoControlFile);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNetAdminNotAvailable);
    EXPECT_TRUE(fakes.launcher.opened.empty());
    EXPECT_TRUE(fs::exists(dir / "base/VRSNetAdmin.tmp"));
    EXPECT_FALSE(fs::exists(dir / "base/VRSNetAdmin.exe"));
    EXPECT_TRUE(downloads.copies.empty());
}

TEST_F(FullNetworkingTest, TheRoleGoesIntoTheCaptionAfterTheSettings) {
    struct Case {
        const char* word;
        const char* status;
        const char* suffix;
        bool requestsChecked;
        std::string notice;
        bool shown;
    };
    // The second row has the publisher's word in the sharing file but a status of Network Down, so
    // the caption gets no suffix, requests are not checked and a notice is set instead.
    for (const Case& c : std::vector<Case>{
             {"Publish", "Publish", " - Publisher", true, "", false},
             {"publish", "Network Down", "", false, std::string(kPublisherNotActiveNotice), false},
             {"Edit", "Edit", " - Editor", false, "", false},
             {"Contribute", "Contribute", " - Contributor", false, "", false},
             {"Subscribe", "Subscribe", " - Subscriber", false, "", true}}) {
        SCOPED_TRACE(c.word);
        Share(c.word);
        ws.paths.NetUserStatus = c.status;
        // A fresh window state per row keeps the suffix of one role from being added after that of
        // another.
        MainWindowState state;
        state.caption = "VRS";
        // Counts the checks for requests, which must happen once for an active publisher and not
        // at all for the other rows.
        struct CountingChecks : CountingSharing {
            void CheckForRequests(Workspace&) override { ++checks; }
            int checks = 0;
        } counting;
        ws.sharingStartUp = &counting;
        ApplyFullNetworkingRole(ws, state, {});
        EXPECT_EQ(state.caption, std::string("VRS") + c.suffix);
        EXPECT_EQ(counting.checks, c.requestsChecked ? 1 : 0);
        EXPECT_EQ(state.workstationNotice, c.notice);
        EXPECT_EQ(state.showWorkstationNotice, c.shown);
    }
}

TEST_F(FullNetworkingTest, WithoutTheSharingFileTheSwitchedOffNoticeShows) {
    dir.Write("OldSharing.txt", "Publish\r\n");
    ws.paths.NetUserStatus = "Publish";
    ApplyFullNetworkingRole(ws, main, {});
    // Just the start of the notice is compared, as long as the constant itself, so text that
    // follows it does not matter.
    EXPECT_EQ(main.workstationNotice.substr(0, kSharingShutOffNotice.size()), kSharingShutOffNotice);
    EXPECT_TRUE(main.showWorkstationNotice);
    EXPECT_TRUE(ws.paths.NetUserStatus.empty());
}

}  // namespace
}  // namespace varsen::test
