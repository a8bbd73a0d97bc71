/*
 * Checks the window that points the program at another school year's folder. Each test starts with
 * this year's and last year's folders filled and the pointer on this year. Switching rewrites the
 * pointer lines and ends the program by throwing ProgramEndRequested, while choosing the folder
 * already in use gives a message and leaves the pointer alone.
 */
#include "years/gui/frmArchives.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "years/YearsFixture.h"

namespace varsen::test {
namespace {

class frmArchivesTest : public YearsFixture {
protected:
    void SetUp() override {
        // Only these two years get files, which is why the first two choices are shown and the
        // third is hidden.
        for (const fs::path& year : {ThisYear(), LastYear()})
            Put(year, {{"maindata.dat", "m"},
                       {"extend.dat", "e"},
                       {"teacher.dat", "t"},
                       {"vrs.dat", "v"},
                       {"site.dat", "s"}});
        PointTo(ThisYear());
    }
};

TEST_F(frmArchivesTest, ChoosingLastYearAndSwitchingEndsTheProgramPointedThere) {
    frmArchives window(ws);
    EXPECT_TRUE(window.cmdSwitch->isHidden());
    EXPECT_FALSE(window.optArchive[0]->isHidden());
    EXPECT_FALSE(window.optArchive[1]->isHidden());
    EXPECT_TRUE(window.optArchive[2]->isHidden());

    window.optArchive[1]->click();
    EXPECT_EQ(window.cmdSwitch->text().toStdString(), "Switch to " + std::to_string(kReleaseFirstYear - 1));
    EXPECT_EQ(window.SisterDir->text().toStdString(), FolderText(LastYear()));
    bool ended = false;
    try {
        // Called directly, not through a button click, so the exception comes straight to this
        // catch without passing through Qt's event handling.
        window.cmdSwitchClick();
    } catch (const ProgramEndRequested&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(windows.shown, std::vector<std::string>{"notice:Directory changed relaunch program."});
    // The newly chosen folder comes first and the one just left follows it.
    EXPECT_EQ(PointerLines(), (std::vector<std::string>{FolderText(LastYear()), FolderText(ThisYear())}));
}

// A switch pressed in the shown window ends the program through the dialog:
// the click returns to Qt, the window closes, and its caller is handed the end.
TEST_F(frmArchivesTest, ASwitchEndsTheProgramThroughTheDialogNotThroughQt) {
    bool clicked = false;
    // ShowArchives blocks until its window closes, so the presses are queued beforehand and run
    // inside its event loop.
    QTimer::singleShot(0, [&clicked] {
        auto* window = qobject_cast<frmArchives*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->optArchive[1]->click();
        window->cmdSwitch->click();
        clicked = true;
    });
    EXPECT_THROW(ShowArchives(ws, nullptr), ProgramEndRequested);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(PointerLines(), (std::vector<std::string>{FolderText(LastYear()), FolderText(ThisYear())}));
}

TEST_F(frmArchivesTest, SwitchingToTheFolderInUseIsRefusedWithAMessage) {
    frmArchives window(ws);
    window.optArchive[0]->click();
    fakes.prompter.answers = {MsgAnswer::Ok};
    window.cmdSwitchClick();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"There is no need to switch to the current working directory."});
    // Still the single line written in SetUp; a switch would have left two.
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
}

}  // namespace
}  // namespace varsen::test
