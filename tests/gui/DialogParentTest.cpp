// Message boxes, input boxes and the staff-code window open over the window
// the user was typing in, so that focus goes back there when they close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "ActivateWindow.h"
#include "entry/gui/frmWrongTeach.h"
#include "platform/gui/QtPlatform.h"
#include "store/WorkspaceStaff.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::Activate;

constexpr int kGiveUpMs = 5000;

// Once the dialog is up, keeps its parent and lets `close` end it. A dialog
// that does not close is ended so that the test fails rather than hangs. The
// timers go with this object: nothing fires into a later test.
class OpenedDialog {
public:
    template <typename Close>
    explicit OpenedDialog(Close close) {
        QObject::connect(&opened_, &QTimer::timeout, &opened_, [this, close] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                parent = dialog->parentWidget();
                close(dialog);
            }
        });
        QObject::connect(&giveUp_, &QTimer::timeout, &giveUp_, [] {
            if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                stuck->done(QDialog::Rejected);
        });
        opened_.setSingleShot(true);
        giveUp_.setSingleShot(true);
        opened_.start(0);
        giveUp_.start(kGiveUpMs);
    }

    QWidget* parent = nullptr;

private:
    QTimer opened_;
    QTimer giveUp_;
};

class DialogParentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mainWindow.setWindowTitle("main");
        typing.setWindowTitle("typing");
        mainWindow.show();
        ASSERT_TRUE(Activate(typing));
    }

    QWidget mainWindow;
    QWidget typing;  // the window the user is typing in
    QtPrompter prompter{&mainWindow};
};

TEST_F(DialogParentTest, MessageBoxesOpenOverTheActiveWindowAndAnswerTheButtonChosen) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton chosen;
        MsgAnswer answer;
    };
    for (const Case& c : {Case{MsgButtons::Ok, QMessageBox::Ok, MsgAnswer::Ok},
                          Case{MsgButtons::YesNo, QMessageBox::No, MsgAnswer::No},
                          Case{MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, MsgAnswer::Ignore}}) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // The offscreen platform has no window manager to give the focus
        // back after a box; the user clicks into the window again.
        ASSERT_TRUE(Activate(typing));
        QString text;
        OpenedDialog opened([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            text = box->text();
            box->done(c.chosen);
        });
        EXPECT_EQ(prompter.Message({"Record 2\rwas changed", "VRS", c.buttons, MsgIcon::Exclamation, 0}),
                  c.answer);
        EXPECT_EQ(opened.parent, &typing);
        EXPECT_EQ(text, "Record 2\nwas changed");
    }
}

// A timer may close the window under a box for good while the box is up.
TEST_F(DialogParentTest, ABoxWhoseWindowIsClosedMeanwhileAnswersAsClosed) {
    auto* doomed = new QWidget;
    ASSERT_TRUE(Activate(*doomed));
    OpenedDialog opened([doomed](QWidget*) { delete doomed; });
    EXPECT_EQ(prompter.Message({"Recover it?", "Lane Ruth", MsgButtons::YesNo, MsgIcon::None, 0}),
              MsgAnswer::Cancel);
    EXPECT_EQ(opened.parent, doomed);
}

TEST_F(DialogParentTest, InputBoxesOpenOverTheActiveWindow) {
    OpenedDialog opened([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Lane");
        input->done(QDialog::Accepted);
    });
    EXPECT_EQ(prompter.Input({"Student's name or id number: ", "View Student Record", "", false}), "Lane");
    EXPECT_EQ(opened.parent, &typing);
}

TEST_F(DialogParentTest, WithoutAnActiveWindowTheMainWindowIsTheParent) {
    typing.hide();
    mainWindow.hide();
    QApplication::processEvents();
    if (QApplication::activeWindow())
        GTEST_SKIP() << "the platform keeps a window active";
    OpenedDialog opened([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->done(QMessageBox::Ok); });
    prompter.Message({"Please relaunch your program.", "VRS", MsgButtons::Ok, MsgIcon::None, 0});
    EXPECT_EQ(opened.parent, &mainWindow);
}

TEST_F(DialogParentTest, TheStaffCodeWindowOpensOverTheActiveWindow) {
    test::TempDir dir;
    test::FakePlatform fakes;
    QtStaffCodePrompt staffPrompt{&mainWindow};
    Workspace ws;
    ws.paths.WorkingDir = dir.Path();
    ws.platform = fakes.Wire();
    ws.staffCodePrompt = &staffPrompt;
    dir.Write("teacher.dat", "a1abby\r\nzzzzzz\r\n");
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);

    QString objectName;
    OpenedDialog opened([&](QWidget* dialog) {
        objectName = dialog->objectName();
        qobject_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    LookUpStaff(ws, "qq", StaffLookup::CodeToKey);
    EXPECT_EQ(objectName, "frmWrongTeach");
    EXPECT_EQ(opened.parent, &typing);
}

}  // namespace
}  // namespace varsen
