#include "sharing/gui/frmCopyDataFiles.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

TEST(frmCopyDataFilesTest, ShowsACopyThroughToItsEndAndCloses) {
    test::FakePlatform fakes;
    test::TempDir work, shared;
    test::WriteWorkingFolder(work.Path());
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.StartUpTrace = false;
    ws.paths.WorkingDir = work.Path();
    ws.paths.SharingPath = shared.Path().string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.dates.VRSDIR = "vrs26";
    ws.dates.dj = "CK";

    frmCopyDataFiles window;
    EXPECT_EQ(window.windowTitle(), "Copy Data Files");
    ASSERT_EQ(CopyDataSet(ws, work.Path(), shared.Path(), window).outcome, CopyOutcome::Copied);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.ProgressBar1->value(), kCopyProgressEnd);
    for (const QLabel* stage : {window.Label1, window.Label2, window.Label3})
        EXPECT_EQ(BackColor(stage), QColor(255, 224, 192)) << stage->objectName().toStdString();
    EXPECT_EQ(window.Label5->text().toStdString(), "from: " + work.Path().string() + "/");
    EXPECT_EQ(window.Label6->text().toStdString(), "to: " + shared.Path().string() + "/");
}

}  // namespace
}  // namespace varsen
