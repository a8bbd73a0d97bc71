#include "sharing/gui/frmCopyDataFiles.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// A publisher's working folder and the shared folder it publishes into.
class frmCopyDataFilesTest : public ::testing::Test {
protected:
    frmCopyDataFilesTest() {
        test::WriteWorkingFolder(work.Path());
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = work.Path();
        ws.paths.SharingPath = shared.Path().string() + "/";
        ws.paths.NetUserStatus = "Publish";
        ws.dates.VRSDIR = "vrs26";
        ws.dates.dj = "CK";
        // The school's shared folder holds its user table: a publication
        // goes nowhere else (sharing/SharedFolderReach.h).
        shared.Write("cntrl.csv", "");
    }
    CopyOutcome Publish() { return CopyDataSet(ws, work.Path(), shared.Path(), window).outcome; }

    test::FakePlatform fakes;
    test::TempDir work, shared;
    Workspace ws;
    frmCopyDataFiles window;
};

TEST_F(frmCopyDataFilesTest, ShowsACopyThroughToItsEndAndCloses) {
    EXPECT_EQ(window.windowTitle(), "Copy Data Files");
    ASSERT_EQ(Publish(), CopyOutcome::Copied);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.ProgressBar1->value(), kCopyProgressEnd);
    for (const QLabel* stage : {window.Label1, window.Label2, window.Label3})
        EXPECT_EQ(BackColor(stage), QColor(255, 224, 192)) << stage->objectName().toStdString();
    EXPECT_EQ(window.Label5->text().toStdString(), "from: " + work.Path().string() + "/");
    EXPECT_EQ(window.Label6->text().toStdString(), "to: " + shared.Path().string() + "/");
    EXPECT_FALSE(window.cmdCancel->isVisible());
}

// Another user's hold stands: the window waits with its Cancel button, and a
// click stops the copy before anything is copied.
TEST_F(frmCopyDataFilesTest, TheUserStopsTheWaitForAnotherUsersCopy) {
    shared.Write("Desk3.HLD", "");
    bool cancelShown = false;
    QTimer::singleShot(300, &window, [&] {
        cancelShown = window.cmdCancel->isVisible();
        window.cmdCancel->click();
    });
    EXPECT_EQ(Publish(), CopyOutcome::Cancelled);
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fs::exists(shared.Path() / "Desk3.HLD"));
    EXPECT_FALSE(FindPublishedStudentFile(shared.Path(), "vrs26"));
}

}  // namespace
}  // namespace varsen
