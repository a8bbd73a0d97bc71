// The road every launch takes: the start-up on a working folder, then the
// main window showing what it found.
#include <gtest/gtest.h>

#include "app/StartUp.h"
#include "app/StartUpRepairs.h"
#include "app/gui/frmMain.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

TEST(StartUpToMainWindow, ReachesTheMainWindowWithCaptionCountAndToday) {
    test::TempDir dir;
    test::FakePlatform fakes;  // today is 15 Oct 2026
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.BasePath = dir / "prog";
    ws.paths.DataRoot = dir / "vrs";
    std::filesystem::create_directories(ws.paths.BasePath);
    test::WriteWorkingFolder(dir / "vrs" / "vrs26");
    WireOpenFiles(ws);
    DroppedFileRepairs repairs;
    ws.startUpRepairs = &repairs;

    frmMain window(ws);
    ws.timers = &window;
    ws.storeWindows = &window;
    const StartUpResult started = RunStartUp(ws, dir.Path());
    ASSERT_EQ(started.end, StartUpEnd::ShowMainWindow);
    window.ApplyState(started.main);
    window.show();

    EXPECT_EQ(window.windowTitle().toStdString(), std::string(kDesignCaption) + " - Lincoln Middle School");
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(ws.dates.dj, EncodeDayNumber(76));  // 15 Oct counts from 1 Aug
    EXPECT_TRUE(window.Infractions->isEnabled());
    EXPECT_TRUE(fakes.prompter.messages.empty());
    ws.timers = nullptr;
    ws.storeWindows = nullptr;
}

}  // namespace
}  // namespace varsen
