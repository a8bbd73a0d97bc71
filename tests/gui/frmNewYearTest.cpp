// The installation choices shown by the opening of a working folder that
// holds no student file, and their way to the roll back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/gui/frmMain.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "maintenance/gui/frmSetUpWizard.h"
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

// A fresh machine has no school to open the utilities window of: the
// installation choices offer the set-up wizard. Its Cancel comes back to
// the choices; its Finish builds the new school in this year's folder and
// ends the program for the caller, once both windows are gone.
TEST(frmNewYearTest, TheChoicesOfferTheSetUpWizardForANewSchool) {
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.BasePath = dir / "prog";
    ws.paths.DataRoot = dir / "vrs";
    ws.dates.VRSDIR = "vrs26";
    std::filesystem::create_directories(ws.paths.BasePath);
    frmNewYear choices(ws, SharingSetUpOpener{});
    EXPECT_EQ(choices.Command11->text().toStdString(), "Set Up Wizard");

    const auto wizard = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<frmSetUpWizard*>(window); found && found->isVisible())
                return found;
        }
        return static_cast<frmSetUpWizard*>(nullptr);
    };
    // Cancel: back to the choices, nothing written.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(wizard(), nullptr);
        wizard()->cmdCancel->click();
    });
    choices.Command11->click();
    EXPECT_FALSE(std::filesystem::exists(dir / "vrs" / "vrs26"));

    // Finish: the files of the new school, and the end of the program.
    fakes.prompter.answers = {MsgAnswer::Ok};  // "The wizard has prepared your files."
    QTimer::singleShot(0, [&] {
        auto* choicesShown = qobject_cast<frmNewYear*>(QApplication::activeModalWidget());
        ASSERT_NE(choicesShown, nullptr);
        QTimer::singleShot(0, [&] {
            frmSetUpWizard* shown = wizard();
            ASSERT_NE(shown, nullptr);
            shown->HisSchool->setText(QStringLiteral("Oak Ridge"));
            shown->HisName->setText(QStringLiteral("Ann Baker"));
            shown->grade[1]->setChecked(true);
            shown->Finish->click();
        });
        choicesShown->Command11->click();
    });
    EXPECT_THROW(choices.ShowModal(), ProgramEndRequested);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "The wizard has prepared your files. Please relaunch the program.");
    EXPECT_EQ(ReadTextLines(dir / "vrs" / "vrs26" / "vrs.dat")->at(0), "Oak Ridge - Ann Baker");
    EXPECT_EQ(ReadTextLines(dir / "prog" / "vrspath"),
              std::vector<std::string>{FolderText(dir / "vrs" / "vrs26")});
}

}  // namespace
}  // namespace varsen
