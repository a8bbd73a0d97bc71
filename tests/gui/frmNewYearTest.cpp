// The installation choices shown by the opening of a working folder that
// holds no student file, and their way to the roll back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/gui/frmMain.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "years/gui/frmNewYear.h"

namespace varsen {
namespace {

TEST(frmNewYearTest, AFolderWithoutStudentFileShowsTheChoicesAndRollBackOpensTheRollBackWindow) {
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.BasePath = dir / "prog";
    ws.paths.DataRoot = dir / "vrs";
    std::filesystem::create_directories(ws.paths.BasePath);
    const std::filesystem::path folder = dir / "vrs" / "vrs26";
    test::WriteWorkingFolder(folder);
    std::filesystem::remove(folder / "maindata.dat");
    ws.paths.WorkingDir = folder;
    WireOpenFiles(ws);
    frmMain window(ws);
    ws.timers = &window;
    ws.storeWindows = &window;

    std::vector<std::string> opened;
    fakes.prompter.answers = {MsgAnswer::Ok};  // "Now Relaunch your program."
    QTimer::singleShot(0, [&] {
        auto* choices = qobject_cast<frmNewYear*>(QApplication::activeModalWidget());
        ASSERT_NE(choices, nullptr);
        opened.push_back(choices->objectName().toStdString());
        QTimer::singleShot(0, [&] {
            QWidget* rollBack = QApplication::activeModalWidget();
            ASSERT_NE(rollBack, nullptr);
            opened.push_back(rollBack->objectName().toStdString());
            rollBack->close();
        });
        choices->Command1->click();
    });
    EXPECT_THROW(OpenFiles(ws, OpenMode::Normal), ProgramEndRequested);
    EXPECT_EQ(opened, (std::vector<std::string>{"frmNewYear", "frmRollBack"}));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Now Relaunch your program.");
    ws.timers = nullptr;
    ws.storeWindows = nullptr;
}

}  // namespace
}  // namespace varsen
