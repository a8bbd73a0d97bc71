/*
 * Drives the start-up step for a missing network control file with a scripted window in place of
 * the real one. A test names the user's choice, Run hands it to NetworkDown and turns the
 * exception that ends the program into a bool, and the test then reads what is left in the
 * workspace, the main window state and the fake prompter. These belong to the fixture, so a second
 * Run in one test starts from what the first left behind.
 */
#include <gtest/gtest.h>

#include "app/NetworkDown.h"
#include "app/StartUp.h"
#include "base/NetRole.h"
#include "base/ProgramEndRequested.h"
#include "sharing/TimerTicks.h"
#include "store/Workspace.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

class ScriptedWindow : public NetworkDownWindow {
public:
    explicit ScriptedWindow(NetworkDownChoice choice) : choice_(choice) {}
    NetworkDownChoice Show(Workspace&, const std::string& caption) override {
        shownWith = caption;
        return choice_;
    }
    std::string shownWith;

private:
    NetworkDownChoice choice_;
};

struct NetworkDownTest : ::testing::Test {
    NetworkDownTest() {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path();
        ws.paths.SharedPath = "/mnt/school/vrs";
        // Starts as an ordinary status, so a test can tell a choice that changes it from one that
        // leaves it alone.
        ws.paths.NetUserStatus = "Edit";
        ws.StartUpTrace = false;
    }
    // True when the choice ended the program.
    bool Run(NetworkDownChoice choice) {
        ScriptedWindow window(choice);
        try {
            NetworkDown(ws, window, std::string(kNoControlFileCaption), main);
        } catch (const ProgramEndRequested&) {
            return true;
        }
        // Reached only when NetworkDown returns; a choice that ends the program skips the caption
        // check.
        EXPECT_EQ(window.shownWith, "There is no Network Control File");
        return false;
    }

    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    MainWindowState main;
};

TEST_F(NetworkDownTest, LaunchAnywayClosesTheFilesAndStartsWithoutANetwork) {
    // The student file must really be open first, or the IsOpen check below would pass without
    // anything being closed.
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    EXPECT_FALSE(Run(NetworkDownChoice::LaunchAnyway));
    EXPECT_FALSE(ws.store.students.IsOpen());
    EXPECT_EQ(ws.paths.NetUserStatus, "Network Down");
    EXPECT_EQ(NetRoleOf(ws.paths.NetUserStatus), NetRole::NetworkDown);
    EXPECT_EQ(main.workstationNotice, "Networking is not active.\rChanges made here will not be permanent.");
    EXPECT_TRUE(main.showWorkstationNotice);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    // There is no shared folder to poll.
    EXPECT_FALSE(StartNetworkingArming(ws).network);
}

TEST_F(NetworkDownTest, CancelEndsTheProgramAndHelpEndsItAfterItsMessage) {
    EXPECT_TRUE(Run(NetworkDownChoice::Cancel));
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(ws.paths.NetUserStatus, "Edit");

    // Help shows a message box, so one answer is queued. Cancel showed none, which makes the count
    // of 1 below Help's alone.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Run(NetworkDownChoice::Help));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& m = fakes.prompter.messages[0];
    EXPECT_EQ(m.text,
              "Your Networking Upgrade is not correctly configured. The network control file is missing "
              "from your shared folder: /mnt/school/vrs\r\r If the file exists in another folder, delete "
              "the file: sharing.txt from " +
                  dir.Path().string() +
                  " and start the program again. When you are asked to set up the sharing path, be sure "
                  "that you select the shared folder containing cntrl.csv\r\rFor additional assistance "
                  "have your technician call " +
                  ws.support.Phone + ".");
    EXPECT_EQ(m.title, "Net Control File is missing");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    // Covers both runs, since they share main.
    EXPECT_FALSE(main.showWorkstationNotice);
}

}  // namespace
}  // namespace varsen
