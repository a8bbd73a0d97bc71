/*
 * Drives the folder window with clicks and keys against a temporary working folder, then reads the
 * outcome from its widgets and from the files it leaves on disk. The fixture makes the folders to
 * choose from and hands the workspace a sharing object before a window is built. Three of the
 * tests call SetSharingPath before show, which turns the window to sharing set up, where cmdVelk
 * writes the chosen folder to sharing.txt. The last test leaves that call out and uses
 * cmdSetDefault instead. Prompts are answered from a list that must be filled before the click
 * that raises them.
 */
#include "sharing/gui/frmWorkingDirectoryFixed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileSystemModel>
#include <QKeyEvent>

#include "platform/gui/QtText.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

class frmWorkingDirectoryFixedTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(dir / "shared");
        fs::create_directories(dir / "program");
        ws.paths.BasePath = dir / "program";
        // The workspace keeps the address of the fixture's own member, which outlives the windows
        // built inside a test body.
        ws.sharingStartUp = &sharing;
    }
    QString Shared() const { return ToQt((dir / "shared").string()); }

    StandAloneSharing sharing;
};

TEST_F(frmWorkingDirectoryFixedTest, TheSharingSetUpOpensOnTheRoleAndFolderTheSharingFileNames) {
    const std::string shared = (dir / "shared").string();
    struct Case {
        const char* name;
        // No value means sharing.txt does not exist, which is not the same case as an empty file.
        std::optional<std::string> file;  // "sharing.txt"
        bool publisher;
        QString label;
    };
    // The role and folder may stand on one line parted by a comma, or on a line each. "Publish"
    // checks optPub; "Subscribe" and a missing file leave it unchecked.
    const std::vector<Case> cases{
        {"none", std::nullopt, false, QStringLiteral("<not yet set>")},
        {"one line", "Publish," + shared + "\r\n", true, ToQt(shared)},
        {"two lines", "Subscribe\r\n" + shared + "\r\n", false, ToQt(shared)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the file of the case before must go first. Removing a
        // file that is not there is no error.
        fs::remove(dir / "sharing.txt");
        if (c.file)
            dir.Write("sharing.txt", *c.file);
        frmWorkingDirectoryFixed window(ws);
        // Until SetSharingPath is called the window stands on the working folder, even when
        // sharing.txt names another.
        EXPECT_FALSE(window.SharingSetUpMode());
        EXPECT_EQ(window.Folder(), dir.Path().lexically_normal());
        window.SetSharingPath();
        window.show();
        QApplication::processEvents();

        EXPECT_EQ(window.windowTitle(), "File Sharing Set Up");
        // isHidden tells that the widget itself was hidden, while isVisible also needs its window
        // to be shown, hence the show above.
        EXPECT_TRUE(window.Command1->isHidden() && window.Command2->isHidden() &&
                    window.cmdSetDefault->isHidden());
        EXPECT_TRUE(window.cmdVelk->isVisible() && window.Frame1->isVisible() &&
                    window.Command3->isVisible());
        EXPECT_EQ(window.optPub->isChecked(), c.publisher);
        EXPECT_EQ(window.Label1->text(), c.label);
        // Sharing can be turned off only where a sharing file exists, so the first case shows no
        // button.
        EXPECT_EQ(window.cmdSharingOff->isVisible(), c.file.has_value());
        EXPECT_EQ(window.Folder(), c.file ? dir / "shared" : dir.Path().lexically_normal());
    }
}

TEST_F(frmWorkingDirectoryFixedTest, SetSharingPathClosesTheWindowOnceWrittenAndSharingOffHidesItsButton) {
    frmWorkingDirectoryFixed window(ws);
    window.SetSharingPath();
    window.show();
    window.OpenFolder(dir / "shared");
    // The click on cmdVelk is answered Yes, then Ok, and the window closes as accepted.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    window.cmdVelk->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // optPub was not touched, so the role is written as Subscribe, in the one-line form with the
    // comma.
    EXPECT_EQ(Lines("sharing.txt"), std::vector<std::string>{"Subscribe," + (dir / "shared").string()});

    // A second window takes its state from the file the first one wrote, which is why its sharing
    // off button shows.
    frmWorkingDirectoryFixed again(ws);
    again.SetSharingPath();
    again.show();
    QApplication::processEvents();
    ASSERT_TRUE(again.cmdSharingOff->isVisible());
    fakes.prompter.answers = {MsgAnswer::Ok};
    again.cmdSharingOff->click();
    EXPECT_FALSE(again.cmdSharingOff->isVisible());
    EXPECT_EQ(again.Label1->text(), "<not yet set>");
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));
}

// The folder chosen is the one under the tree's cursor, however the cursor
// got there: moved by the keys (as the arrows and type-ahead move it), then
// Enter, set sharing to the folder under the cursor, not the one clicked first.
TEST_F(frmWorkingDirectoryFixedTest, TheKeysChooseTheFolderUnderTheCursor) {
    fs::create_directories(dir / "other");
    frmWorkingDirectoryFixed window(ws);
    window.SetSharingPath();
    window.show();
    window.OpenFolder(dir / "shared");
    // The row is found by its path in the tree's own model. An invalid index would clear the
    // cursor instead of moving it, so it is checked before use.
    const QModelIndex other =
        qobject_cast<QFileSystemModel*>(window.Dir1->model())->index(ToQt((dir / "other").string()));
    ASSERT_TRUE(other.isValid());
    window.Dir1->setFocus();
    window.Dir1->setCurrentIndex(other);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the event can live on the stack and Folder
    // can be checked at once.
    QApplication::sendEvent(window.Dir1, &enter);
    EXPECT_EQ(window.Folder(), dir / "other");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    window.cmdVelk->click();
    EXPECT_EQ(Lines("sharing.txt"), std::vector<std::string>{"Subscribe," + (dir / "other").string()});
}

TEST_F(frmWorkingDirectoryFixedTest, AnActionThatEndsTheProgramClosesTheWindowAndHandsTheEndOn) {
    ws.paths.DataRoot = dir / "vrs";
    frmWorkingDirectoryFixed window(ws);
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(window.cmdSetDefault->isVisible());
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    window.cmdSetDefault->click();
    // The end of the program comes back as a value the window holds for its caller, so the click
    // returns normally and the test runs on.
    EXPECT_TRUE(window.EndRequested().has_value());
    EXPECT_FALSE(window.isVisible());
    // The file is written in BasePath, the program folder, and holds DataRoot joined with VRSDIR,
    // ended by CR LF.
    EXPECT_EQ(dir.Read("program/vrspath"), (dir / "vrs" / ws.dates.VRSDIR).string() + "\r\n");
}

}  // namespace
}  // namespace varsen
